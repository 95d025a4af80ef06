#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace brelo {

// The cents-based currency record of order totals and line prices: the amount, the currency
// code and the display text made from them.
struct CurrencyModel {
    std::int64_t amount = 0;  // minor units
    std::string currency;
    std::string formatted;

    bool operator==(const CurrencyModel&) const = default;

    // "amount" any number, truncated toward zero; "currency" and "formatted" must be texts.
    // Anything else throws std::invalid_argument.
    static CurrencyModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // "CurrencyModel(amount: 1250, currency: EUR, formatted: €12.50)".
    std::string toString() const;
    std::size_t hash() const;
};

// A CurrencyModel of an amount in minor units; the till works in euro only, so the currency
// is "EUR" whatever is asked for.
struct ConvertToCurrencyModelUseCase {
    CurrencyModel call(std::int64_t amount, const std::optional<std::string>& currency = std::nullopt) const;
};

// `amount` = the cents, `currency` = "EUR", `formatted` = "€12.50" (no group separators).
CurrencyModel toCurrencyModel(std::int64_t cents);

}  // namespace brelo
