#include "app/features/ordering/domain/bxgy/bxgy_line_views.h"

#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::IsEmpty;
using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;
using Record = BxgyLineViews::Record;

OrderableModel viewLine(const std::string& id, std::int64_t quantity, const std::function<void(OrderableModel&)>& change = {}) {
    OrderableModel line;
    line.id = id;
    line.orderId = "order-1";
    line.orderableType = db::OrderableTypeEnum::variant;
    line.orderableId = "5";
    line.quantity = quantity;
    line.unitPrice = 1000;
    line.originalUnitPrice = 1000;
    if (change) change(line);
    return line;
}

Record viewRecord(const std::string& line, std::int64_t amount, DiscountTypeEnum valueType, DiscountTargetSelectionEnum target,
                  std::optional<std::int64_t> value = std::nullopt, std::optional<std::int64_t> createdAt = std::nullopt) {
    Record record;
    record.allocation.id = line + "-" + std::to_string(amount);
    record.allocation.discountApplicationId = "app";
    record.allocation.allocatableType = "orderable";
    record.allocation.allocatableId = line;
    record.allocation.amount = amount;
    record.allocation.createdAt = createdAt;
    record.valueType = valueType;
    record.targetSelection = target;
    record.value = value;
    return record;
}
Record lineRecord(const std::string& line, std::int64_t amount, DiscountTypeEnum type, std::optional<std::int64_t> value = std::nullopt,
                  std::optional<std::int64_t> createdAt = std::nullopt) {
    return viewRecord(line, amount, type, DiscountTargetSelectionEnum::explicit_, value, createdAt);
}
Record orderRecord(const std::string& line, std::int64_t amount) {
    return viewRecord(line, amount, DiscountTypeEnum::percentage, DiscountTargetSelectionEnum::all);
}

class BxgyLineViewsTest : public ::testing::Test {
protected:
    OrderableQuantityScale scale{nullptr};

    std::map<std::string, OrderableModel> lineOnly(const std::vector<OrderableModel>& lines, const std::vector<Record>& records) const {
        return BxgyLineViews::lineDiscountOnly(lines, BxgyLineViews::groupByLine(records), scale);
    }
    std::map<std::string, BxgyOrderSavingDto> savings(const std::vector<OrderableModel>& lines,
                                                      const std::vector<Record>& records) const {
        return BxgyLineViews::orderDiscountsOnOfferRows(lines, BxgyLineViews::groupByLine(records), scale);
    }
};

TEST_F(BxgyLineViewsTest, ALineDiscountWithAnOrderShareIsSeenWithoutTheShare) {
    // 2 × 1000, 10 % off the line (200) and 50 of an order discount; the columns show both.
    const auto line = viewLine("l", 2, [](OrderableModel& l) {
        l.discountType = DiscountTypeEnum::percentage;
        l.discountAmount = 13;
        l.discountTotal = 250;
        l.discountedUnitPrice = 875;
        l.totalAmount = 1750;
        l.undiscountedTotal = 2000;
        l.vatAmount = 99;
    });
    const std::vector<Record> records = {lineRecord("l", 200, DiscountTypeEnum::percentage, 1000), orderRecord("l", 50)};

    const auto views = lineOnly({line}, records);
    ASSERT_EQ(views.size(), 1u);
    const auto& view = views.at("l");
    EXPECT_EQ(view.discountTotal, 200);
    EXPECT_EQ(view.totalAmount, 1800);
    EXPECT_EQ(view.discountAmount, 10);
    EXPECT_EQ(view.discountedUnitPrice, 900);
    EXPECT_EQ(view.undiscountedTotal, 2000);
    EXPECT_EQ(view.discountType, DiscountTypeEnum::percentage);
    EXPECT_EQ(view.vatAmount, 99) << "every other field is the line's own";

    EXPECT_EQ(savings({line}, records), (std::map<std::string, BxgyOrderSavingDto>{{"l", {900, 50}}}));
}

TEST_F(BxgyLineViewsTest, AnOrderShareWithoutLineDiscountsLeavesTheLineUndiscounted) {
    const auto line = viewLine("l", 3, [](OrderableModel& l) {
        l.discountType = DiscountTypeEnum::percentage;
        l.discountTotal = 300;
    });
    const auto view = lineOnly({line}, {orderRecord("l", 300)}).at("l");
    EXPECT_FALSE(view.discountType);
    EXPECT_FALSE(view.discountAmount);
    EXPECT_EQ(view.discountTotal, 0);
    EXPECT_EQ(view.discountedUnitPrice, 1000);
    EXPECT_EQ(view.totalAmount, 3000);
    EXPECT_EQ(view.undiscountedTotal, 3000);
    EXPECT_EQ(savings({line}, {orderRecord("l", 300)}).at("l"), (BxgyOrderSavingDto{1000, 300}));
}

