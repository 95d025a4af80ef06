#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace brelo {

// The cents-based currency record of order totals and line prices.
struct CurrencyModel {
    std::int64_t amount = 0;  // minor units
    std::string currency;
    std::string formatted;

    bool operator==(const CurrencyModel&) const = default;

    static CurrencyModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

// `amount` = the cents, `currency` = "EUR", `formatted` = "€12.50" (no group separators).
CurrencyModel toCurrencyModel(std::int64_t cents);

}  // namespace brelo
