#pragma once

#include <cstddef>
#include <string>

namespace brelo::db {

// The text cut to its first `limit` UTF-16 code units (a pair split by the cut is dropped
// whole); shorter texts pass unchanged.
std::string cutToUtf16Units(const std::string& text, std::size_t limit);

}  // namespace brelo::db
