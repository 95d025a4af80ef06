#include "app/kernel/price_util.h"

#include "app/kernel/currency_model.h"
#include "app/kernel/money.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <limits>

namespace brelo {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// value / 10^precision with exactly `precision` decimals, exact for every 64-bit value.
std::string fixedFromScaled(std::int64_t value, int precision) {
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (precision > 0) {
        const auto p = static_cast<std::size_t>(precision);
        if (digits.size() <= p) digits.insert(0, p + 1 - digits.size(), '0');
        digits.insert(digits.size() - p, 1, '.');
    }
    return negative ? "-" + digits : digits;
}

}  // namespace

std::string IntPriceFormatExtension::toDoubleFormattedStringX(std::optional<std::int64_t> value, int precision) {
    if (!value || *value == 0) return "€0.00";
    if (precision < 0 || precision > 18) throw std::invalid_argument("The precision must be 0 to 18");
    return "€" + fixedFromScaled(*value, precision);
}

std::string IntPriceFormatExtension::toDoubleStringX(std::optional<std::int64_t> cents) {
    if (!cents || *cents == 0) return "0.00";
    return fixedFromScaled(*cents, 2);
}

double IntPriceFormatExtension::toDoubleX(std::optional<std::int64_t> cents) {
    if (!cents || *cents == 0) return 0;
    return static_cast<double>(*cents) / 100.0;
}

double StringPriceFormatExtensions::toDoubleX(std::string_view text) {
    if (text.empty()) return 0;
    std::uint64_t cents = 0;
    bool anyDigit = false;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        anyDigit = true;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (cents > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / 10) {
            throw FormatError("The amount has too many digits: \"" + std::string(text) + "\"");
        }
        cents = cents * 10 + digit;
    }
    if (!anyDigit) throw FormatError("The text holds no digits: \"" + std::string(text) + "\"");
    return static_cast<double>(cents) / 100.0;
}

std::string PriceUtil::formatAmountString(std::int64_t cents) { return "€" + fixedFromScaled(cents, 2); }

std::string PriceUtil::formatAmount(std::string_view centsText) {
    const std::optional<double> cents = parseDouble(centsText);
    if (!cents) return "";
    const double euros = *cents / 100.0;
    if (!std::isfinite(euros) || std::fabs(euros) >= 1e16) return "";
    const auto rounded = static_cast<std::int64_t>(money_detail::scaledRound(euros, 2));
    return "€ " + fixedFromScaled(rounded, 2);
}

std::int64_t PriceUtil::convertToCents(std::string_view decimalText) {
    const Money::Int128 cents = money_detail::parseDecimalCents(decimalText, true);
    if (cents > std::numeric_limits<std::int64_t>::max() || cents < std::numeric_limits<std::int64_t>::min()) {
        throw FormatError("The amount is too large: \"" + std::string(decimalText) + "\"");
    }
    return static_cast<std::int64_t>(cents);
}

std::int64_t PriceUtil::doubleStringToCents(std::string_view text) { return convertToCents(trim(text)); }

std::optional<double> parseDouble(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    // Check the shape first: from_chars would also take "inf", "nan" and hex forms.
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponentDigits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero, overflow as an infinity, as a floating-point reader does.
        const bool negative = text.front() == '-';
        const std::size_t e = text.find_first_of("eE");
        const bool hugeExponent = e != std::string_view::npos && text[e + 1] != '-';
        value = hugeExponent ? (negative ? -HUGE_VAL : HUGE_VAL) : (negative ? -0.0 : 0.0);
        return value;
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

CurrencyModel toCurrencyModel(std::int64_t cents) {
    return CurrencyModel{cents, "EUR", IntPriceFormatExtension::toDoubleFormattedStringX(cents)};
}

CurrencyModel CurrencyModel::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::invalid_argument("CurrencyModel must be a JSON object");
    const auto amount = json.find("amount");
    if (amount == json.end() || !amount->is_number()) throw std::invalid_argument("CurrencyModel: \"amount\" must be a number");
    const auto text = [&json](const char* key) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            throw std::invalid_argument(std::string("CurrencyModel: \"") + key + "\" must be a text");
        }
        return it->get<std::string>();
    };
    CurrencyModel model;
    model.amount = amount->is_number_integer() ? amount->get<std::int64_t>()
                                               : static_cast<std::int64_t>(amount->get<double>());
    model.currency = text("currency");
    model.formatted = text("formatted");
    return model;
}

nlohmann::ordered_json CurrencyModel::toJson() const {
    return nlohmann::ordered_json{{"amount", amount}, {"currency", currency}, {"formatted", formatted}};
}

std::string CurrencyModel::toString() const {
    return "CurrencyModel(amount: " + std::to_string(amount) + ", currency: " + currency + ", formatted: " + formatted + ")";
}

std::size_t CurrencyModel::hash() const {
    std::size_t seed = std::hash<std::int64_t>{}(amount);
    seed ^= std::hash<std::string>{}(currency) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= std::hash<std::string>{}(formatted) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

CurrencyModel ConvertToCurrencyModelUseCase::call(std::int64_t amount, const std::optional<std::string>& /*currency*/) const {
    return toCurrencyModel(amount);
}

}  // namespace brelo
