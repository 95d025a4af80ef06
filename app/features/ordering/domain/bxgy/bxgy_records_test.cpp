#include "app/features/ordering/domain/bxgy/bxgy_records.h"
#include "app/features/ordering/domain/bxgy/bxgy_rule_input.h"
#include "app/features/ordering/test_support/bxgy_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

using ::testing::StartsWith;

BxgyRuleInputDto recordsRule() {
    BxgyRuleInputDto rule;
    rule.discountId = 3;
    rule.buyQuantity = 2;
    rule.requisites = {{.type = "variant", .id = "1"}, {.type = "product", .id = "9"}};
    rule.entitledItems = {{.type = "variant", .id = "1", .quantity = 1}};
    rule.excludedVariantIds = {"7", "5"};
    return rule;
}

TEST(BxgyRecords, UnitsOfOneLineDifferByTheirIndex) {
    const BxgyCartUnitDto first{.orderableRowId = "line", .unitPrice = 900, .unitIndexInOrderable = 0,
                                .orderableTypeValue = "variant", .orderableItemId = "5", .listPrice = 1000};
    auto second = first;
    second.unitIndexInOrderable = 1;
    EXPECT_NE(first, second);
    EXPECT_NE(first.hash(), second.hash());
    EXPECT_THAT(first.toString(), StartsWith("BxgyCartUnitDto(orderableRowId: line, unitPrice: 900, unitIndexInOrderable: 0"));
}

TEST(BxgyRecords, RequisiteOrderCountsExcludedVariantOrderDoesNot) {
    const auto rule = recordsRule();
    auto swapped = rule;
    std::swap(swapped.requisites[0], swapped.requisites[1]);
    EXPECT_NE(rule, swapped);

    auto reordered = recordsRule();
    reordered.excludedVariantIds = {"5", "7"};
    EXPECT_EQ(rule, reordered);
    EXPECT_EQ(rule.hash(), reordered.hash());
    EXPECT_THAT(rule.toString(), StartsWith("BxgyRuleInputDto(discountId: 3, buyQuantity: 2, rewardType: BxgyRewardTypeEnum.free"));
    EXPECT_THAT(rule.toString(), ::testing::EndsWith("excludedVariantIds: {5, 7})"));
}

TEST(BxgyRecords, GrossSavingAddsUpTheRewards) {
    BxgyApplicationResultDto result;
    result.discountedRewards = {{.sourceOrderableRowId = "a", .quantity = 1, .totalDiscount = 300},
                                {.sourceOrderableRowId = "b", .quantity = 2, .totalDiscount = 150}};
    EXPECT_EQ(result.grossSaving(), 450);
}

}  // namespace
}  // namespace brelo::ordering