TEST_F(BxgyLineViewsTest, ALatestFixedDiscountShowsTheAmountAsEntered) {
    // Entered as 300, shown as 150 in the column, no order discount: only the amount changes.
    const auto line = viewLine("l", 2, [](OrderableModel& l) {
        l.discountType = DiscountTypeEnum::fixedAmount;
        l.discountAmount = 150;
        l.discountTotal = 300;
    });
    const std::vector<Record> records = {lineRecord("l", 100, DiscountTypeEnum::percentage, 500, 1),
                                         lineRecord("l", 300, DiscountTypeEnum::fixedAmount, 300, 2)};
    auto expected = line;
    expected.discountAmount = 300;
    EXPECT_EQ(lineOnly({line}, records), (std::map<std::string, OrderableModel>{{"l", expected}}));
    // The same records read newest first: the latest is still the fixed one.
    EXPECT_EQ(lineOnly({line}, {records[1], records[0]}).at("l").discountAmount, 300);
    // A column that already shows the entered amount needs no view, and no saving entry.
    auto matching = line;
    matching.discountAmount = 300;
    EXPECT_THAT(lineOnly({matching}, records), IsEmpty());
    EXPECT_THAT(savings({matching}, records), IsEmpty());
}

TEST_F(BxgyLineViewsTest, TheUnitPriceAfterLineDiscountsRoundsByTheLatestKind) {
    // 200 off 3 × 1000 with an order share: fixed gives 2800 ÷ 3 = 933; a percentage of the
    // same total gives 1000 − floor(66.67) = 934.
    const auto line = viewLine("l", 3);
    EXPECT_EQ(savings({line}, {lineRecord("l", 200, DiscountTypeEnum::fixedAmount, 200), orderRecord("l", 40)}).at("l"),
              (BxgyOrderSavingDto{933, 40}));
    EXPECT_EQ(savings({line}, {lineRecord("l", 200, DiscountTypeEnum::percentage, 667), orderRecord("l", 40)}).at("l"),
              (BxgyOrderSavingDto{934, 40}));
}

TEST_F(BxgyLineViewsTest, OfferRowsReportEveryPricedSavingAndHaveNoLineView) {
    const auto offer = viewLine("o", 1, [](OrderableModel& l) {
        l.discountType = DiscountTypeEnum::buyXGetY;
        l.discountId = 7;
    });
    const std::vector<Record> records = {orderRecord("o", 100),
                                         viewRecord("o", 500, DiscountTypeEnum::buyXGetY, DiscountTargetSelectionEnum::explicit_)};
    EXPECT_EQ(savings({offer}, records), (std::map<std::string, BxgyOrderSavingDto>{{"o", {0, 100}}}));
    EXPECT_THAT(lineOnly({offer}, records), IsEmpty());
}

TEST_F(BxgyLineViewsTest, LinesWithoutIdOrOrderOrLiveStateAreLeftOut) {
    const std::vector<Record> records = {orderRecord("l", 50)};
    auto noOrder = viewLine("l", 1);
    noOrder.orderId.reset();
    EXPECT_THAT(lineOnly({noOrder}, records), IsEmpty());
    EXPECT_THAT(savings({noOrder}, records), IsEmpty());
    auto gone = viewLine("l", 1, [](OrderableModel& l) { l.deletedAt = MarkedTime::utcAt(1); });
    EXPECT_THAT(lineOnly({gone}, records), IsEmpty());
    auto noId = viewLine("l", 1);
    noId.id.reset();
    EXPECT_THAT(lineOnly({noId}, records), IsEmpty());
    EXPECT_EQ(BxgyLineViews::lineDiscountOnlyOrderId({gone, viewLine("x", 1, [](OrderableModel& l) { l.orderId = "o-2"; })}),
              "o-2");
    // Records without a line are skipped when grouping.
    auto loose = orderRecord("l", 50);
    loose.allocation.allocatableId.reset();
    EXPECT_THAT(BxgyLineViews::groupByLine({loose}), IsEmpty());
}

TEST_F(BxgyLineViewsTest, LineDiscountsBeyondTheSubtotalAreClamped) {
    const auto line = viewLine("l", 1);
    const auto view = BxgyLineViews::withLineRecordsOnly(line, {lineRecord("l", 1500, DiscountTypeEnum::fixedAmount, 1500)}, scale);
    EXPECT_EQ(view.discountTotal, 1000);
    EXPECT_EQ(view.totalAmount, 0);
}

}  // namespace
}  // namespace brelo::ordering
