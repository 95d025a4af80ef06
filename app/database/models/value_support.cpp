#include "app/database/models/value_support.h"

#include "app/database/models/iso_time.h"

#include <fmt/format.h>

#include <stdexcept>

namespace brelo::db::models::value {

namespace {

[[noreturn]] void wrongValueKind(std::string_view owner, std::string_view key, std::string_view expected,
                                 const Json& value) {
    throw std::invalid_argument(
        fmt::format("{}: \"{}\" must be {}, not {}", owner, key, expected, value.is_null() ? "null" : value.type_name()));
}

}  // namespace

std::optional<bool> optionalFlag(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = json_read::at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_boolean()) wrongValueKind(owner, key, "true, false or null", value);
    return value.get<bool>();
}

std::optional<double> optionalReal(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = json_read::at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_number()) wrongValueKind(owner, key, "a number or null", value);
    return value.get<double>();
}

std::optional<std::int64_t> optionalMillisOrIsoTime(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = json_read::at(json, key);
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) return value.get<std::int64_t>() * 1000;
    if (value.is_string()) {
        try {
            return microsFromIsoText(value.get_ref<const std::string&>());
        } catch (const std::invalid_argument&) {
            wrongValueKind(owner, key, "milliseconds or a date-and-time text", value);
        }
    }
    wrongValueKind(owner, key, "milliseconds, a date-and-time text or null", value);
}

std::string text(const MarkedTime& value) { return isoTextFromMarked(value); }

std::optional<MarkedTime> optionalMarkedTime(const Json& json, std::string_view key, std::string_view owner) {
    const Json& value = json_read::at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) wrongValueKind(owner, key, "a date-and-time text or null", value);
    try {
        return markedTimeFromIsoText(value.get_ref<const std::string&>());
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(fmt::format("{}: \"{}\" holds no date-and-time text: {}", owner, key,
                                                value.get_ref<const std::string&>()));
    }
}

std::optional<std::vector<std::string>> optionalTextList(const Json& json, std::string_view key,
                                                         std::string_view owner) {
    const Json& value = json_read::at(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) wrongValueKind(owner, key, "an array of texts or null", value);
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) wrongValueKind(owner, key, "an array of texts", element);
        out.push_back(element.get<std::string>());
    }
    return out;
}

const SqlValue& column(const RowView& row, std::string_view column, std::string_view owner, bool required) {
    const SqlValue& value = row[column];
    if (required && isNull(value)) {
        throw std::invalid_argument(fmt::format("{}: null or missing value for the column {}", owner, column));
    }
    return value;
}

}  // namespace brelo::db::models::value
