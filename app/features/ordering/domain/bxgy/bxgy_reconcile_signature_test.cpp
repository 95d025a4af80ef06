#include "app/features/ordering/domain/bxgy/bxgy_reconcile_signature.h"

#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/test_support/bxgy_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brelo::ordering {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

constexpr std::int64_t kSignatureOffer = 7;

OrderableModel signatureLine(const std::string& id, std::int64_t quantity, const std::function<void(OrderableModel&)>& change = {}) {
    OrderableModel line;
    line.id = id;
    line.orderId = "order-1";
    line.orderableType = OrderableTypeEnum::variant;
    line.orderableId = "5";
    line.quantity = quantity;
    line.unitPrice = 1000;
    line.discountedUnitPrice = 1000;
    line.isRefund = 0;
    if (change) change(line);
    return line;
}
// An offer row of `quantity` free units.
OrderableModel freeRow(const std::string& id, std::int64_t quantity, const std::function<void(OrderableModel&)>& change = {}) {
    return signatureLine(id, quantity, [&](OrderableModel& l) {
        l.discountId = kSignatureOffer;
        l.discountType = DiscountTypeEnum::buyXGetY;
        l.discountAmount = 1000;
        l.discountTotal = 1000 * quantity;
        l.discountedUnitPrice = 0;
        if (change) change(l);
    });
}
OrderableModel boughtRow(const std::string& id, std::int64_t quantity, const std::function<void(OrderableModel&)>& change = {}) {
    return signatureLine(id, quantity, [&](OrderableModel& l) {
        l.discountId = kSignatureOffer;
        if (change) change(l);
    });
}

// Buy one of "src", get one of it free.
BxgyApplicationResultDto freeResult(std::int64_t bought = 1, std::int64_t rewarded = 1, std::int64_t total = 1000) {
    BxgyApplicationResultDto result;
    result.discountId = kSignatureOffer;
    result.applications = 1;
    result.qualifyingOrderableUnits = {{.orderableId = "src", .unitsConsumed = bought}};
    result.discountedRewards = {{.sourceOrderableRowId = "src",
                                 .orderableTypeValue = "variant",
                                 .orderableItemId = "5",
                                 .quantity = rewarded,
                                 .totalDiscount = total}};
    return result;
}

class BxgyReconcileSignatureTest : public ::testing::Test {
protected:
    BxgyReconcileSignatureService service{std::make_shared<CalculateDiscountUseCase>()};
    const std::set<std::int64_t> ids{kSignatureOffer};
    const std::map<std::string, OrderableModel> cart{{"src", signatureLine("src", 3)}};

    BxgyReconcileSignatureService::Entries stored(const std::vector<OrderableModel>& lines,
                                                  const std::map<std::string, BxgyOrderSavingDto>& savings = {}) const {
        return service.current(lines, ids, savings);
    }
};

TEST_F(BxgyReconcileSignatureTest, NoRowsAndNoResultsAreEqual) {
    const auto current = stored({signatureLine("plain", 2)});
    const auto expected = service.expected({}, cart);
    EXPECT_THAT(current, IsEmpty());
    EXPECT_TRUE(BxgyReconcileSignatureService::equals(current, expected));
    EXPECT_FALSE(BxgyReconcileSignatureService::hasOrphanDiscountId(current, {}));
}

TEST_F(BxgyReconcileSignatureTest, StoredRowsMatchTheResultsThatWroteThem) {
    const auto expected = service.expected({freeResult()}, cart);
    EXPECT_THAT(expected, ElementsAre(BxgySignatureEntry{1000, kSignatureOffer, 1000, 0, "5", "variant", 1, "d"},
                                      BxgySignatureEntry{0, kSignatureOffer, 0, 1000, "5", "variant", 1, "q"}));
    const std::vector<OrderableModel> rows = {signatureLine("src", 1), freeRow("offer", 1), boughtRow("buy", 1)};
    EXPECT_TRUE(BxgyReconcileSignatureService::equals(stored(rows), expected));
    // In another order, under new ids, beside deleted, refunded and empty rows: still equal.
    const std::vector<OrderableModel> rewritten = {
        boughtRow("buy-2", 1), freeRow("old", 1, [](OrderableModel& l) { l.deletedAt = MarkedTime::utcAt(1); }),
        freeRow("refund", 1, [](OrderableModel& l) { l.isRefund = 1; }), freeRow("empty", 0), freeRow("offer-2", 1),
        signatureLine("src", 1)};
    EXPECT_TRUE(BxgyReconcileSignatureService::equals(stored(rewritten), expected));
    // A buy row one unit off is not.
    EXPECT_FALSE(BxgyReconcileSignatureService::equals(
        stored({signatureLine("src", 1), freeRow("offer", 1), boughtRow("buy", 2)}), expected));
}

