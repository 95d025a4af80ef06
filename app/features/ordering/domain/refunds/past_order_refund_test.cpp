// The refund arithmetic of a past order's line: shares of what was paid, what is left to
// refund, and the refund lines written for it.

#include "app/features/ordering/domain/refunds/past_order_refund.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using db::OrderableTypeEnum;

OrderableModel pastRefundSoldRow(const std::string& id, OrderableTypeEnum type, std::int64_t quantity, std::int64_t total,
                       std::int64_t vat, std::optional<std::string> parent = std::nullopt) {
    OrderableModel row;
    row.id = id;
    row.orderId = "past-1";
    row.parentOrderableId = std::move(parent);
    row.orderableType = type;
    row.orderableId = "42";
    row.quantity = quantity;
    row.totalAmount = total;
    row.undiscountedTotal = total;
    row.vatAmount = vat;
    row.unitPrice = quantity ? total / quantity : total;
    row.originalUnitPrice = 400;
    row.discountedUnitPrice = 390;
    row.productName = "Cola";
    row.vatId = 3;
    row.isProcessed = 1;
    row.notes = "no ice";
    row.discountType = db::DiscountTypeEnum::percentage;
    row.discountAmount = 10;
    row.course = 2;
    row.posDeviceId = 7;
    return row;
}

RefundablePastOrderLine pastRefundLine(OrderableModel line, std::vector<OrderableModel> children, std::int64_t taken,
                                   bool wholeLineOnly = false) {
    std::vector<std::string> names(children.size(), "Item");
    return RefundablePastOrderLine(std::move(line), std::move(children), taken, 0, wholeLineOnly, "Cola", std::nullopt,
                                   std::nullopt, names);
}

std::function<std::string()> pastRefundCountingIds() {
    auto next = std::make_shared<int>(0);
    return [next] { return "new-" + std::to_string(++*next); };
}

constexpr MarkedTime kPastRefundAddedAt = MarkedTime::localAt(1'800'000'000'000'000);

TEST(PastOrderRefundTest, SharesFollowTheRunningTotals) {
    const struct {
        std::int64_t taken, quantity, refund, amount, share;
    } cases[] = {
        {0, 3, 1, 1000, 333}, {1, 3, 1, 1000, 333}, {2, 3, 1, 1000, 334}, {1, 3, 2, 1000, 667},
        {0, 3, 3, 1000, 1000}, {0, 3, 1, 170, 56},  {1, 3, 2, 170, 114},  {0, 0, 1, 1000, 0},
        {0, 3, 0, 1000, 0},    {0, 3, -1, 1000, 0}, {0, 3, 1, 1, 0},      {0, 2, 1, -1001, -500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refundShare(c.taken, c.quantity, c.refund, c.amount), c.share)
            << c.taken << "/" << c.quantity << " +" << c.refund << " of " << c.amount;
    }
}

TEST(PastOrderRefundTest, UnitAmountsRoundHalvesAwayFromZero) {
    EXPECT_EQ(refundUnitAmount(667, 2), 334);
    EXPECT_EQ(refundUnitAmount(665, 2), 333);  // 332.5
    EXPECT_EQ(refundUnitAmount(-667, 2), -334);
    EXPECT_EQ(refundUnitAmount(333, 1), 333);
    EXPECT_EQ(refundUnitAmount(120, 0), 120);
}

TEST(PastOrderRefundTest, RefundableQuantityAndTotals) {
    const auto line = pastRefundSoldRow("l1", OrderableTypeEnum::variant, 3, 1000, 170);
    const auto addon = pastRefundSoldRow("a1", OrderableTypeEnum::addon, 3, 300, 0, "l1");
    EXPECT_EQ(pastRefundLine(line, {addon}, 0).refundableQuantity(), 3);
    EXPECT_EQ(pastRefundLine(line, {addon}, 1).refundableQuantity(), 2);
    EXPECT_EQ(pastRefundLine(line, {addon}, 5).refundableQuantity(), 0);
    EXPECT_FALSE(pastRefundLine(line, {addon}, 3).isRefundable());
    // Sold by weight: all of it, or nothing once anything is taken.
    const auto weighed = pastRefundSoldRow("w1", OrderableTypeEnum::variant, 350, 700, 0);
    EXPECT_EQ(pastRefundLine(weighed, {}, 0, true).refundableQuantity(), 350);
    EXPECT_EQ(pastRefundLine(weighed, {}, 1, true).refundableQuantity(), 0);

    const auto held = pastRefundLine(line, {addon}, 1);
    EXPECT_EQ(held.paidTotal(), 1300);
    EXPECT_EQ(held.refundTotalFor(1), 333 + 100);
    EXPECT_EQ(held.fullRefundTotal(), 667 + 200);
    EXPECT_EQ(pastRefundLine(line, {addon}, 0).fullRefundTotal(), 1300);
}

TEST(PastOrderRefundTest, OneUnitThenTheRestRefundExactlyWhatWasPaid) {
    const auto line = pastRefundSoldRow("l1", OrderableTypeEnum::variant, 3, 1000, 170);
    const auto first = buildPastOrderRefundRows(pastRefundLine(line, {}, 0), pastRefundCountingIds(), kPastRefundAddedAt, "sale-9", 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].totalAmount, 333);
    EXPECT_EQ(first[0].vatAmount, 56);
    EXPECT_EQ(first[0].unitPrice, 333);
    EXPECT_EQ(first[0].originalUnitPrice, 333);
    EXPECT_EQ(first[0].discountedUnitPrice, 333);

    const auto rest = buildPastOrderRefundRows(pastRefundLine(line, {}, 1), pastRefundCountingIds(), kPastRefundAddedAt, "sale-9", 2);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].totalAmount, 667);
    EXPECT_EQ(rest[0].undiscountedTotal, 667);
    EXPECT_EQ(rest[0].vatAmount, 114);
    EXPECT_EQ(rest[0].unitPrice, 334);
    EXPECT_EQ(rest[0].quantity, 2);
}

