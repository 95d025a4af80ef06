#pragma once

#include <cstdint>
#include <string>

namespace brelo {

struct OrdinalExtension {
    // 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th; numbers below 1 as they are.
    static std::string toOrdinal(std::int64_t n) {
        std::string text = std::to_string(n);
        if (n < 1) return text;
        if (const auto lastTwo = n % 100; lastTwo >= 11 && lastTwo <= 13) return text + "th";
        switch (n % 10) {
        case 1: return text + "st";
        case 2: return text + "nd";
        case 3: return text + "rd";
        default: return text + "th";
        }
    }
};

struct ConversionUtil {
    // An integer flag: true for odd values, false for even ones.
    static constexpr bool toBool(std::int64_t value) { return value % 2 != 0; }
};

}  // namespace brelo
