#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelo {

// Integer cents to display texts and numbers; an absent value counts as 0.
struct IntPriceFormatExtension {
    // "€0.00" for absent or 0 whatever the precision; otherwise "€" and value / 10^precision
    // with `precision` decimals and no group separators: 1250 -> "€12.50", -1250 -> "€-12.50",
    // and with precision 4, 12345 -> "€1.2345". precision is 0 to 18.
    static std::string toDoubleFormattedStringX(std::optional<std::int64_t> value, int precision = 2);
    // "0.00" for absent or 0; otherwise cents / 100 with two decimals, no symbol.
    static std::string toDoubleStringX(std::optional<std::int64_t> cents);
    static double toDoubleX(std::optional<std::int64_t> cents);
};

struct StringPriceFormatExtensions {
    // 0 for ""; otherwise every character but the digits 0-9 is dropped and the digits are read
    // as cents: "€12.50" -> 12.5, "12.5" -> 1.25, "-3" -> 0.03. Throws FormatError when no
    // digit is left or the digits exceed a 64-bit count.
    static double toDoubleX(std::string_view text);
};

struct PriceUtil {
    // "€" and cents / 100 with two decimals: 1250 -> "€12.50".
    static std::string formatAmountString(std::int64_t cents);
    // The text read as a number of cents, written as "€ 12.50"; "" when it is not a number.
    static std::string formatAmount(std::string_view centsText);
    // An exact decimal number of euros (the text form Money::fromString reads) times 100, cut
    // toward zero: "12.345" -> 1234, "-12.345" -> -1234. Throws FormatError.
    static std::int64_t convertToCents(std::string_view decimalText);
    // As convertToCents after trimming white space around the text. Throws FormatError.
    static std::int64_t doubleStringToCents(std::string_view text);
};

// A strict decimal reading of a floating-point number: optional sign, digits with an optional
// point, optional exponent; white space around it is allowed. No hex, no "inf" or "nan".
std::optional<double> parseDouble(std::string_view text);

}  // namespace brelo
