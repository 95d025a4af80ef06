#pragma once

// A VAT rate of the catalogue, as sale code reads it.

#include <cstdint>
#include <optional>
#include <string>

namespace brelo {

struct VatModel {
    std::int64_t id = 0;
    // Receipts, invoices and the fiscal printer group amounts by this code.
    std::string code;
    std::string name;
    // How `value` is meant: "percentage" makes it the rate in whole percent (18 is 18 %).
    std::string unit;
    std::int64_t value = 0;
    // ISO-8601 texts in UTC; absent when the row has no time.
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;

    static constexpr const char* kPercentageUnit = "percentage";

    // The rate in whole percent; none for a rate in any other unit, which carries no VAT.
    std::optional<std::int64_t> percent() const {
        return unit == kPercentageUnit ? std::optional<std::int64_t>(value) : std::nullopt;
    }
    bool operator==(const VatModel&) const = default;
};

}  // namespace brelo
