// The pure rules of price-list limits: the counted-orders record, the units left, merge keys,
// the next price, the split planner and the notice.

#include "app/features/ordering/domain/price_list_limits/price_list_limit_planning.h"

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using order_storage::LimitedLineRow;
using order_storage::OrderableModel;
using pricing_storage::VariantPriceOption;

LimitCartLine planLine(std::string id, std::int64_t quantity, bool onList, bool fixed = false, bool takesUnits = true,
                       std::string key = "k") {
    return LimitCartLine{std::move(id), quantity, onList, std::move(key), takesUnits, fixed};
}

std::vector<std::string> planTexts(const std::vector<LimitSplitOp>& ops) {
    std::vector<std::string> texts;
    for (const auto& op : ops) texts.push_back(limitSplitOpText(op));
    return texts;
}

std::function<std::string()> planIds() {
    auto next = std::make_shared<int>(0);
    return [next] { return "N" + std::to_string(++*next); };
}

struct PlanCase {
    const char* name;
    std::int64_t remaining;
    bool mayMoveUp;
    std::vector<LimitCartLine> lines;
    std::vector<std::string> expected;
};

class LimitSplitPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LimitSplitPlanTest, PlansTheOperationsInTheirOrder) {
    const PlanCase& c = GetParam();
    const auto ops = planLimitSplit(c.remaining, c.lines, c.mayMoveUp, planIds());
    EXPECT_EQ(planTexts(ops), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitSplitPlanTest,
    ::testing::Values(
        PlanCase{"one unit down into the line at the next price", 3, true,
                 {planLine("A", 4, true), planLine("B", 2, false)},
                 {"LimitSplitOp.setQuantity(lineId: A, quantity: 3)", "LimitSplitOp.setQuantity(lineId: B, quantity: 3)"}},
        PlanCase{"three units up into the list line", 5, true,
                 {planLine("A", 2, true), planLine("B", 4, false)},
                 {"LimitSplitOp.setQuantity(lineId: A, quantity: 5)", "LimitSplitOp.setQuantity(lineId: B, quantity: 1)"}},
        PlanCase{"part move without a receiving line creates a copy", 2, false,
                 {planLine("A", 3, true)},
                 {"LimitSplitOp.setQuantity(lineId: A, quantity: 2)",
                  "LimitSplitOp.create(fromLineId: A, newLineId: N1, quantity: 1, toList: false)"}},
        PlanCase{"a fixed line larger than needed moves whole and the rest stays", 1, false,
                 {planLine("F", 3, true, true), planLine("N", 1, true)},
                 {"LimitSplitOp.reprice(lineId: F, toList: false)"}},
        PlanCase{"the last list line moves whole and the earlier one joins it", 1, false,
                 {planLine("A", 3, true), planLine("B", 3, true)},
                 {"LimitSplitOp.setQuantity(lineId: A, quantity: 1)", "LimitSplitOp.setQuantity(lineId: B, quantity: 5)",
                  "LimitSplitOp.reprice(lineId: B, toList: false)"}},
        PlanCase{"a negative remaining count plans as 0", -4, true,
                 {planLine("A", 2, true), planLine("B", 1, true)},
                 {"LimitSplitOp.setQuantity(lineId: B, quantity: 3)", "LimitSplitOp.reprice(lineId: B, toList: false)",
                  "LimitSplitOp.delete(lineId: A)"}},
        PlanCase{"nothing on the list and no moving up", 5, false, {planLine("A", 2, false)}, {}},
        PlanCase{"remaining covers the list and nothing is off it", 5, true, {planLine("A", 2, true)}, {}},
        PlanCase{"a line with a discount moved whole is repriced in place, never merged", 0, false,
                 {planLine("B", 2, false), planLine("D", 2, true, false, false)},
                 {"LimitSplitOp.reprice(lineId: D, toList: false)"}},
        PlanCase{"a fixed line moved whole is repriced in place, never merged", 0, false,
                 {planLine("B", 2, false), planLine("F", 2, true, true)},
                 {"LimitSplitOp.reprice(lineId: F, toList: false)"}},
        PlanCase{"a whole line that absorbs merges into the next-price line", 0, false,
                 {planLine("B", 2, false), planLine("A", 2, true)},
                 {"LimitSplitOp.setQuantity(lineId: B, quantity: 4)", "LimitSplitOp.delete(lineId: A)"}},
        PlanCase{"lines of other merge keys never merge", 0, false,
                 {planLine("B", 2, false, false, true, "x"), planLine("A", 2, true, false, true, "y")},
                 {"LimitSplitOp.reprice(lineId: A, toList: false)"}},
        PlanCase{"among fixed lines of equal quantity the later moves first", 2, false,
                 {planLine("F1", 2, true, true), planLine("F2", 2, true, true)},
                 {"LimitSplitOp.reprice(lineId: F2, toList: false)"}},
        PlanCase{"the smallest fixed line that covers the need moves", 9, false,
                 {planLine("F1", 5, true, true), planLine("F2", 3, true, true), planLine("F3", 4, true, true)},
                 {"LimitSplitOp.reprice(lineId: F2, toList: false)"}},
        PlanCase{"without a covering fixed line the largest moves first", 6, false,
                 {planLine("F1", 5, true, true), planLine("F2", 3, true, true), planLine("F3", 4, true, true)},
                 {"LimitSplitOp.reprice(lineId: F1, toList: false)", "LimitSplitOp.reprice(lineId: F2, toList: false)"}},
        PlanCase{"moving up skips a fixed line that does not fit whole", 3, true,
                 {planLine("A", 1, true), planLine("F", 4, false, true), planLine("B", 1, false)},
                 {"LimitSplitOp.setQuantity(lineId: A, quantity: 2)", "LimitSplitOp.delete(lineId: B)"}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return "Case" + std::to_string(info.index); });

TEST(LimitSplitPlanning, UnitsAfterTheOperationsCountOnlyListLines) {
    const std::vector<LimitCartLine> lines{planLine("A", 3, true), planLine("B", 3, true)};
    const auto ops = planLimitSplit(1, lines, false, planIds());
    EXPECT_EQ(limitListUnitsAfter(lines, ops), 1);
    const std::vector<LimitSplitOp> created{LimitSetQuantity{"A", 1}, LimitCreateLine{"A", "N", 4, true},
                                           LimitDelete{"B"}};
    EXPECT_EQ(limitListUnitsAfter(lines, created), 5);
}

TEST(LimitCountedOrders, DecodesEachKindOfValue) {
    struct Case {
        std::optional<std::string> text;
        std::map<std::string, std::int64_t> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {}},
        {"", {}},
        {"not json", {}},
        {"[1,2]", {}},
        {R"({"o1": 2, "o2": 2.6, "o3": "4", "o4": "4.5", "o5": null, "o6": -2.5})",
         {{"o1", 2}, {"o2", 3}, {"o3", 4}, {"o6", -3}}},
        {R"("{\"o1\": 5}")", {{"o1", 5}}},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeCountedOrders(c.text), c.expected) << c.text.value_or("<none>");
}

TEST(LimitRemainingUnits, FollowsTheWorkedExample) {
    const std::vector<LimitedLineRow> rows{LimitedLineRow{"s1", "earlier", 3, false, std::nullopt},
                                           LimitedLineRow{"r1", "refunding", 1, true, std::string("s1")}};
    EXPECT_EQ(remainingUnits({{"current", 2}}, "current", rows, 10, 6), 4);
}

TEST(LimitRemainingUnits, RefundsNeverGiveBackMoreThanTheLineStillHolds) {
    const std::vector<LimitedLineRow> rows{LimitedLineRow{"s1", "o1", 2, false, std::nullopt},
                                           LimitedLineRow{"r2", "o3", 2, true, std::string("s1")},
                                           LimitedLineRow{"r1", "o2", 1, true, std::string("s1")}};
    // r1 comes first by id and takes 1 of the 2; r2 may only take the 1 left.
    EXPECT_EQ(remainingUnits({}, "x", rows, 5, 0), 5);
    // A refund of a line that is not among the rows gives back its whole quantity.
    EXPECT_EQ(remainingUnits({}, "x", {LimitedLineRow{"r", "o", 3, true, std::string("gone")}}, 5, 4), 4);
    // A counted order's refund does not change `used`, but still uses up the line for later refunds.
    const std::vector<LimitedLineRow> counted{LimitedLineRow{"s1", "o1", 2, false, std::nullopt},
                                              LimitedLineRow{"r1", "o2", 2, true, std::string("s1")},
                                              LimitedLineRow{"r2", "o3", 2, true, std::string("s1")}};
    EXPECT_EQ(remainingUnits({{"o1", 2}, {"o2", 2}}, "x", counted, 5, 4), 1);
    EXPECT_EQ(remainingUnits({}, "x", {}, 3, 10), 0);
}

TEST(LimitMergeKey, JoinsDeviceNoteCompositionAndSortedChildren) {
    OrderableModel parent;
    parent.quantity = 2;
    parent.posDeviceId = 7;
    parent.notes = "no ice";
    OrderableModel variantChild;
    variantChild.orderableType = db::OrderableTypeEnum::variant;
    variantChild.orderableId = "44";
    variantChild.quantity = 5;
    OrderableModel addon;
    addon.orderableType = db::OrderableTypeEnum::addon;
    addon.orderableId = "9";
    addon.quantity = 2;
    addon.notes = "x";
    EXPECT_EQ(limitMergeKey(parent, {variantChild, addon}), "7|no ice||addon:9:x|variant:44:2:");
    parent.quantity = 0;
    EXPECT_EQ(limitMergeKey(parent, {variantChild}), "7|no ice||variant:44:");
    EXPECT_EQ(limitMergeKey(OrderableModel{}, {}), "||");
}

TEST(LimitNextPrice, PrefersAnotherAutomaticListThenTheBasePrice) {
    VariantPriceOption limited{.priceListId = "L", .price = 100};
    VariantPriceOption chip{.priceListId = "C", .price = 90, .isChipOnly = true};
    VariantPriceOption other{.priceListId = "O", .price = 120};
    VariantPriceOption base{.price = 150};
    EXPECT_EQ(nextPriceOption({limited, chip, base, other}, "L")->priceListId, std::optional<std::string>("O"));
    EXPECT_EQ(nextPriceOption({limited, chip, base}, "L")->price, 150);
    EXPECT_FALSE(nextPriceOption({limited, chip}, "L").has_value());
}

TEST(LimitSplitNotice, ReadsEachCase) {
    LimitSplit cola{"Cola", 2, 1, true, std::string("Members"), std::nullopt};
    LimitSplit water{"Water", 3, 0, false, std::nullopt, std::string("Staff")};
    struct Case {
        LimitSplitResult result;
        std::optional<RepriceNotice> expected;
    };
    const char* cleared = "The order discount was removed. Apply it again if it still applies.";
    const std::vector<Case> cases{
        {LimitSplitResult{}, std::nullopt},
        {LimitSplitResult{{cola, water}, false, true},
         RepriceNotice{"Cola: 2 at Members, 1 at the normal price.\nWater: 3 at the list price.", "Limit reached",
                       RepriceNoticeType::info}},
        {LimitSplitResult{{water}, false, true},
         RepriceNotice{"Water: 3 at the list price.", "Limit price applied", RepriceNoticeType::info}},
        {LimitSplitResult{{water}, true, true},
         RepriceNotice{std::string("Water: 3 at the list price.\n") + cleared, "Discount removed",
                       RepriceNoticeType::warning}},
        {LimitSplitResult{{water}, true, false}, RepriceNotice{cleared, "Discount removed", RepriceNoticeType::warning}},
        {LimitSplitResult{{cola}, false, false}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(limitSplitNotice(c.result), c.expected) << c.result.toString();
}

TEST(LimitSplitOps, TextFormsNameTheUnionAndCase) {
    EXPECT_EQ(limitSplitOpText(LimitReprice{"L1", false}), "LimitSplitOp.reprice(lineId: L1, toList: false)");
    EXPECT_EQ(limitSplitOpText(LimitDelete{"L2"}), "LimitSplitOp.delete(lineId: L2)");
    EXPECT_NE(limitSplitOpHash(LimitReprice{"L1", false}), limitSplitOpHash(LimitReprice{"L1", true}));
}

}  // namespace
}  // namespace brelo::ordering
