#pragma once

// Shared building blocks of the device configuration models: reading JSON values by the
// strict and lenient rules, and the equality, hash, text and JSON forms of field values.
// The model types themselves are generated from codegen/config_models.def.

#include <nlohmann/json.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace brelo::unified_config {

using Json = nlohmann::ordered_json;

// The chain of keys from the document root to the value being read; lives on the stack of
// the readers and is only turned into text when a reading fails.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view key;
};

// Dotted path of `key` below `path` ("pos.system.maintenance_mode.pin").
std::string pathText(const JsonPath* path, std::string_view key = {});

// A configuration value of a kind its field does not accept. The message names the path and
// the kinds only, never the value itself (it may be a credential).
class ConfigTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwTypeError(const JsonPath* path, std::string_view key,
                                 std::string_view expected, const Json& got);
[[noreturn]] void throwMissing(const JsonPath* path, std::string_view key);
[[noreturn]] void throwUnlisted(const JsonPath* path, std::string_view key,
                                std::string_view enumName);

// The value under `key`, or null when the key is absent or holds null (the two are alike).
inline const Json* presentValue(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void requireObject(const Json& value, const JsonPath* path, std::string_view key);
void requireArray(const Json& value, const JsonPath* path, std::string_view key);

// Strict readers.
std::string readText(const Json& value, const JsonPath* path, std::string_view key);
bool readFlag(const Json& value, const JsonPath* path, std::string_view key);
// Any number; a real number is truncated toward zero. A number outside the signed 64-bit
// range fails like a value of the wrong kind.
std::int64_t readWholeNumber(const Json& value, const JsonPath* path, std::string_view key);
double readRealNumber(const Json& value, const JsonPath* path, std::string_view key);

// Lenient flag: true, 1, 1.0, "1", "true" give true; false, 0, 0.0, "0", "false" give false;
// anything else gives no value. Never throws.
std::optional<bool> lenientFlag(const Json& value);
// Lenient text: a string unchanged, a number as its decimal text; anything else no value.
std::optional<std::string> lenientText(const Json& value);
// Any value as its text: a string unchanged, a number as its decimal text, a flag as
// "true"/"false", an array or object as its compact JSON text. Never throws.
std::string anyValueText(const Json& value);
// The fee percentage of the card terminal: a number, or a string holding a decimal number
// (white space around it and an exponent allowed); anything else 0.0. Never throws.
double feePercentageFromJson(const Json* value);
// A navigation tab's sign-in flag, read from entry.pos.navigation.tab.auth.is_required.
std::optional<bool> readAuthRequired(const Json& entry);

// Shortest round-trip decimal text of a real number, keeping one decimal on whole values.
std::string formatRealNumber(double value);

// Credential masks for text forms. `maskedStars`: "****" for any value (empty included),
// "null" for none. `maskedLastFour`: "null" for none or empty, "****" for one to four
// characters, otherwise "****" and the last four characters.
std::string maskedStars(const std::optional<std::string>& value);
std::string maskedLastFour(const std::optional<std::string>& value);

// ---- Value helpers used by the generated members ------------------------------------------

// The container overloads call each other, so all are declared before any is defined.
template <class T> bool cfgEq(const std::optional<T>& a, const std::optional<T>& b);
template <class T> bool cfgEq(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b);
template <class T> void cfgHash(std::size_t& seed, const std::optional<T>& v);
template <class T> void cfgHash(std::size_t& seed, const std::shared_ptr<const T>& v);
template <class T> void cfgHash(std::size_t& seed, const std::vector<T>& v);
template <class T> void cfgHash(std::size_t& seed, const std::map<std::string, T>& v);
template <class T> std::string cfgText(const std::optional<T>& v);
template <class T> std::string cfgText(const std::shared_ptr<const T>& v);
template <class T> std::string cfgText(const std::vector<T>& v);
template <class T> std::string cfgText(const std::map<std::string, T>& v);
template <class T> Json cfgJson(const std::optional<T>& v);
template <class T> Json cfgJson(const std::shared_ptr<const T>& v);
template <class T> Json cfgJson(const std::vector<T>& v);
template <class T> Json cfgJson(const std::map<std::string, T>& v);

inline void hashMix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
inline constexpr std::size_t kAbsentHash = 0x51ed270b27ab9f13ULL;

// Equality.
inline bool cfgEq(double a, double b) {
    return a == b || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
template <class T>
bool cfgEq(const T& a, const T& b) { return a == b; }
template <class T>
bool cfgEq(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a || !b) return !a && !b;
    return cfgEq(*a, *b);
}
template <class T>
bool cfgEq(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    if (a.get() == b.get()) return true;
    if (!a || !b) return false;
    return *a == *b;
}
template <class T>
bool cfgEq(const std::map<std::string, std::shared_ptr<const T>>& a,
           const std::map<std::string, std::shared_ptr<const T>>& b) {
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !cfgEq(ia->second, ib->second)) return false;
    }
    return true;
}

