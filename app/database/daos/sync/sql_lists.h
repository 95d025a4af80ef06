#pragma once

#include <cstddef>
#include <string>

namespace brelo::db {

// "?, ?, ?" with `count` placeholders.
inline std::string placeholderList(std::size_t count) {
    std::string out;
    out.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ", ?";
    return out;
}

// SQLite binds at most 32766 values per statement; id lists are sent in chunks of this size.
inline constexpr std::size_t maxIdsPerStatement = 30000;

}  // namespace brelo::db
