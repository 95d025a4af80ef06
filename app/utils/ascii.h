#pragma once

// Character classes of plain ASCII, independent of the locale.

namespace brelo {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace brelo