TEST(PastOrderRefundTest, ARefundLineLinksToItsSourceAndDropsWhatBelongedToTheSale) {
    const auto line = pastRefundSoldRow("l1", OrderableTypeEnum::variant, 3, 1000, 170);
    const auto rows = buildPastOrderRefundRows(pastRefundLine(line, {}, 0), pastRefundCountingIds(), kPastRefundAddedAt, "sale-9", 1);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    EXPECT_EQ(row.id, "new-1");
    EXPECT_EQ(row.orderId, "sale-9");
    EXPECT_EQ(row.parentOrderableId, std::nullopt);
    EXPECT_EQ(row.isRefund, 1);
    EXPECT_EQ(row.refundedOrderableId, "l1");
    EXPECT_EQ(row.isProcessed, 0);
    EXPECT_EQ(row.createdAt, kPastRefundAddedAt);
    EXPECT_EQ(row.updatedAt, kPastRefundAddedAt);
    EXPECT_EQ(row.notes, std::nullopt);
    EXPECT_EQ(row.discountType, std::nullopt);
    EXPECT_EQ(row.discountAmount, std::nullopt);
    EXPECT_EQ(row.course, std::nullopt);
    EXPECT_EQ(row.posDeviceId, std::nullopt);
    // Kept from the sold row.
    EXPECT_EQ(row.orderableType, OrderableTypeEnum::variant);
    EXPECT_EQ(row.orderableId, "42");
    EXPECT_EQ(row.productName, "Cola");
    EXPECT_EQ(row.vatId, 3);
}

TEST(PastOrderRefundTest, ChildrenTakeTheirShareOfUnits) {
    const auto line = pastRefundSoldRow("l1", OrderableTypeEnum::variant, 3, 1000, 170);
    const auto threeAddons = pastRefundSoldRow("a3", OrderableTypeEnum::addon, 3, 300, 30, "l1");
    const auto oneAddon = pastRefundSoldRow("a1", OrderableTypeEnum::addon, 1, 1000, 0, "l1");
    const auto freeAddon = pastRefundSoldRow("a0", OrderableTypeEnum::addon, 1, 0, 0, "l1");
    const auto rows = buildPastOrderRefundRows(pastRefundLine(line, {threeAddons, oneAddon, freeAddon}, 0), pastRefundCountingIds(),
                                               kPastRefundAddedAt, "sale-9", 1);
    ASSERT_EQ(rows.size(), 3u) << "the free add-on of one unit has nothing to refund";
    EXPECT_EQ(rows[1].refundedOrderableId, "a3");
    EXPECT_EQ(rows[1].parentOrderableId, "new-1");
    EXPECT_EQ(rows[1].quantity, 1);
    EXPECT_EQ(rows[1].totalAmount, 100);
    EXPECT_EQ(rows[1].vatAmount, 10);
    EXPECT_EQ(rows[2].refundedOrderableId, "a1");
    EXPECT_EQ(rows[2].quantity, 1) << "0 units become 1 while the share of money is not 0";
    EXPECT_EQ(rows[2].totalAmount, 333);
}

