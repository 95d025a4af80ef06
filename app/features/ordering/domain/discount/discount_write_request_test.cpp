#include "app/features/ordering/domain/discount/discount_write_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace brelo::ordering {
namespace {

struct SummaryCase {
    const char* name;
    std::int64_t discountTotal, quantity, divisor, unitPrice;
    std::optional<db::DiscountTypeEnum> type;
    LineDiscountSummaryDto expected;
};

TEST(LineDiscountSummaryTest, ComputesTheLinesDiscountColumns) {
    using db::DiscountTypeEnum;
    const SummaryCase cases[] = {
        {"fixed 250 on 3 × 1000", 250, 3, 1, 1000, DiscountTypeEnum::fixedAmount,
         {.discountAmount = 250, .discountTotal = 250, .discountedUnitPrice = 917, .undiscountedTotal = 3000, .totalAmount = 2750}},
        {"the same as a percentage: 8.33 % → 8", 250, 3, 1, 1000, DiscountTypeEnum::percentage,
         {.discountAmount = 8, .discountTotal = 250, .discountedUnitPrice = 917, .undiscountedTotal = 3000, .totalAmount = 2750}},
        {"12.5 % rounds up to 13", 125, 1, 1, 1000, DiscountTypeEnum::percentage,
         {.discountAmount = 13, .discountTotal = 125, .discountedUnitPrice = 875, .undiscountedTotal = 1000, .totalAmount = 875}},
        {"by measure: 1500 at divisor 1000", 120, 1500, 1000, 800, DiscountTypeEnum::percentage,
         {.discountAmount = 10, .discountTotal = 120, .discountedUnitPrice = 720, .undiscountedTotal = 1200, .totalAmount = 1080}},
        {"quantity 0", 120, 0, 1, 800, DiscountTypeEnum::percentage,
         {.discountAmount = 0, .discountTotal = 120, .discountedUnitPrice = 800, .undiscountedTotal = 0, .totalAmount = -120}},
        {"no type shows the total", 100, 3, 1, 1000, std::nullopt,
         {.discountAmount = 100, .discountTotal = 100, .discountedUnitPrice = 967, .undiscountedTotal = 3000, .totalAmount = 2900}},
        // Per unit floor(2 × 1000 ÷ 3) = 666 (rounding would give 667).
        {"per-unit floors", 2, 3, 1000, 500, DiscountTypeEnum::fixedAmount,
         {.discountAmount = 2, .discountTotal = 2, .discountedUnitPrice = -166, .undiscountedTotal = 2, .totalAmount = 0}},
    };
    for (const auto& c : cases) {
        const auto got = LineDiscountSummaryDto::compute(c.discountTotal, c.quantity, c.divisor, c.unitPrice, c.type);
        EXPECT_EQ(got.discountAmount, c.expected.discountAmount) << c.name;
        EXPECT_EQ(got.discountTotal, c.expected.discountTotal) << c.name;
        EXPECT_EQ(got.discountedUnitPrice, c.expected.discountedUnitPrice) << c.name;
        EXPECT_EQ(got.undiscountedTotal, c.expected.undiscountedTotal) << c.name;
        EXPECT_EQ(got.totalAmount, c.expected.totalAmount) << c.name;
    }
}

DiscountWriteRequestDto writeRequestFixture() {
    return DiscountWriteRequestDto({
        .orderId = "o-1",
        .title = "Staff",
        .type = db::DiscountApplicationTypeEnum::manual,
        .valueType = db::DiscountTypeEnum::percentage,
        .value = 1000,
        .targetSelection = db::DiscountTargetSelectionEnum::explicit_,
        .allocationMethod = db::DiscountAllocationMethodEnum::one,
        .targets = {{"a", 100}, {"b", 50}},
        .discountId = std::nullopt,
        .code = std::nullopt,
        .description = std::nullopt,
        .salesChannel = "POS",
        .attribution = DiscountAttribution{"u-1", std::nullopt},
    });
}

TEST(DiscountWriteRequestTest, EqualityCopyAndTextForm) {
    const auto request = writeRequestFixture();
    EXPECT_EQ(request, writeRequestFixture());
    EXPECT_EQ(request.targetType, db::DiscountTargetTypeEnum::lineItem);
    EXPECT_EQ(request.currency, "EUR");

    // The same targets in another order make another request.
    const auto swapped = request.copyWith([](auto& f) { f.targets = {{"b", 50}, {"a", 100}}; });
    EXPECT_NE(swapped, request);

    const auto changed = request.copyWith([](auto& f) {
        f.value = 2000;
        f.title.reset();
    });
    EXPECT_EQ(changed.value(), 2000);
    EXPECT_EQ(changed.title(), std::nullopt);
    EXPECT_EQ(changed.targets(), request.targets());
    EXPECT_EQ(request.value(), 1000);  // the original is untouched
    EXPECT_EQ(request.title(), "Staff");

    EXPECT_EQ(request.toString(),
              "DiscountWriteRequestDto(orderId: o-1, title: Staff, type: DiscountApplicationTypeEnum.manual, "
              "valueType: DiscountTypeEnum.percentage, value: 1000, targetType: DiscountTargetTypeEnum.lineItem, "
              "targetSelection: DiscountTargetSelectionEnum.explicit, allocationMethod: DiscountAllocationMethodEnum.one, "
              "targets: [DiscountTargetUnitDto(orderableId: a, amount: 100), DiscountTargetUnitDto(orderableId: b, amount: 50)], "
              "currency: EUR, discountId: null, code: null, description: null, salesChannel: POS, "
              "attribution: DiscountAttribution(issuedByUserId: u-1, approvedByUserId: null))");
}

TEST(DiscountAllocationMismatchTest, TextForm) {
    EXPECT_EQ((DiscountAllocationMismatchDto{"ab12", 500, 450}).toString(), "ab12: discount_total 500, allocated 450");
}

}  // namespace
}  // namespace brelo::ordering
