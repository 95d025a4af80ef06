#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace brelo {

// The text form of an enumeration value is the enumeration's name, a point and the value's
// name: "StringTableColumnAlignment.left", "DeviceRole.master". An enumeration takes part by
// specialising EnumNames with its name and its values' names in declaration order:
//
//   template <> struct EnumNames<DeviceRole> {
//       static constexpr std::string_view type = "DeviceRole";
//       static constexpr std::array<std::string_view, 2> values{"master", "slave"};
//   };
template <typename E>
struct EnumNames;

// The value's own name: "left".
template <typename E>
constexpr std::string_view enumValueName(E value) {
    return EnumNames<E>::values.at(static_cast<std::size_t>(value));
}

// "StringTableColumnAlignment.left".
template <typename E>
std::string enumText(E value) {
    std::string out(EnumNames<E>::type);
    out += '.';
    out += enumValueName(value);
    return out;
}

}  // namespace brelo
