#pragma once

#include "app/database/sql_value.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The runtime half of the stored enumerations; the enumerations themselves, their member
// lists and their converters are generated from app/database/schema/enums.schema.

namespace brelo::db {

template <typename E>
struct EnumMember {
    E value;
    std::string_view name;
    std::string_view code;  // the stored text
};

// Specialised by the generated code for every enumeration: `name` and `members` in
// declaration order.
template <typename E>
struct EnumTraits;

std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);

template <typename E>
std::string_view enumName(E value) {
    for (const auto& m : EnumTraits<E>::members) {
        if (m.value == value) return m.name;
    }
    return {};
}
template <typename E>
std::string_view enumCode(E value) {
    for (const auto& m : EnumTraits<E>::members) {
        if (m.value == value) return m.code;
    }
    return {};
}
// "OrderStatusEnum.completed".
template <typename E>
std::string enumText(E value) {
    // Built by appending into a reserved string: GCC 12 reports a false -Warray-bounds on
    // the chained operator+ form once it is inlined for many enumerations.
    const std::string_view type = EnumTraits<E>::name;
    const std::string_view member = enumName(value);
    std::string text;
    text.reserve(type.size() + 1 + member.size());
    text.append(type).append(1, '.').append(member);
    return text;
}

// How a stored text is compared with the codes.
enum class CodeMatch {
    Exact,      // unchanged, against the codes
    Upper,      // the text upper-cased, against the codes
    Lower,      // the text lower-cased, against the codes
    BothLower,  // text and codes lower-cased
    BothUpper,  // text and codes upper-cased
    Name,       // unchanged, against the member names
    Snake,      // snake case rewritten to camel case, against the member names
};

// "print_z_report" → "printZReport"; null for a text with an empty piece ("a__b", "a_").
std::optional<std::string> snakeToCamel(std::string_view text);

// The first member in declaration order that the text matches, if any.
template <typename E>
std::optional<E> matchEnum(std::string_view text, CodeMatch match) {
    std::string probe;
    switch (match) {
    case CodeMatch::Exact:
    case CodeMatch::Name: probe = std::string(text); break;
    case CodeMatch::Upper:
    case CodeMatch::BothUpper: probe = upperAscii(text); break;
    case CodeMatch::Lower:
    case CodeMatch::BothLower: probe = lowerAscii(text); break;
    case CodeMatch::Snake: {
        auto camel = snakeToCamel(text);
        if (!camel) return std::nullopt;
        probe = *camel;
        break;
    }
    }
    for (const auto& m : EnumTraits<E>::members) {
        bool equal;
        switch (match) {
        case CodeMatch::Name:
        case CodeMatch::Snake: equal = m.name == probe; break;
        case CodeMatch::BothLower: equal = lowerAscii(m.code) == probe; break;
        case CodeMatch::BothUpper: equal = upperAscii(m.code) == probe; break;
        default: equal = m.code == probe;
        }
        if (equal) return m.value;
    }
    return std::nullopt;
}

// Columns stored by member name: an unknown name is an error.
template <typename E>
struct ByNameConverter {
    using Value = E;
    static constexpr bool mapsNull = false;
    static Value read(const SqlValue& stored) {
        const std::string text = readText(stored);
        if (auto found = matchEnum<E>(text, CodeMatch::Name)) return *found;
        throw std::invalid_argument("No " + std::string(EnumTraits<E>::name) + " member named " + text);
    }
    static SqlValue write(const Value& value) { return std::string(enumName(value)); }
    static nlohmann::ordered_json json(const Value& value) { return std::string(enumName(value)); }
    static std::string text(const Value& value) { return enumText(value); }
};

}  // namespace brelo::db
