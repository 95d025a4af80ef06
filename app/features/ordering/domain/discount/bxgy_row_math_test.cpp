#include "app/features/ordering/domain/discount/bxgy_row_math.h"

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace brelo::ordering {
namespace {

struct RowMathCase {
    std::int64_t discountTotal, quantity, unitPrice, discountedUnitPrice, discountAmount;
};

TEST(BxgyDiscountedRowMathTest, PerUnitFiguresOfARow) {
    const RowMathCase cases[] = {
        {100, 3, 500, 467, 33},    // (1500 − 100) ÷ 3 = 466.67
        {250, 2, 1000, 875, 125},
        {999, 0, 500, 500, 0},     // below one unit: the unit price whatever the discount
        {999, -2, 500, 500, 0},
        {1, 2, 500, 500, 0},       // 499.5 rounds up
        {3000, 2, 1000, -500, 1500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BxgyDiscountedRowMath::discountedUnitPrice(c.discountTotal, c.quantity, c.unitPrice), c.discountedUnitPrice)
            << c.discountTotal << " over " << c.quantity << " × " << c.unitPrice;
        EXPECT_EQ(BxgyDiscountedRowMath::discountAmount(c.discountTotal, c.quantity, c.unitPrice), c.discountAmount)
            << c.discountTotal << " over " << c.quantity << " × " << c.unitPrice;
    }
}

order_storage::OrderableModel splitLine(std::optional<std::int64_t> unitPrice, std::optional<std::int64_t> originalUnitPrice,
                                        std::optional<std::int64_t> discountedUnitPrice = std::nullopt) {
    order_storage::OrderableModel line;
    line.id = "line-1";
    line.unitPrice = unitPrice;
    line.originalUnitPrice = originalUnitPrice;
    line.discountedUnitPrice = discountedUnitPrice;
    return line;
}

struct BuyRowCase {
    const char* name;
    std::int64_t quantity, fixedAmount;
    order_storage::OrderableModel line;
    BxgyFixedLineDiscountSplit::BuyRowPrice expected;
};

TEST(BxgyFixedLineDiscountSplitTest, BuyRowPrice) {
    const BuyRowCase cases[] = {
        {"fixed amount above the units' worth", 2, 5000, splitLine(1000, 1000), {2000, 0, 0}},
        {"negative fixed amount", 2, -300, splitLine(1000, 1000), {0, 1000, 2000}},
        {"part of the units' worth", 3, 100, splitLine(500, 600), {100, 467, 1400}},
        {"original price when no unit price", 2, 300, splitLine(std::nullopt, 800), {300, 650, 1300}},
        {"no price at all", 2, 300, splitLine(std::nullopt, std::nullopt), {0, 0, 0}},
    };
    const CalculateDiscountUseCase calculate;
    for (const auto& c : cases) EXPECT_EQ(BxgyFixedLineDiscountSplit::buyRowPrice(calculate, c.quantity, c.fixedAmount, c.line), c.expected) << c.name;
}

TEST(BxgyFixedLineDiscountSplitTest, LeftoverShare) {
    struct LeftoverCase {
        const char* name;
        std::int64_t units;
        order_storage::OrderableModel line;
        std::int64_t expected;
    };
    const LeftoverCase cases[] = {
        {"two units discounted by 100", 2, splitLine(1000, 1200, 900), 200},
        {"no units", 0, splitLine(1000, 1200, 900), 0},
        {"no discounted price: the unit price", 2, splitLine(1000, 1200), 0},
        // The discounted price falls back to the unit price, never to the original price.
        {"original price only", 2, splitLine(std::nullopt, 1200), 2400},
    };
    for (const auto& c : cases) EXPECT_EQ(BxgyFixedLineDiscountSplit::leftoverShare(c.units, c.line), c.expected) << c.name;
}

}  // namespace
}  // namespace brelo::ordering