TEST(PastOrderRefundTest, APackRefundsItsPartsUnderTheNewPackLine) {
    auto pack = pastRefundSoldRow("pack", OrderableTypeEnum::variant, 2, 2000, 200);
    pack.compositionId = "comp-1";
    const auto fee = pastRefundSoldRow("fee", OrderableTypeEnum::fee, 2, 100, 0, "pack");
    const auto partA = pastRefundSoldRow("partA", OrderableTypeEnum::variant, 2, 0, 0, "pack");
    const auto partB = pastRefundSoldRow("partB", OrderableTypeEnum::variant, 4, 0, 0, "pack");
    const auto partAddon = pastRefundSoldRow("partA-addon", OrderableTypeEnum::addon, 2, 60, 0, "partA");
    const auto rows = buildPastOrderRefundRows(pastRefundLine(pack, {fee, partA, partB, partAddon}, 0), pastRefundCountingIds(),
                                               kPastRefundAddedAt, "sale-9", 1);
    std::vector<std::tuple<std::string, std::string, std::int64_t, std::int64_t>> got;
    for (const auto& row : rows) {
        got.emplace_back(row.refundedOrderableId.value_or("?"), row.parentOrderableId.value_or("-"),
                         row.quantity.value_or(-1), row.totalAmount.value_or(-1));
    }
    // Parts priced at 0 stay: their share of units is not 0.
    EXPECT_THAT(got, ::testing::ElementsAre(std::tuple{"pack", "-", 1, 1000}, std::tuple{"fee", "new-1", 1, 50},
                                            std::tuple{"partA", "new-1", 1, 0}, std::tuple{"partB", "new-1", 2, 0},
                                            std::tuple{"partA-addon", "new-3", 1, 30}));
    // A pack part keeps its own list price; the pack line takes the refunded unit amount.
    EXPECT_EQ(rows[2].originalUnitPrice, 400);
    EXPECT_EQ(rows[0].originalUnitPrice, 1000);
}

TEST(PastOrderRefundTest, AWholeLineOnlyRefundKeepsTheSoldPrices) {
    auto weighed = pastRefundSoldRow("w1", OrderableTypeEnum::variant, 350, 700, 70);
    weighed.unitPrice = 2000;  // per kilogram
    const auto rows = buildPastOrderRefundRows(pastRefundLine(weighed, {}, 0, true), pastRefundCountingIds(), kPastRefundAddedAt, "sale-9", 350);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].quantity, 350);
    EXPECT_EQ(rows[0].totalAmount, 700);
    EXPECT_EQ(rows[0].unitPrice, 2000);
    EXPECT_EQ(rows[0].originalUnitPrice, 400);
    EXPECT_EQ(rows[0].discountedUnitPrice, 390);
}

TEST(PastOrderRefundTest, ValueEqualityAndTextForm) {
    const auto line = pastRefundSoldRow("l1", OrderableTypeEnum::variant, 3, 1000, 170);
    EXPECT_EQ(pastRefundLine(line, {}, 1), pastRefundLine(line, {}, 1));
    EXPECT_EQ(pastRefundLine(line, {}, 1).hash(), pastRefundLine(line, {}, 1).hash());
    EXPECT_NE(pastRefundLine(line, {}, 1), pastRefundLine(line, {}, 2));
    const std::string text = pastRefundLine(line, {}, 1).toString();
    EXPECT_TRUE(text.starts_with("RefundablePastOrderLine(line: OrderableModel(")) << text;
    EXPECT_TRUE(text.ends_with(", takenQuantity: 1, giftReceiptHeldQuantity: 0, wholeLineOnly: false, name: Cola, "
                               "options: null, measuredQuantity: null, childNames: [])"))
        << text;
}

}  // namespace
}  // namespace brelo::ordering
