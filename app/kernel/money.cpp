#include "app/kernel/money.h"
#include "app/utils/ascii.h"

#include "app/kernel/currency_model.h"
#include "app/kernel/price_util.h"

#include <cmath>
#include <limits>

namespace brelo {

namespace {

using Int128 = Money::Int128;
__extension__ typedef unsigned __int128 Uint128;

constexpr double kMaxMagnitude = 1e21;

constexpr Uint128 pow10u(int n) {
    Uint128 value = 1;
    for (int i = 0; i < n; ++i) value *= 10;
    return value;
}

constexpr Int128 kTenTo16 = static_cast<Int128>(pow10u(16));

[[noreturn]] void outOfRange() { throw std::overflow_error("The amount is too large for a Money value"); }

void checkNumber(double value, const char* what) {
    if (!std::isfinite(value) || std::fabs(value) >= kMaxMagnitude) {
        throw std::out_of_range(std::string(what) + " must be a finite number below 1e21 in magnitude");
    }
}

// n / d rounded half away from zero; d > 0.
Int128 roundDivHalfAway(Int128 n, Int128 d) {
    Int128 q = n / d;
    const Int128 r = n % d;
    const Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= d) q += n < 0 ? -1 : 1;
    return q;
}

Int128 checkedMul(Int128 a, Int128 b) {
    Int128 out;
    if (__builtin_mul_overflow(a, b, &out)) outOfRange();
    return out;
}

std::string digitsOf(Uint128 value) {
    if (value == 0) return "0";
    char buffer[48];
    int at = sizeof buffer;
    while (value != 0) {
        buffer[--at] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    }
    return std::string(buffer + at, sizeof buffer - static_cast<std::size_t>(at));
}

Uint128 magnitude(Int128 value) {
    return value < 0 ? Uint128(0) - static_cast<Uint128>(value) : static_cast<Uint128>(value);
}


}  // namespace

namespace money_detail {

Int128 scaledRound(double value, int decimals) {
    if (value == 0) return 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    // |value| = mantissa * 2^shift exactly, mantissa below 2^53.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    const Uint128 scaled = static_cast<Uint128>(mantissa) * pow10u(decimals);  // < 2^107
    Uint128 result;
    if (shift >= 0) {
        result = scaled << shift;  // |value| < 1e21 keeps this below 2^124
    } else {
        const int k = -shift;
        if (k > 110) return 0;  // below a quarter of the last digit: rounds to zero
        result = scaled >> k;
        const Uint128 remainder = scaled - (result << k);
        if (remainder >= (Uint128(1) << (k - 1))) ++result;  // exact ties go away from zero
    }
    const auto signedResult = static_cast<Int128>(result);
    return value < 0 ? -signedResult : signedResult;
}

Int128 parseDecimalCents(std::string_view text, bool truncate) {
    const auto fail = [&]() -> Int128 {
        throw FormatError("Not a decimal amount: \"" + std::string(text) + "\"");
    };
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

    std::string digits;  // whole part followed by the fraction
    std::int64_t exponent = 0;
    while (at < text.size() && isAsciiDigit(text[at])) digits.push_back(text[at++]);
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isAsciiDigit(text[at])) {
            digits.push_back(text[at++]);
            --exponent;
        }
    }
    if (digits.empty()) return fail();
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        if (at == text.size() || !isAsciiDigit(text[at])) return fail();
        std::int64_t written = 0;
        while (at < text.size() && isAsciiDigit(text[at])) {
            // Saturate: anything this far out is zero or too large either way.
            written = std::min<std::int64_t>(written * 10 + (text[at++] - '0'), 1'000'000'000);
        }
        exponent += negativeExponent ? -written : written;
    }
    if (at != text.size()) return fail();

    // value = digits * 10^exponent; cents = digits * 10^(exponent + 2), rounded.
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0;
    digits.erase(0, firstNonZero);
    const std::int64_t centsExponent = exponent + 2;
    Uint128 cents = 0;
    bool roundUp = false;
    std::size_t keep = digits.size();
    if (centsExponent < 0) {
        const auto dropped = static_cast<std::uint64_t>(-centsExponent);
        if (dropped > digits.size()) return 0;  // below a tenth of a cent
        keep = digits.size() - static_cast<std::size_t>(dropped);
        roundUp = !truncate && digits[keep] >= '5';  // half or more goes away from zero
    }
    constexpr Uint128 kLimit = static_cast<Uint128>(std::numeric_limits<Int128>::max()) / 10;
    for (std::size_t i = 0; i < keep; ++i) {
        if (cents > kLimit) outOfRange();
        cents = cents * 10 + static_cast<Uint128>(digits[i] - '0');
    }
    for (std::int64_t i = 0; i < centsExponent; ++i) {
        if (cents > kLimit) outOfRange();
        cents *= 10;
    }
    if (roundUp) ++cents;
    if (cents > static_cast<Uint128>(std::numeric_limits<Int128>::max())) outOfRange();
    const auto value = static_cast<Int128>(cents);
    return negative ? -value : value;
}

}  // namespace money_detail

