#include "app/features/ordering/domain/models/line_discount_breakdown_builder.h"

#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;

LineAllocationShare breakdownShare(const char* id, std::int64_t amount, DiscountTypeEnum type, DiscountTargetSelectionEnum target,
                          std::optional<std::int64_t> createdAt = std::nullopt) {
    return LineAllocationShare{.id = id, .amount = amount, .createdAt = createdAt, .valueType = type, .targetSelection = target};
}

struct LineBreakdownCase {
    const char* name;
    order_storage::OrderableModel line;
    std::vector<LineAllocationShare> allocations;
    std::optional<LineDiscountBreakdownDto> expected;
};

order_storage::OrderableModel breakdownLineRow(std::int64_t unitPrice, std::int64_t quantity) {
    order_storage::OrderableModel row;
    row.id = "line-1";
    row.unitPrice = unitPrice;
    row.quantity = quantity;
    return row;
}

TEST(LineDiscountBreakdownBuilderTest, SplitsOrderLevelAndManualDiscounts) {
    constexpr auto all = DiscountTargetSelectionEnum::all;
    constexpr auto explicitly = DiscountTargetSelectionEnum::explicit_;
    auto bxgy = breakdownLineRow(500, 2);
    bxgy.discountType = DiscountTypeEnum::buyXGetY;
    bxgy.totalAmount = 700;
    auto stored = breakdownLineRow(500, 2);
    stored.undiscountedTotal = 1200;
    auto noPrice = breakdownLineRow(0, 2);
    noPrice.unitPrice.reset();
    noPrice.originalUnitPrice = 400;
    const std::vector<LineBreakdownCase> cases = {
        {"order share 100 and a 10 % line discount allocated 100", breakdownLineRow(500, 2),
         {breakdownShare("o", 100, DiscountTypeEnum::percentage, all), breakdownShare("m", 100, DiscountTypeEnum::percentage, explicitly)},
         LineDiscountBreakdownDto{.orderLevelMinor = 100, .manualTotalAmount = 900, .manualDiscountAmount = 10,
                                  .manualValueType = DiscountTypeEnum::percentage}},
        {"order share 100 and a fixed line discount of 150", breakdownLineRow(500, 2),
         {breakdownShare("o", 100, DiscountTypeEnum::fixedAmount, all), breakdownShare("m", 150, DiscountTypeEnum::fixedAmount, explicitly)},
         LineDiscountBreakdownDto{.orderLevelMinor = 100, .manualTotalAmount = 850, .manualDiscountAmount = 150,
                                  .manualValueType = DiscountTypeEnum::fixedAmount}},
        {"buy-X-get-Y line of total 700 with an order share of 50", bxgy,
         {breakdownShare("o", 50, DiscountTypeEnum::percentage, all)},
         LineDiscountBreakdownDto{.orderLevelMinor = 50, .manualTotalAmount = 750}},
        {"a line discount without an order-level share has no breakdown", breakdownLineRow(500, 2),
         {breakdownShare("m", 100, DiscountTypeEnum::percentage, explicitly)}, std::nullopt},
        {"buy-X-get-Y and free-item allocations play no part", breakdownLineRow(500, 2),
         {breakdownShare("b", 100, DiscountTypeEnum::buyXGetY, all), breakdownShare("f", 100, DiscountTypeEnum::freeItems, all)}, std::nullopt},
        {"a stored undiscounted total is used as it is", stored, {breakdownShare("o", 30, DiscountTypeEnum::fixedAmount, all)},
         LineDiscountBreakdownDto{.orderLevelMinor = 30, .manualTotalAmount = 1200}},
        {"no unit price falls back to the original unit price", noPrice, {breakdownShare("o", 30, DiscountTypeEnum::fixedAmount, all)},
         LineDiscountBreakdownDto{.orderLevelMinor = 30, .manualTotalAmount = 800}},
        {"two line discounts add up and the newest decides the kind", breakdownLineRow(500, 2),
         {breakdownShare("o", 10, DiscountTypeEnum::percentage, all),
          breakdownShare("older", 100, DiscountTypeEnum::percentage, explicitly, 2),
          breakdownShare("newer", 50, DiscountTypeEnum::fixedAmount, DiscountTargetSelectionEnum::entitled, 3)},
         LineDiscountBreakdownDto{.orderLevelMinor = 10, .manualTotalAmount = 850, .manualDiscountAmount = 150,
                                  .manualValueType = DiscountTypeEnum::fixedAmount}},
        {"with equal times the larger id as text decides", breakdownLineRow(500, 2),
         {breakdownShare("o", 10, DiscountTypeEnum::percentage, all), breakdownShare("b", 100, DiscountTypeEnum::percentage, explicitly, 5),
          breakdownShare("a", 50, DiscountTypeEnum::fixedAmount, explicitly, 5)},
         LineDiscountBreakdownDto{.orderLevelMinor = 10, .manualTotalAmount = 850, .manualDiscountAmount = 15,
                                  .manualValueType = DiscountTypeEnum::percentage}},
    };
    const LineDiscountBreakdownBuilder builder(std::make_shared<OrderableQuantityScale>(nullptr));
    for (const auto& c : cases) EXPECT_EQ(builder.build(c.allocations, c.line), c.expected) << c.name;
}

TEST(LineDiscountBreakdownDtoTest, JsonDefaultsAndKinds) {
    const LineDiscountBreakdownDto full{.orderLevelMinor = 100, .manualTotalAmount = 900, .manualDiscountAmount = 10,
                                        .manualValueType = DiscountTypeEnum::percentage};
    EXPECT_EQ(full.toJson().dump(),
              R"({"orderLevelMinor":100,"manualTotalAmount":900,"manualDiscountAmount":10,"manualValueType":"percentage"})");
    EXPECT_EQ(LineDiscountBreakdownDto::fromJson(full.toJson()), full);
    const auto sparse = LineDiscountBreakdownDto::fromJson(nlohmann::ordered_json{{"manualValueType", nullptr}});
    EXPECT_EQ(sparse, LineDiscountBreakdownDto{});
    EXPECT_THROW(LineDiscountBreakdownDto::fromJson(nlohmann::ordered_json{{"manualValueType", "PERCENTAGE"}}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace brelo::ordering
