#include "app/features/unified_configuration/domain/config_support.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace brelo::unified_config {

std::string pathText(const JsonPath* path, std::string_view key) {
    std::vector<std::string_view> parts;
    if (!key.empty()) parts.push_back(key);
    for (const JsonPath* p = path; p; p = p->parent) parts.push_back(p->key);
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += '.';
        out += *it;
    }
    return out.empty() ? std::string("(document)") : out;
}

void throwTypeError(const JsonPath* path, std::string_view key, std::string_view expected,
                    const Json& got) {
    throw ConfigTypeError(fmt::format("{}: expected {}, got {}", pathText(path, key), expected,
                                      got.type_name()));
}

void throwMissing(const JsonPath* path, std::string_view key) {
    throw ConfigTypeError(fmt::format("{}: required value is missing", pathText(path, key)));
}

void throwUnlisted(const JsonPath* path, std::string_view key, std::string_view enumName) {
    throw ConfigTypeError(
        fmt::format("{}: not a value of {}", pathText(path, key), enumName));
}

void requireObject(const Json& value, const JsonPath* path, std::string_view key) {
    if (!value.is_object()) throwTypeError(path, key, "an object", value);
}

void requireArray(const Json& value, const JsonPath* path, std::string_view key) {
    if (!value.is_array()) throwTypeError(path, key, "an array", value);
}

std::string readText(const Json& value, const JsonPath* path, std::string_view key) {
    if (!value.is_string()) throwTypeError(path, key, "a text", value);
    return value.get<std::string>();
}

bool readFlag(const Json& value, const JsonPath* path, std::string_view key) {
    if (!value.is_boolean()) throwTypeError(path, key, "a flag", value);
    return value.get<bool>();
}

std::int64_t readWholeNumber(const Json& value, const JsonPath* path, std::string_view key) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            throwTypeError(path, key, "a whole number in range", value);
        }
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double t = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything at or beyond it (or not finite) is out.
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) {
            throwTypeError(path, key, "a whole number in range", value);
        }
        return static_cast<std::int64_t>(t);
    }
    throwTypeError(path, key, "a number", value);
}

double readRealNumber(const Json& value, const JsonPath* path, std::string_view key) {
    if (!value.is_number()) throwTypeError(path, key, "a number", value);
    return value.get<double>();
}

namespace {

bool numberEquals(const Json& value, double target) {
    return value.is_number() && value.get<double>() == target;
}

std::string numberText(const Json& value) {
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return formatRealNumber(value.get<double>());
}

}  // namespace

std::optional<bool> lenientFlag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (numberEquals(value, 1.0)) return true;
    if (numberEquals(value, 0.0)) return false;
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "1" || s == "true") return true;
        if (s == "0" || s == "false") return false;
    }
    return std::nullopt;
}

std::optional<std::string> lenientText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return numberText(value);
    return std::nullopt;
}

std::string anyValueText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return numberText(value);
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

double feePercentageFromJson(const Json* value) {
    if (!value) return 0.0;
    if (value->is_number()) return value->get<double>();
    if (!value->is_string()) return 0.0;
    const auto& s = value->get_ref<const std::string&>();
    std::size_t begin = 0, end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    if (begin == end) return 0.0;
    const char* first = s.data() + begin;
    const char* last = s.data() + end;
    if (*first == '+') ++first;  // a leading plus sign is a valid decimal number too
    double out = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || ptr != last) return 0.0;
    return out;
}

std::optional<bool> readAuthRequired(const Json& entry) {
    const Json* current = &entry;
    for (const char* key : {"pos", "navigation", "tab", "auth", "is_required"}) {
        if (!current->is_object()) return std::nullopt;
        const auto it = current->find(key);
        if (it == current->end()) return std::nullopt;
        current = &*it;
    }
    const Json& v = *current;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        std::size_t begin = 0, end = s.size();
        while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
        while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
        s = s.substr(begin, end - begin);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s == "true" || s == "1") return true;
        if (s == "false" || s == "0" || s.empty()) return false;
    }
    return std::nullopt;
}

std::string formatRealNumber(double value) {
    std::string out = fmt::format("{}", value);
    if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
    return out;
}

std::string maskedStars(const std::optional<std::string>& value) {
    return value ? std::string("****") : std::string("null");
}

std::string maskedLastFour(const std::optional<std::string>& value) {
    if (!value || value->empty()) return "null";
    // Counted in characters, so a multi-byte UTF-8 character is never cut in half.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < value->size(); ++i) {
        if ((static_cast<unsigned char>((*value)[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    if (starts.size() <= 4) return "****";
    return "****" + value->substr(starts[starts.size() - 4]);
}

}  // namespace brelo::unified_config
