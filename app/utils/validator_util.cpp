#include "app/utils/validator_util.h"

#include "app/kernel/price_util.h"

#include <charconv>
#include <regex>

namespace brelo {

namespace {

std::string withoutAll(std::string text, char c) {
    std::erase(text, c);
    return text;
}

// 5 -> "5.0", 12.5 -> "12.5": the shortest text that reads back as the number, with a decimal.
std::string shortestWithDecimal(double value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::optional<std::string> ValidatorUtil::validateAmount(const std::optional<std::string>& input,
                                                         std::optional<double> minAmount,
                                                         std::optional<double> maxAmount) {
    std::string text = input.value_or("0");
    if (input) {
        const std::size_t euro = text.find("€");
        if (euro != std::string::npos) text.replace(euro, std::string_view("€").size(), "0");
    }
    if (text.empty() || text == "0") return "Please enter an amount";
    if (text.find_first_not_of('0') == std::string::npos) return "Must be greater than 0";

    static const std::regex kAmount(R"(^[0-9]+(\.[0-9]{0,2})?$)");
    const std::string plain = withoutAll(text, ',');
    if (!std::regex_match(plain, kAmount)) return "Enter a valid amount with up to 2 decimal places";
    if (withoutAll(text, '.').size() > 17) return "Invalid Amount";

    const double amount = parseDouble(plain).value_or(0);
    const double minimum = minAmount.value_or(0);
    if (amount < minimum) return "Amount must be at least " + shortestWithDecimal(minimum);
    if (maxAmount && amount > *maxAmount) return "Amount exceeds available balance";
    return std::nullopt;
}

}  // namespace brelo