TEST_F(BxgyReconcileSignatureTest, OrderDiscountsOnOfferAndBuyRowsAreTakenOut) {
    const auto plain = stored({freeRow("offer", 2, [](OrderableModel& l) { l.unitPrice = 500; l.discountAmount = 400; l.discountTotal = 800; l.discountedUnitPrice = 100; }),
                               boughtRow("buy", 1, [](OrderableModel& l) { l.discountedUnitPrice = 900; })});
    // The same rows with an order discount of 100 on each: the columns show it, the savings
    // take it back out.
    const auto withOrderDiscount = stored(
        {freeRow("offer", 2, [](OrderableModel& l) { l.unitPrice = 500; l.discountAmount = 450; l.discountTotal = 900; l.discountedUnitPrice = 50; }),
         boughtRow("buy", 1, [](OrderableModel& l) { l.discountedUnitPrice = 800; })},
        {{"offer", {0, 100}}, {"buy", {900, 100}}});
    EXPECT_EQ(withOrderDiscount, plain);
    EXPECT_THAT(plain, ElementsAre(BxgySignatureEntry{400, kSignatureOffer, 800, 100, "5", "variant", 2, "d"},
                                   BxgySignatureEntry{0, kSignatureOffer, 0, 900, "5", "variant", 1, "q"}));
}

TEST_F(BxgyReconcileSignatureTest, AnOfferRowWithoutATotalCountsItsUnitDiscountPerUnit) {
    const auto entries = stored({freeRow("offer", 3, [](OrderableModel& l) { l.discountTotal.reset(); l.discountAmount = 250; })});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].discountTotal, 750);
}

TEST_F(BxgyReconcileSignatureTest, RowsOfAnOfferNoLongerEvaluatedAreOrphans) {
    const auto entries = stored({freeRow("offer", 1), boughtRow("buy", 1)});
    EXPECT_TRUE(BxgyReconcileSignatureService::hasOrphanDiscountId(entries, {}));
    EXPECT_TRUE(BxgyReconcileSignatureService::hasOrphanDiscountId(entries, {8}));
    EXPECT_FALSE(BxgyReconcileSignatureService::hasOrphanDiscountId(entries, {8, kSignatureOffer}));
    // A line carrying a discount that is not a live offer is no buy row.
    EXPECT_THAT(service.current({boughtRow("buy", 1)}, {}, {}), IsEmpty());
}

TEST_F(BxgyReconcileSignatureTest, ARewardIsComparedWithinZeroAndItsUnitsListPrice) {
    struct Case {
        std::int64_t totalDiscount;
        std::int64_t comparedTotal;
        std::int64_t comparedUnitPrice;
    };
    for (const auto& c : std::vector<Case>{{2500, 2000, 0}, {-40, 0, 1000}, {333, 333, 834}}) {
        const auto entries = service.expected({freeResult(1, 2, c.totalDiscount)}, cart);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].discountTotal, c.comparedTotal) << c.totalDiscount;
        EXPECT_EQ(entries[0].discountedUnitPrice, c.comparedUnitPrice) << c.totalDiscount;
        EXPECT_EQ(entries[0].discountAmount, 1000 - c.comparedUnitPrice) << c.totalDiscount;
    }
}

TEST_F(BxgyReconcileSignatureTest, LaterResultsSeeWhatEarlierOnesLeftOfAFixedDiscountLine) {
    // Four units at 1000 with 400 off in all (900 each). The first offer takes two units, the
    // second one more: each buy row carries the discount that does not stay on the units left.
    const std::map<std::string, OrderableModel> fixedCart = {{"src", signatureLine("src", 4, [](OrderableModel& l) {
                                                                  l.originalUnitPrice = 1000;
                                                                  l.discountedUnitPrice = 900;
                                                                  l.discountType = DiscountTypeEnum::fixedAmount;
                                                                  l.discountAmount = 400;
                                                              })}};
    auto second = freeResult(1, 1, 1000);
    second.discountId = 9;
    second.discountedRewards[0].sourceOrderableRowId = "other";
    const auto entries = service.expected({freeResult(), second}, fixedCart);
    // Offer 7: 2 left keep 200, the buy row takes 200 (800). Offer 9 sees 2 units with 200:
    // 1 left keeps 100, the buy row takes 100 (900). The reward on a missing line is dropped.
    EXPECT_THAT(entries, ElementsAre(BxgySignatureEntry{1000, kSignatureOffer, 1000, 0, "5", "variant", 1, "d"},
                                     BxgySignatureEntry{0, kSignatureOffer, 0, 800, "5", "variant", 1, "q"},
                                     BxgySignatureEntry{0, 9, 0, 900, "5", "variant", 1, "q"}));
    // The caller's lines are not changed.
    EXPECT_EQ(fixedCart.at("src").quantity, 4);
}

}  // namespace
}  // namespace brelo::ordering
