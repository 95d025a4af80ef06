#include "app/database/models/json_read.h"

#include "app/database/models/iso_time.h"

#include <fmt/format.h>

#include <stdexcept>

namespace brelo::db::models::json_read {

namespace {

const Json& nullJson() {
    static const Json value = nullptr;
    return value;
}

[[noreturn]] void wrongKind(std::string_view owner, std::string_view key, std::string_view expected, const Json& value) {
    throw std::invalid_argument(
        fmt::format("{}: \"{}\" must be {}, not {}", owner, key, expected, value.is_null() ? "null" : value.type_name()));
}

}  // namespace

const Json& at(const Json& json, std::string_view key) {
    if (!json.is_object()) return nullJson();
    const auto found = json.find(key);
    return found == json.end() ? nullJson() : *found;
}

std::string text(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = at(json, key);
    if (!value.is_string()) wrongKind(owner, key, "text", value);
    return value.get<std::string>();
}

std::optional<std::string> optionalText(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) wrongKind(owner, key, "text or null", value);
    return value.get<std::string>();
}

std::int64_t integer(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = at(json, key);
    if (!value.is_number_integer()) wrongKind(owner, key, "an integer", value);
    return value.get<std::int64_t>();
}

std::optional<std::int64_t> optionalInteger(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_number_integer()) wrongKind(owner, key, "an integer or null", value);
    return value.get<std::int64_t>();
}

std::optional<std::int64_t> optionalTruncated(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = at(json, key);
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (number != number || number >= 9.2e18 || number <= -9.2e18) wrongKind(owner, key, "a finite number", value);
        return static_cast<std::int64_t>(number);
    }
    wrongKind(owner, key, "a number or null", value);
}

bool isOne(const Json& json, std::string_view key) {
    const Json& value = at(json, key);
    if (value.is_number_integer()) return value.get<std::int64_t>() == 1;
    if (value.is_number_float()) return value.get<double>() == 1.0;
    return false;
}

bool isTrueOrOne(const Json& json, std::string_view key) {
    const Json& value = at(json, key);
    return (value.is_boolean() && value.get<bool>()) || isOne(json, key);
}

std::int64_t time(const Json& json, std::string_view key, std::string_view owner) {
    return microsFromIsoText(text(json, key, owner));
}

std::optional<std::int64_t> optionalTime(const Json& json, std::string_view key, std::string_view owner) {
    const auto value = optionalText(json, key, owner);
    if (!value) return std::nullopt;
    return microsFromIsoText(*value);
}

}  // namespace brelo::db::models::json_read
