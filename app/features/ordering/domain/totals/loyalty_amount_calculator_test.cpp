// The loyalty a sale earns: block discounts, non-earning price lists and deductible payments.

#include "app/features/ordering/domain/totals/loyalty_amount_calculator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using pricing_storage::DiscountModel;

DiscountModel loyaltyBlock(std::int64_t cap, std::optional<std::int64_t> earns) {
    DiscountModel discount;
    discount.applyOnBlocks = 1;
    discount.maximumAmount = cap;
    discount.generateLoyalty = earns;
    return discount;
}

DiscountModel plainDiscount() {
    DiscountModel discount;
    discount.applyOnBlocks = 0;
    discount.generateLoyalty = 0;
    discount.maximumAmount = 999;
    return discount;
}

struct LoyaltyCase {
    std::string name;
    std::int64_t total;
    std::vector<DiscountModel> discounts;
    std::int64_t nonEarning;
    std::int64_t base;
    DeductibleRatio ratio;
    std::int64_t expected;
};

TEST(LoyaltyAmountCalculator, EarnsOnWhatTheCustomerReallySpends) {
    const std::vector<LoyaltyCase> cases = {
        {"lines alone", 1000, {}, 0, 1000, {}, 1000},
        {"a refund sale earns nothing", -500, {}, 0, -500, {}, 0},
        {"deductibles of 300", 700, {}, 0, 1000, {300, 1000}, 700},
        {"deductibles of the whole sale", 0, {}, 0, 1000, {1000, 1000}, 0},
        {"exact fraction: 1017 of 1200 kept 200/1200 → 169.5 → 170", 200, {}, 0, 1017, {1000, 1200}, 170},
        {"other discounts leave the spend", 1000, {plainDiscount()}, 0, 1000, {}, 1000},
        {"300 not earning then 500 earning", 1000, {loyaltyBlock(300, 0), loyaltyBlock(500, 1)}, 0, 1000, {}, 500},
        {"every block earns", 1000, {loyaltyBlock(300, 1), loyaltyBlock(200, 1)}, 0, 1000, {}, 1000},
        {"no block earns", 1000, {plainDiscount(), loyaltyBlock(300, 0), loyaltyBlock(200, std::nullopt)}, 0, 1000, {}, 0},
        // The earning block that takes the rest of the spend leaves nothing for the next one:
        // 1000, not 1000 + 200.
        {"1500 and 200 earning, 100 not, over 1000", 1000,
         {loyaltyBlock(1500, 1), loyaltyBlock(200, 1), loyaltyBlock(100, 0)}, 0, 1000, {}, 1000},
        // A block whose flag is absent earns in the walk.
        {"absent flag earns in the walk", 1000, {loyaltyBlock(400, 0), loyaltyBlock(250, std::nullopt), loyaltyBlock(100, 1)},
         0, 1000, {}, 350},
        // A non-earning block that takes more than is left does not take back what was earned.
        {"300 earned before a non-earning block beyond the spend", 1000,
         {loyaltyBlock(300, 1), loyaltyBlock(1000, 0), loyaltyBlock(200, 1)}, 0, 1000, {}, 300},
        {"non-earning 400 of 1000", 1000, {}, 400, 1000, {}, 600},
        {"non-earning 400 of 1000 with 500 deductible", 500, {}, 400, 1000, {500, 1000}, 300},
        {"everything non-earning", 1000, {}, 1000, 1000, {}, 0},
        {"non-earning lines and a block that earns nothing of the rest", 1000, {loyaltyBlock(600, 0), loyaltyBlock(50, 1)},
         400, 1000, {}, 0},
        {"non-earning lines and blocks scale the earning part", 500, {loyaltyBlock(200, 0), loyaltyBlock(300, 1)}, 400,
         1000, {500, 1000}, 150},
    };
    const LoyaltyAmountCalculator calculator;
    for (const auto& c : cases) {
        EXPECT_EQ(calculator.calculate(c.total, c.discounts, c.nonEarning, c.base, c.ratio), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace brelo::ordering
