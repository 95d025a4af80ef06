#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Strict readers of the row records' JSON forms. A value of the wrong kind
// throws std::invalid_argument naming the class and the key.

namespace brelo::db::models::json_read {

using Json = nlohmann::ordered_json;

// The value under `key`, or null when the key is missing.
const Json& at(const Json& json, std::string_view key);

std::string text(const Json& json, std::string_view key, std::string_view owner);
std::optional<std::string> optionalText(const Json& json, std::string_view key, std::string_view owner);
std::int64_t integer(const Json& json, std::string_view key, std::string_view owner);
std::optional<std::int64_t> optionalInteger(const Json& json, std::string_view key, std::string_view owner);
// Any number, its integer part (towards zero); null or missing gives none.
std::optional<std::int64_t> optionalTruncated(const Json& json, std::string_view key, std::string_view owner);
// True exactly when the value is the number 1 (a JSON true is not).
bool isOne(const Json& json, std::string_view key);
// True when the value is JSON true or the number 1.
bool isTrueOrOne(const Json& json, std::string_view key);
// A time as ISO-8601 text, required.
std::int64_t time(const Json& json, std::string_view key, std::string_view owner);
// A time as ISO-8601 text, or none when missing or null.
std::optional<std::int64_t> optionalTime(const Json& json, std::string_view key, std::string_view owner);

}  // namespace brelo::db::models::json_read
