#pragma once

#include "app/database/enum_support.h"
#include "app/database/models/json_read.h"
#include "app/database/sql_value.h"
#include "app/kernel/marked_time.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

// Helpers of the value records that gen_records.py writes from `value` blocks: their text
// forms, hashes, JSON readers and row mapping.
namespace brelo::db::models::value {

using Json = nlohmann::ordered_json;

// ---- text form: texts as they are, null as "null", enumerations as "Enum.member".
inline std::string text(const std::string& value) { return value; }
inline std::string text(std::int64_t value) { return std::to_string(value); }
inline std::string text(bool value) { return value ? "true" : "false"; }
inline std::string text(double value) { return realText(value); }
template <typename E>
    requires std::is_enum_v<E>
std::string text(E value) {
    return enumText(value);
}
std::string text(const MarkedTime& value);
// "[a, b]": texts as they are, records by their own text form.
inline std::string text(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
    return out + "]";
}
template <typename T>
    requires requires(const T& t) { t.toString(); }
std::string text(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i].toString();
    return out + "]";
}
template <typename T>
std::string text(const std::optional<T>& value) {
    return value ? text(*value) : std::string("null");
}

// ---- hash: every field in order; an absent value hashes apart from every present one.
inline void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);
}
inline void hashField(std::size_t& seed, const MarkedTime& value) {
    combine(seed, std::hash<std::int64_t>{}(value.micros));
    combine(seed, value.utc ? 1 : 0);
}
template <typename T>
void hashField(std::size_t& seed, const T& value);
// Element by element, in order; records by their own hash.
template <typename T>
void hashField(std::size_t& seed, const std::vector<T>& values) {
    combine(seed, values.size());
    for (const auto& v : values) {
        if constexpr (requires { v.hash(); }) {
            combine(seed, v.hash());
        } else {
            hashField(seed, v);
        }
    }
}
template <typename T>
void hashField(std::size_t& seed, const T& value) {
    if constexpr (std::is_enum_v<T>) {
        combine(seed, std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(value)));
    } else {
        combine(seed, std::hash<T>{}(value));
    }
}
template <typename T>
void hashField(std::size_t& seed, const std::optional<T>& value) {
    combine(seed, value ? 1 : 0);
    if (value) hashField(seed, *value);
}

