#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"

#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {
namespace {

Money cents(std::int64_t value) { return Money::fromInt(value); }

struct LinePricingCase {
    const char* name;
    DiscountEntity entity;
    std::int64_t quantity;
    std::int64_t unitPrice;
    std::int64_t discountedUnitPrice;
    std::int64_t discountedTotal;
    std::int64_t discountAmount;
    std::int64_t discountPercentage;
    std::int64_t undiscountedTotal;
    bool isFreeItem = false;
};

TEST(CalculateDiscountUseCaseTest, PricesALineUnderItsDiscount) {
    const LinePricingCase cases[] = {
        {"3 × 250 at 10 %", {.quantity = 3, .originalUnitPrice = cents(250), .discountPercentage = 10}, 3, 250, 225, 675, 25, 10, 750},
        // Subtotal 2998.5 → 2999; total 2549.15 → 2549; per kilogram 2549 × 1000 ÷ 1500 = 1699.33.
        {"1500 g at 1999 per kg, 15 %",
         {.quantity = 1500, .originalUnitPrice = cents(1999), .quantityDivisor = 1000, .discountPercentage = 15},
         1500, 1999, 1699, 2549, 300, 15, 2999},
        // The saving 500 is 125 % of the unit price.
        {"fixed 500 on 400", {.quantity = 1, .originalUnitPrice = cents(400), .discountAmount = cents(500)}, 1, 400, -100, -100, 500, 125, 400},
        {"refund −2 prices as 2", {.quantity = -2, .originalUnitPrice = cents(250), .discountPercentage = 10}, -2, 250, 225, 450, 25, 10, 500},
        // 29 × 100 ÷ 100 in integers; 0.29 × 100 in floating point truncates to 28.
        {"percentage of a per-unit saving", {.quantity = 1, .originalUnitPrice = cents(100), .discountAmount = cents(29)}, 1, 100, 71, 71, 29, 29, 100},
        {"unit price replaces the original", {.quantity = 2, .originalUnitPrice = cents(900), .unitPrice = cents(500), .discountAmount = cents(100)},
         2, 500, 450, 900, 100, 10, 1000},
        {"above 100 % takes the whole line", {.quantity = 2, .originalUnitPrice = cents(300), .discountPercentage = 150}, 2, 300, 0, 0, 300, 150, 600},
        {"no discount", {.quantity = 2, .originalUnitPrice = cents(300)}, 2, 300, 300, 600, 0, 0, 600},
        {"no quantity", {.quantity = 0, .originalUnitPrice = cents(300), .discountPercentage = 10}, 0, 300, 300, 0, 0, 0, 0},
        {"free gift 2 × 450",
         {.quantity = 2, .originalUnitPrice = cents(450), .isFreeItemDiscountType = true, .freeItemDiscountId = 7},
         2, 0, 0, 0, 0, 0, 900, true},
        {"price 0", {.quantity = 2, .originalUnitPrice = cents(0), .discountPercentage = 10}, 2, 0, 0, 0, 0, 0, 0},
    };
    const CalculateDiscountUseCase calculate;
    for (const auto& c : cases) {
        const auto result = calculate.call(c.entity);
        EXPECT_EQ(result.quantity, c.quantity) << c.name;
        EXPECT_EQ(result.quantityDivisor, c.entity.quantityDivisor) << c.name;
        EXPECT_EQ(result.originalUnitPrice, c.entity.originalUnitPrice) << c.name;
        EXPECT_EQ(result.unitPrice, cents(c.unitPrice)) << c.name;
        EXPECT_EQ(result.discountedUnitPrice, cents(c.discountedUnitPrice)) << c.name;
        EXPECT_EQ(result.discountedTotalPrice, cents(c.discountedTotal)) << c.name;
        EXPECT_EQ(result.discountAmount, cents(c.discountAmount)) << c.name;
        EXPECT_EQ(result.discountPercentage, c.discountPercentage) << c.name;
        EXPECT_EQ(result.unDiscountedTotalPrice(), cents(c.undiscountedTotal)) << c.name;
        EXPECT_EQ(result.isFreeItemDiscountType, c.isFreeItem) << c.name;
        EXPECT_EQ(result.discountEntity, c.entity) << c.name;
    }
}

TEST(CalculateDiscountUseCaseTest, DerivedFlagsOfThePricedLine) {
    const CalculateDiscountUseCase calculate;
    const auto exceeding = calculate.call({.quantity = 1, .originalUnitPrice = cents(400), .discountAmount = cents(500)});
    EXPECT_TRUE(exceeding.fixedDiscountExceedsTotal());
    EXPECT_TRUE(exceeding.lowersPrice());  // |−100| < |400|
    const auto fitting = calculate.call({.quantity = 1, .originalUnitPrice = cents(400), .discountAmount = cents(300)});
    EXPECT_FALSE(fitting.fixedDiscountExceedsTotal());
    EXPECT_TRUE(fitting.lowersPrice());
    const auto plain = calculate.call({.quantity = 1, .originalUnitPrice = cents(400)});
    EXPECT_FALSE(plain.lowersPrice());
    // A percentage that leaves a negative total cannot happen; only fixed amounts are flagged.
    const auto percentage = calculate.call({.quantity = -1, .originalUnitPrice = cents(400), .discountPercentage = 10});
    EXPECT_FALSE(percentage.fixedDiscountExceedsTotal());
    EXPECT_TRUE(percentage.lowersPrice());

    const auto byMeasure = calculate.call({.quantity = 2500, .originalUnitPrice = cents(100), .quantityDivisor = 1000});
    EXPECT_TRUE(byMeasure.exceedsMaxQuantity(2));
    EXPECT_FALSE(byMeasure.exceedsMaxQuantity(3));
    const auto refund = calculate.call({.quantity = -3, .originalUnitPrice = cents(100)});
    EXPECT_TRUE(refund.exceedsMaxQuantity(2));
}

TEST(CalculateDiscountUseCaseTest, AppliedDiscountStoredOnTheLine) {
    const CalculateDiscountUseCase calculate;
    const auto percentage = calculate.call({.quantity = 3, .originalUnitPrice = cents(250), .discountPercentage = 10});
    const auto model = percentage.mapToAppliedDiscount();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->discountType, DiscountTypeEnum::percentage);
    EXPECT_EQ(model->amount, 10);
    EXPECT_EQ(model->discountId, std::nullopt);
    EXPECT_EQ(model->discountPrecision, std::nullopt);
    EXPECT_TRUE(percentage.hasTypedDiscount());

