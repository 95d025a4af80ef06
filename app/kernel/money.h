#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brelo {

struct CurrencyModel;

// Text that does not read as what the caller expected (an amount, a number).
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The till's one currency.
struct CurrencyDescriptor {
    std::string_view code;
    int decimalDigits;
    std::string_view symbol;
    std::string_view pattern;
    std::string_view groupSeparator;
    std::string_view decimalSeparator;
    std::string_view name;
    std::string_view country;
    std::string_view unit;
};

// An amount of euros held exactly as a count of cents (scale 2).
//
// Sums and differences are exact. Products with a number use the number's 16-decimal fixed
// notation and round the exact product half away from zero to cents; division by a count
// multiplies by the floating-point reciprocal the same way. Values are immutable.
//
// Everything that cannot give a correct value throws rather than wrap or truncate:
// division by zero, numbers of 1e21 or more in magnitude (and NaN or infinities), text that
// is not a decimal number, and amounts beyond the range of the cent count.
class Money {
public:
    __extension__ typedef __int128 Int128;

    static const CurrencyDescriptor euroCurrency;

    constexpr Money() = default;

    static constexpr Money fromInt(std::int64_t cents) { return Money(cents); }
    static constexpr Money fromCents(std::optional<std::int64_t> cents) { return Money(cents.value_or(0)); }
    static constexpr Money fromMinorUnits(Int128 cents) { return Money(cents); }
    static constexpr Money zero() { return Money(); }
    // Rounds the exact value of `euros` to cents, exact ties away from zero (0.125 -> 0.13).
    static Money fromNum(std::floating_point auto euros) { return fromDouble(static_cast<double>(euros)); }
    static Money fromNum(std::integral auto euros) { return fromWholeEuros(static_cast<std::int64_t>(euros)); }
    static Money fromDouble(double euros);
    // Reads [+-]digits[.digits][(e|E)[+-]digits] exactly and rounds half away from zero.
    // Throws FormatError for anything else (spaces, group separators, symbols, "", ".").
    static Money fromString(std::string_view text);
    static Money fromCurrencyModel(const CurrencyModel& model);
    static Money parseDefaultableCurrencyModel(const std::optional<CurrencyModel>& model);

    constexpr Int128 minorUnits() const { return _cents; }
    // The cents as a 64-bit count; throws std::overflow_error when they do not fit.
    std::int64_t minorUnitsAsInt() const;
    std::int64_t toCents() const { return minorUnitsAsInt(); }
    // The exact value in euros as decimal text without trailing zeros: "12.5", "-0.05", "3".
    std::string amount() const;
    double toDouble() const;

    constexpr bool isNegative() const { return _cents < 0; }
    constexpr bool isZero() const { return _cents == 0; }
    constexpr bool isPositive() const { return _cents > 0; }

    CurrencyModel toCurrencyModel() const;

    // "€1,234.50", "€-0.05".
    std::string toString() const;
    // "1,234.50", "-0.05".
    std::string toNumericString() const;

    Money operator+(Money other) const { return Money(checkedAdd(_cents, other._cents)); }
    Money operator-(Money other) const { return Money(checkedSub(_cents, other._cents)); }

    Money operator*(std::integral auto factor) const { return multiplyWhole(static_cast<std::int64_t>(factor)); }
    Money operator*(std::floating_point auto factor) const { return multiplyDouble(static_cast<double>(factor)); }

    // Quotient by a whole count, rounded as a product with the reciprocal 1.0 / n.
    // Throws std::domain_error for n = 0.
    Money operator/(std::integral auto divisor) const { return divide(static_cast<std::int64_t>(divisor)); }

    constexpr int compareTo(Money other) const { return _cents < other._cents ? -1 : (_cents > other._cents ? 1 : 0); }
    constexpr bool operator==(const Money&) const = default;
    constexpr std::strong_ordering operator<=>(const Money& other) const {
        return _cents < other._cents ? std::strong_ordering::less
               : _cents > other._cents ? std::strong_ordering::greater
                                       : std::strong_ordering::equal;
    }

    std::size_t hash() const {
        const auto low = static_cast<std::uint64_t>(_cents);
        const auto high = static_cast<std::uint64_t>(_cents >> 64);
        return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ULL));
    }

private:
    explicit constexpr Money(Int128 cents) : _cents(cents) {}

    static Money fromWholeEuros(std::int64_t euros);
    static Int128 checkedAdd(Int128 a, Int128 b);
    static Int128 checkedSub(Int128 a, Int128 b);
    Money multiplyWhole(std::int64_t factor) const;
    Money multiplyDouble(double factor) const;
    Money divide(std::int64_t divisor) const;
    std::string format(bool withSymbol) const;

    Int128 _cents = 0;
};

namespace money_detail {
// `value` (finite, |value| < 1e21) times 10^decimals, rounded from its exact binary value to
// a whole number with exact ties away from zero: what a correct fixed-notation conversion
// with `decimals` digits writes, read back without the point. decimals is 0 to 16.
Money::Int128 scaledRound(double value, int decimals);

// Reads the decimal text form of Money::fromString exactly and returns it in cents: rounded
// half away from zero, or cut toward zero when `truncate`. Throws FormatError for text outside
// the form and std::overflow_error for values beyond the cent count's range.
Money::Int128 parseDecimalCents(std::string_view text, bool truncate);
}  // namespace money_detail

}  // namespace brelo

template <>
struct std::hash<brelo::Money> {
    std::size_t operator()(const brelo::Money& money) const noexcept { return money.hash(); }
};