// ---- JSON readers (std::invalid_argument naming the record and the key).
// true or false; null or a missing key gives none.
std::optional<bool> optionalFlag(const Json& json, std::string_view key, std::string_view owner);
// Any number; null or a missing key gives none.
std::optional<double> optionalReal(const Json& json, std::string_view key, std::string_view owner);
// A time from whole milliseconds since the epoch or from a date-and-time text, as µs.
std::optional<std::int64_t> optionalMillisOrIsoTime(const Json& json, std::string_view key, std::string_view owner);
// One of the codes of `E` (compared exactly); null or a missing key gives none.
template <typename E>
std::optional<E> optionalCode(const Json& json, std::string_view key, std::string_view owner) {
    const auto code = json_read::optionalText(json, key, owner);
    if (!code) return std::nullopt;
    if (const auto value = matchEnum<E>(*code, CodeMatch::Exact)) return value;
    throw std::invalid_argument(std::string(owner) + ": \"" + std::string(key) + "\" holds an unknown code \"" +
                                *code + "\"");
}
// One of the codes of `E` (compared exactly); null, a missing key or any other text gives none.
template <typename E>
std::optional<E> optionalKnownCode(const Json& json, std::string_view key, std::string_view owner) {
    const auto code = json_read::optionalText(json, key, owner);
    return code ? matchEnum<E>(*code, CodeMatch::Exact) : std::nullopt;
}
// One of the member names of `E` (compared exactly); null or a missing key gives none.
template <typename E>
std::optional<E> optionalName(const Json& json, std::string_view key, std::string_view owner) {
    const auto name = json_read::optionalText(json, key, owner);
    if (!name) return std::nullopt;
    if (const auto value = matchEnum<E>(*name, CodeMatch::Name)) return value;
    throw std::invalid_argument(std::string(owner) + ": \"" + std::string(key) + "\" holds an unknown name \"" +
                                *name + "\"");
}
// One of the codes of `E` (compared exactly); a text that is none of them fails naming the
// text and every code, comma-separated. Null or a missing key gives none.
template <typename E>
std::optional<E> optionalListedCode(const Json& json, std::string_view key, std::string_view owner) {
    const auto code = json_read::optionalText(json, key, owner);
    if (!code) return std::nullopt;
    if (const auto value = matchEnum<E>(*code, CodeMatch::Exact)) return value;
    std::string codes;
    for (const auto& m : EnumTraits<E>::members) {
        if (!codes.empty()) codes += ", ";
        codes += m.code;
    }
    throw std::invalid_argument(std::string(owner) + ": \"" + std::string(key) + "\" holds an unknown code \"" +
                                *code + "\"; supported codes: " + codes);
}
// One of the codes of `E` (compared exactly), the name of `fallback`, or any other text, which
// reads as `fallback`. Null or a missing key gives none; a value that is not text fails.
template <typename E>
std::optional<E> optionalCodeOr(const Json& json, std::string_view key, std::string_view owner, E fallback) {
    const auto code = json_read::optionalText(json, key, owner);
    if (!code) return std::nullopt;
    if (const auto value = matchEnum<E>(*code, CodeMatch::Exact)) return value;
    return fallback;
}
// The code of `value`, but the member name for `fallback` (the catch-all member).
template <typename E>
std::string codeOrName(E value, E fallback) {
    return std::string(value == fallback ? enumName(value) : enumCode(value));
}
// A marked time from a date-and-time text only; null or a missing key gives none.
std::optional<MarkedTime> optionalMarkedTime(const Json& json, std::string_view key, std::string_view owner);
// An array of texts; null or a missing key gives none.
std::optional<std::vector<std::string>> optionalTextList(const Json& json, std::string_view key,
                                                         std::string_view owner);
// An array of records, each read by T::fromJson; null or a missing key gives none.
template <typename T>
std::optional<std::vector<T>> optionalRecordList(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = json_read::at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) {
        throw std::invalid_argument(std::string(owner) + ": \"" + std::string(key) + "\" must be an array or null");
    }
    std::vector<T> out;
    out.reserve(value.size());
    for (const auto& element : value) {
        try {
            out.push_back(T::fromJson(element));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(std::string(owner) + ": \"" + std::string(key) + "\": " + e.what());
        }
    }
    return out;
}
// A list of records as a JSON array of their objects.
template <typename T>
Json jsonArray(const std::vector<T>& values) {
    Json out = Json::array();
    for (const auto& v : values) out.push_back(v.toJson());
    return out;
}
// Copies a field of a row record into the field of the same name of a value record: a value
// as it is, a value into an optional, an optional as it is, stored UTC microseconds as times
// marked UTC.
template <typename T>
struct CarriedOptional : std::false_type {};
template <typename T>
struct CarriedOptional<std::optional<T>> : std::true_type {};
template <typename T>
    requires(!CarriedOptional<T>::value)
void carry(T& out, const T& in) {
    out = in;
}
template <typename T, typename U>
void carry(std::optional<T>& out, const U& in) {
    out = in;
}
template <typename T, typename U>
void carry(std::optional<T>& out, const std::optional<U>& in) {
    if (in) {
        out = T(*in);
    } else {
        out.reset();
    }
}
inline void carry(std::optional<MarkedTime>& out, const std::optional<std::int64_t>& in) {
    if (in) {
        out = MarkedTime::utcAt(*in);
    } else {
        out.reset();
    }
}
// Whole milliseconds of a time in µs, rounded down (-1500 µs is -2 ms).
inline std::int64_t floorMillis(std::int64_t micros) {
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}
// A whole number written as JSON; std::nullopt as null. Times are written as they are held.
inline Json orNull(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// ---- row mapping: the value under `column`, which must not be null when `required`.
const SqlValue& column(const RowView& row, std::string_view column, std::string_view owner, bool required);

}  // namespace brelo::db::models::value