// Hash.
inline void cfgHash(std::size_t& seed, bool v) { hashMix(seed, v ? 0x2545f491u : 0x1b873593u); }
inline void cfgHash(std::size_t& seed, std::int64_t v) { hashMix(seed, std::hash<std::int64_t>{}(v)); }
inline void cfgHash(std::size_t& seed, double v) {
    if (v == 0.0) v = 0.0;  // 0.0 and -0.0 are equal, so they hash alike
    hashMix(seed, std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(v)));
}
inline void cfgHash(std::size_t& seed, const std::string& v) { hashMix(seed, std::hash<std::string>{}(v)); }
template <class E>
    requires std::is_enum_v<E>
void cfgHash(std::size_t& seed, E v) {
    hashMix(seed, enumTypeHash(v));
    hashMix(seed, static_cast<std::size_t>(v));
}
template <class T>
    requires requires(const T& t) { t.hash(); }
void cfgHash(std::size_t& seed, const T& v) { hashMix(seed, v.hash()); }
template <class T>
void cfgHash(std::size_t& seed, const std::optional<T>& v) {
    if (v) cfgHash(seed, *v); else hashMix(seed, kAbsentHash);
}
template <class T>
void cfgHash(std::size_t& seed, const std::shared_ptr<const T>& v) {
    if (v) hashMix(seed, v->hash()); else hashMix(seed, kAbsentHash);
}
template <class T>
void cfgHash(std::size_t& seed, const std::vector<T>& v) {
    hashMix(seed, v.size());
    for (const auto& e : v) cfgHash(seed, e);
}
template <class T>
void cfgHash(std::size_t& seed, const std::map<std::string, T>& v) {
    hashMix(seed, v.size());
    for (const auto& [k, e] : v) {  // sorted by key, so independent of insertion order
        cfgHash(seed, k);
        cfgHash(seed, e);
    }
}

// Text form.
inline std::string cfgText(bool v) { return v ? "true" : "false"; }
inline std::string cfgText(std::int64_t v) { return std::to_string(v); }
inline std::string cfgText(double v) { return formatRealNumber(v); }
inline std::string cfgText(const std::string& v) { return v; }
template <class E>
    requires std::is_enum_v<E>
std::string cfgText(E v) { return enumText(v); }
template <class T>
    requires requires(const T& t) { t.toString(); }
std::string cfgText(const T& v) { return v.toString(); }
template <class T>
std::string cfgText(const std::optional<T>& v) { return v ? cfgText(*v) : std::string("null"); }
template <class T>
std::string cfgText(const std::shared_ptr<const T>& v) { return v ? v->toString() : std::string("null"); }
template <class T>
std::string cfgText(const std::vector<T>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ", ";
        out += cfgText(v[i]);
    }
    return out + "]";
}
template <class T>
std::string cfgText(const std::map<std::string, T>& v) {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, e] : v) {
        if (!first) out += ", ";
        first = false;
        out += k;
        out += ": ";
        out += cfgText(e);
    }
    return out + "}";
}

// JSON form.
inline Json cfgJson(bool v) { return v; }
inline Json cfgJson(std::int64_t v) { return v; }
inline Json cfgJson(double v) { return v; }
inline Json cfgJson(const std::string& v) { return v; }
template <class E>
    requires std::is_enum_v<E>
Json cfgJson(E v) { return std::string(wireText(v)); }
template <class T>
    requires requires(const T& t) { t.toJson(); }
Json cfgJson(const T& v) { return v.toJson(); }
template <class T>
Json cfgJson(const std::optional<T>& v) { return v ? cfgJson(*v) : Json(nullptr); }
template <class T>
Json cfgJson(const std::shared_ptr<const T>& v) { return v ? v->toJson() : Json(nullptr); }
template <class T>
Json cfgJson(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(cfgJson(e));
    return out;
}
template <class T>
Json cfgJson(const std::map<std::string, T>& v) {
    Json out = Json::object();
    for (const auto& [k, e] : v) out[k] = cfgJson(e);
    return out;
}

// Default addresses of the card-terminal providers' interfaces; the back office normally
// sends its own.
inline constexpr std::string_view kDefaultSumupBaseUrl = "https://api.sumup.com";
inline constexpr std::string_view kDefaultRevolutBaseUrl = "https://sandbox-merchant.revolut.com/api";
inline constexpr std::string_view kDefaultTrustPaymentsBaseUrl =
    "https://sandbox.trustpayments.com/trustpayments/rest";
inline constexpr std::string_view kDefaultVivaWalletIpAddress = "192.168.1.100";

}  // namespace brelo::unified_config
