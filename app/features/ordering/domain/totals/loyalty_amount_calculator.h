#pragma once

// The loyalty a sale earns on what the customer really spends: block discounts that earn no
// loyalty, lines from price lists that earn none and deductible payments reduce it.

#include "app/features/pricing_storage/domain/discount_model.h"

#include <cstdint>
#include <vector>

namespace brelo::ordering {

// The share of an amount that deductible payments cover, as the exact fraction part ÷ whole
// (whole > 0); none (0 ÷ 1) when nothing is covered.
struct DeductibleRatio {
    std::int64_t part = 0;
    std::int64_t whole = 1;

    bool isPositive() const { return whole > 0 && part > 0; }
    double value() const { return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0; }
    bool operator==(const DeductibleRatio&) const = default;
};

class LoyaltyAmountCalculator {
public:
    // `total`: the order's final total; `discounts`: its loyalty discounts in line order;
    // `nonEarningSpend`: the signed gross of lines from non-earning price lists; `base`: the
    // lines total plus the invoice charges; `ratio`: the share of the base deductible payments
    // cover. The result is in minor units, rounded half away from zero on exact fractions.
    std::int64_t calculate(std::int64_t total, const std::vector<pricing_storage::DiscountModel>& discounts,
                           std::int64_t nonEarningSpend, std::int64_t base, DeductibleRatio ratio) const;

private:
    static std::int64_t calculateRawLoyalty(const std::vector<pricing_storage::DiscountModel>& discounts,
                                            std::int64_t spend);
    static std::int64_t adjustForDeductibles(std::int64_t raw, std::int64_t total, DeductibleRatio ratio);
    static std::int64_t withNonEarningLines(std::int64_t total, const std::vector<pricing_storage::DiscountModel>& discounts,
                                            std::int64_t nonEarningSpend, std::int64_t base, DeductibleRatio ratio);
    static std::int64_t earningShare(std::int64_t amount, std::int64_t part, std::int64_t whole);
};

}  // namespace brelo::ordering