    const auto fixed = calculate.call({.quantity = 2, .originalUnitPrice = cents(250), .discountAmount = cents(120)});
    ASSERT_TRUE(fixed.mapToAppliedDiscount());
    EXPECT_EQ(fixed.mapToAppliedDiscount()->discountType, DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(fixed.mapToAppliedDiscount()->amount, 120);  // the whole-line amount, not per unit

    const auto zeroFixed = calculate.call({.quantity = 2, .originalUnitPrice = cents(250), .discountAmount = cents(0)});
    EXPECT_EQ(zeroFixed.mapToAppliedDiscount(), std::nullopt);
    EXPECT_FALSE(zeroFixed.hasTypedDiscount());

    const auto gift = calculate.call({.quantity = 2, .originalUnitPrice = cents(450), .isFreeItemDiscountType = true, .freeItemDiscountId = 7});
    const auto giftModel = gift.mapToAppliedDiscount();
    ASSERT_TRUE(giftModel);
    EXPECT_EQ(giftModel->discountType, DiscountTypeEnum::freeItems);
    EXPECT_EQ(giftModel->amount, 0);
    EXPECT_EQ(giftModel->discountId, 7);
    EXPECT_FALSE(gift.hasTypedDiscount());

    // Both an amount and a percentage: a fixed amount everywhere.
    const auto both = calculate.call({.quantity = 2, .originalUnitPrice = cents(250), .discountAmount = cents(100), .discountPercentage = 50});
    EXPECT_EQ(both.discountType(), DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(both.discountedTotalPrice, cents(400));
    EXPECT_EQ(both.mapToAppliedDiscount()->discountType, DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(both.mapToAppliedDiscount()->amount, 100);
}

TEST(DiscountEntityTest, DerivedTypeAndCaseDiscountType) {
    struct TypeCase {
        const char* name;
        DiscountEntity entity;
        std::optional<DiscountTypeEnum> type;
        std::string action;
    };
    const TypeCase cases[] = {
        {"amount and percentage", {.discountAmount = cents(1), .discountPercentage = 5, .isFreeItemDiscountType = true},
         DiscountTypeEnum::fixedAmount, "fixed"},
        {"percentage", {.discountPercentage = 5, .isFreeItemDiscountType = true}, DiscountTypeEnum::percentage, "percentage"},
        {"free gift", {.isFreeItemDiscountType = true}, DiscountTypeEnum::freeItems, "free"},
        {"nothing", {}, std::nullopt, "fallback"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entity.discountType(), c.type) << c.name;
        const std::string action = c.entity.caseDiscountType([] { return std::string("percentage"); }, [] { return std::string("fixed"); },
                                                             [] { return std::string("free"); }, [] { return std::string("fallback"); });
        EXPECT_EQ(action, c.action) << c.name;
    }
}

TEST(DiscountEntityTest, SubtotalAndComputedUnitPrice) {
    const DiscountEntity refund{.quantity = -3, .originalUnitPrice = cents(900), .unitPrice = cents(200)};
    EXPECT_EQ(refund.computedUnitPrice(), cents(200));
    EXPECT_EQ(refund.subtotal(), cents(600));
    const DiscountEntity byMeasure{.quantity = 1500, .originalUnitPrice = cents(333), .quantityDivisor = 1000};
    EXPECT_EQ(byMeasure.subtotal(), cents(500));  // 499.5
    EXPECT_EQ(byMeasure.subtotalOf(cents(1000)), cents(1500));
    const DiscountEntity gift{.quantity = 2, .originalUnitPrice = cents(450), .unitPrice = cents(450), .isFreeItemDiscountType = true};
    EXPECT_EQ(gift.computedUnitPrice(), cents(0));
    EXPECT_EQ(gift.subtotal(), cents(0));
}

TEST(DiscountEntityTest, CopyKeepsOrClearsFields) {
    const DiscountEntity entity{.quantity = 2, .originalUnitPrice = cents(450), .unitPrice = cents(400), .discountAmount = cents(50),
                                .isFreeItemDiscountType = true, .freeItemDiscountId = 9};
    const auto kept = entity.copyWith({.quantity = 5});
    EXPECT_EQ(kept.quantity, 5);
    EXPECT_EQ(kept.unitPrice, cents(400));
    EXPECT_EQ(kept.discountAmount, cents(50));
    EXPECT_TRUE(kept.isFreeItemDiscountType);
    EXPECT_EQ(kept.freeItemDiscountId, 9);

    const auto cleared = entity.copyWith({.unitPrice = std::optional<Money>{}, .discountPercentage = std::optional<std::int64_t>{10}});
    EXPECT_EQ(cleared.unitPrice, std::nullopt);
    EXPECT_EQ(cleared.discountAmount, cents(50));
    EXPECT_EQ(cleared.discountPercentage, 10);
    EXPECT_EQ(cleared.quantity, 2);
}

TEST(DiscountEntityTest, BuiltFromATypeAndAmountOrFromALinesColumns) {
    struct FactoryCase {
        const char* name;
        std::optional<DiscountTypeEnum> type;
        std::optional<std::int64_t> amount;
        std::optional<Money> discountAmount;
        std::optional<std::int64_t> discountPercentage;
    };
    const FactoryCase cases[] = {
        {"fixed amount", DiscountTypeEnum::fixedAmount, 250, cents(250), std::nullopt},
        {"percentage", DiscountTypeEnum::percentage, 15, std::nullopt, 15},
        {"fixed amount without amount", DiscountTypeEnum::fixedAmount, std::nullopt, std::nullopt, std::nullopt},
        {"free items", DiscountTypeEnum::freeItems, 10000, std::nullopt, std::nullopt},
        {"no type", std::nullopt, 5, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto built = DiscountEntity::fromDiscountTypeAndAmount(c.type, c.amount, cents(900), 3, cents(800), 1000);
        const DiscountEntity expected{.quantity = 3, .originalUnitPrice = cents(900), .quantityDivisor = 1000, .unitPrice = cents(800),
                                      .discountAmount = c.discountAmount, .discountPercentage = c.discountPercentage};
        EXPECT_EQ(built, expected) << c.name;
        order_storage::AppliedDiscountModel model;
        model.discountType = c.type;
        model.amount = c.amount;
        EXPECT_EQ(DiscountEntity::fromAppliedDiscountModel(model, cents(900), 3, cents(800), 1000), expected) << c.name;
    }
    const DiscountEntity none{.quantity = 3, .originalUnitPrice = cents(900)};
    EXPECT_EQ(DiscountEntity::fromAppliedDiscountModel(std::nullopt, cents(900), 3), none);
}

TEST(DiscountAttributionTest, FromAnApplicationRow) {
    db::DiscountApplication row;
    row.id = "app-1";
    row.issuedByUserId = "u-1";
    row.approvedByUserId = "u-2";
    EXPECT_EQ(DiscountAttribution::of(row), (DiscountAttribution{"u-1", "u-2"}));
    row.approvedByUserId.reset();
    EXPECT_EQ(DiscountAttribution::of(row), (DiscountAttribution{"u-1", std::nullopt}));
    row.approvedByUserId = "u-2";
    row.issuedByUserId.reset();
    EXPECT_EQ(DiscountAttribution::of(row), std::nullopt);
    row.issuedByUserId = "";
    EXPECT_EQ(DiscountAttribution::of(row), std::nullopt);
    EXPECT_EQ(DiscountAttribution::of(std::nullopt), std::nullopt);
}

TEST(DiscountTypeJsonConverterTest, WritesTheTextCodes) {
    EXPECT_EQ(DiscountTypeJsonConverter::toJson(std::nullopt), nullptr);
    EXPECT_EQ(DiscountTypeJsonConverter::toJson(DiscountTypeEnum::percentage), "PERCENTAGE");
    EXPECT_EQ(DiscountTypeJsonConverter::toJson(DiscountTypeEnum::fixedAmount), "FIXED_AMOUNT");
    EXPECT_EQ(DiscountTypeJsonConverter::toJson(DiscountTypeEnum::freeItems), "FREE_ITEMS");
    EXPECT_EQ(DiscountTypeJsonConverter::toJson(DiscountTypeEnum::buyXGetY), "BUY_X_GET_Y");
}

}  // namespace
}  // namespace brelo::ordering