const CurrencyDescriptor Money::euroCurrency{
    "EUR", 2, "€", "S#,##0.00", ",", ".", "European Union Euro", "European Union", "Euro"};

Money Money::fromDouble(double euros) {
    checkNumber(euros, "An amount of euros");
    return Money(money_detail::scaledRound(euros, 2));
}

Money Money::fromWholeEuros(std::int64_t euros) { return Money(checkedMul(euros, 100)); }

Money Money::fromString(std::string_view text) { return Money(money_detail::parseDecimalCents(text, false)); }

Money Money::fromCurrencyModel(const CurrencyModel& model) { return Money(model.amount); }

Money Money::parseDefaultableCurrencyModel(const std::optional<CurrencyModel>& model) {
    return model ? fromCurrencyModel(*model) : Money();
}

std::int64_t Money::minorUnitsAsInt() const {
    if (_cents > std::numeric_limits<std::int64_t>::max() || _cents < std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("The amount does not fit in a 64-bit count of cents");
    }
    return static_cast<std::int64_t>(_cents);
}

std::string Money::amount() const {
    std::string whole = digitsOf(magnitude(_cents) / 100);
    const auto fraction = static_cast<int>(magnitude(_cents) % 100);
    std::string out = isNegative() ? "-" + whole : whole;
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

double Money::toDouble() const { return static_cast<double>(_cents) / 100.0; }

CurrencyModel Money::toCurrencyModel() const { return brelo::toCurrencyModel(minorUnitsAsInt()); }

std::string Money::toString() const { return format(true); }

std::string Money::toNumericString() const { return format(false); }

std::string Money::format(bool withSymbol) const {
    const Uint128 units = magnitude(_cents);
    const std::string whole = digitsOf(units / 100);
    const auto fraction = static_cast<int>(units % 100);
    std::string out;
    out.reserve(whole.size() + whole.size() / 3 + 8);
    if (withSymbol) out += euroCurrency.symbol;
    if (isNegative()) out += '-';
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i != 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

Int128 Money::checkedAdd(Int128 a, Int128 b) {
    Int128 out;
    if (__builtin_add_overflow(a, b, &out)) outOfRange();
    return out;
}

Int128 Money::checkedSub(Int128 a, Int128 b) {
    Int128 out;
    if (__builtin_sub_overflow(a, b, &out)) outOfRange();
    return out;
}

Money Money::multiplyWhole(std::int64_t factor) const { return Money(checkedMul(_cents, factor)); }

Money Money::multiplyDouble(double factor) const {
    checkNumber(factor, "A factor");
    // The factor's 16-decimal fixed notation times the cents has 18 decimals: exact.
    const Int128 product = checkedMul(_cents, money_detail::scaledRound(factor, 16));
    return Money(roundDivHalfAway(product, kTenTo16));
}

Money Money::divide(std::int64_t divisor) const {
    if (divisor == 0) throw std::domain_error("A Money amount cannot be divided by zero");
    return multiplyDouble(1.0 / static_cast<double>(divisor));
}

}  // namespace brelo
