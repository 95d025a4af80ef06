#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"
#include "app/features/ordering/test_support/bxgy_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

constexpr std::int64_t kOfferId = 7;
const BxgyRestoreService::DiscountIds kOfferIds = {kOfferId};

// A live variant line of item "7" at 1000 each.
OrderableModel restoreLine(const std::string& id, std::int64_t quantity,
                           const std::function<void(OrderableModel&)>& change = {}) {
    OrderableModel line;
    line.id = id;
    line.orderId = "order-1";
    line.orderableType = OrderableTypeEnum::variant;
    line.orderableId = "7";
    line.quantity = quantity;
    line.unitPrice = 1000;
    line.discountedUnitPrice = 1000;
    line.totalAmount = 1000 * quantity;
    line.isRefund = 0;
    if (change) change(line);
    return line;
}
// An offer row of the offer, every unit free.
OrderableModel offerRow(const std::string& id, std::int64_t quantity, const std::function<void(OrderableModel&)>& change = {}) {
    return restoreLine(id, quantity, [&](OrderableModel& l) {
        l.discountId = kOfferId;
        l.discountType = DiscountTypeEnum::buyXGetY;
        l.discountAmount = 1000;
        l.discountTotal = 1000 * quantity;
        l.discountedUnitPrice = 0;
        l.totalAmount = 0;
        if (change) change(l);
    });
}
OrderableModel buyRow(const std::string& id, std::int64_t quantity, const std::function<void(OrderableModel&)>& change = {}) {
    return restoreLine(id, quantity, [&](OrderableModel& l) {
        l.discountId = kOfferId;
        if (change) change(l);
    });
}
db::LocalBxgyOfferSource restoreLink(const std::string& row, const std::string& source, std::int64_t units) {
    db::LocalBxgyOfferSource link;
    link.id = row + "-" + source;
    link.orderId = "order-1";
    link.offerOrderableId = row;
    link.sourceOrderableId = source;
    link.units = units;
    return link;
}
void deleted(OrderableModel& l) { l.deletedAt = MarkedTime::utcAt(5); }

std::vector<std::string> idsOfLines(const std::vector<OrderableModel>& lines) {
    std::vector<std::string> ids;
    for (const auto& l : lines) ids.push_back(l.id.value_or("?"));
    return ids;
}

TEST(BxgyRestoreService, ALinkedOfferRowReturnsItsUnitsToTheSource) {
    const std::vector<OrderableModel> lines = {restoreLine("src", 1), offerRow("offer", 2)};
    const auto plan = BxgyRestoreService::planRestore(lines, kOfferIds, {{"offer", {restoreLink("offer", "src", 2)}}});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].sibling, lines[0]);
    EXPECT_EQ(plan[0].getUnits, 2);
    EXPECT_EQ(plan[0].buyUnits, 0);
    EXPECT_THAT(plan[0].rows, ElementsAre(lines[1]));
    EXPECT_THAT(plan[0].links, ElementsAre(restoreLink("offer", "src", 2)));
    EXPECT_EQ(plan[0].restoredLine().quantity, 3);
    EXPECT_EQ(plan[0].restoredLine().isProcessed, lines[0].isProcessed);
}

TEST(BxgyRestoreService, LinksAreUsedOnlyWhenTheyAddUpOrOneLinkCoversTheRow) {
    const std::vector<OrderableModel> lines = {restoreLine("src", 1), restoreLine("src2", 1), offerRow("offer", 2)};
    std::map<std::string, OrderableModel> byId;
    for (const auto& l : lines) byId.emplace(*l.id, l);
    const auto& row = lines[2];

    // A single link of 3 is used for the row's 2 units.
    const auto one = BxgyRestoreService::validLinks(row, {restoreLink("offer", "src", 3)}, byId, kOfferIds);
    ASSERT_TRUE(one);
    EXPECT_THAT(*one, ElementsAre(restoreLink("offer", "src", 2)));
    // Two links summing to 3, or one of 1: no valid links.
    EXPECT_FALSE(BxgyRestoreService::validLinks(row, {restoreLink("offer", "src", 2), restoreLink("offer", "src2", 1)}, byId,
                                                kOfferIds));
    EXPECT_FALSE(BxgyRestoreService::validLinks(row, {restoreLink("offer", "src", 1)}, byId, kOfferIds));
    EXPECT_FALSE(BxgyRestoreService::validLinks(row, {}, byId, kOfferIds));
    // Two links that add up are used as they are.
    const auto two = BxgyRestoreService::validLinks(row, {restoreLink("offer", "src", 1), restoreLink("offer", "src2", 1)}, byId,
                                                    kOfferIds);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);

    // Without valid links the row falls back to the first live plain line of its item.
    const auto plan = BxgyRestoreService::planRestore(
        lines, kOfferIds, {{"offer", {restoreLink("offer", "src2", 2), restoreLink("offer", "src", 1)}}});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].sibling.id, "src");
    EXPECT_EQ(plan[0].getUnits, 2);
    EXPECT_THAT(plan[0].links, IsEmpty());
}

TEST(BxgyRestoreService, ALinkToAnUntrustedSourceFallsBackToASibling) {
    struct Case {
        const char* name;
        OrderableModel source;
    };
    const std::vector<Case> cases = {
        {"an offer row", offerRow("bad", 1)},
        {"a refund", restoreLine("bad", 1, [](OrderableModel& l) { l.isRefund = 1; })},
        {"another item", restoreLine("bad", 1, [](OrderableModel& l) { l.orderableId = "8"; })},
        {"a buy row", buyRow("bad", 1)},
    };
    for (const auto& c : cases) {
        const std::vector<OrderableModel> lines = {restoreLine("plain", 1), c.source, offerRow("offer", 1)};
        const auto plan = BxgyRestoreService::planRestore(lines, kOfferIds, {{"offer", {restoreLink("offer", "bad", 1)}}});
        ASSERT_FALSE(plan.empty()) << c.name;
        EXPECT_EQ(plan[0].sibling.id, "plain") << c.name;
        EXPECT_THAT(plan[0].links, IsEmpty()) << c.name;
        EXPECT_THAT(idsOfLines(plan[0].rows), Contains("offer")) << c.name;
    }
    // A link to a deleted plain line is trusted; a link to a missing line or to the row itself is not.
    const std::vector<OrderableModel> lines = {restoreLine("gone", 1, deleted), offerRow("offer", 1)};
    auto plan = BxgyRestoreService::planRestore(lines, kOfferIds, {{"offer", {restoreLink("offer", "gone", 1)}}});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_THAT(plan[0].links, ElementsAre(restoreLink("offer", "gone", 1)));
    EXPECT_THAT(BxgyRestoreService::planRestore({offerRow("offer", 1)}, kOfferIds, {{"offer", {restoreLink("offer", "offer", 1)}}}),
                IsEmpty());
}

TEST(BxgyRestoreService, BuyRowsWithoutLinksFoldIntoTheirSiblingByQuantity) {
    const std::vector<OrderableModel> lines = {buyRow("buy", 2), restoreLine("plain", 1), offerRow("offer", 1)};
    const auto plan = BxgyRestoreService::planRestore(lines, kOfferIds, {});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].sibling.id, "plain");
    EXPECT_EQ(plan[0].buyUnits, 2);
    EXPECT_EQ(plan[0].getUnits, 1);
    EXPECT_THAT(plan[0].buyRowIds, ElementsAre("buy"));
    EXPECT_THAT(idsOfLines(plan[0].rows), ElementsAre("buy", "offer"));
    EXPECT_EQ(plan[0].restoredLine().quantity, 4);
}

TEST(BxgyRestoreService, ADeletedSiblingComesBackWithTheKitchenStateOfItsRows) {
    auto sent = [](std::int64_t processed, std::int64_t fired) {
        return [=](OrderableModel& l) {
            l.isProcessed = 1;
            l.processedAt = MarkedTime::utcAt(processed);
            l.firedAt = MarkedTime::utcAt(fired);
        };
    };
    const auto sibling = restoreLine("old", 4, [](OrderableModel& l) {
        deleted(l);
        l.isProcessed = 1;
        l.processedAt = MarkedTime::utcAt(1);
    });
    // All rows sent: processed, at the earliest times of the rows.
    auto plan = BxgyRestoreService::planRestore({sibling, offerRow("o1", 1, sent(300, 40)), buyRow("b1", 2, sent(200, 50))},
                                                kOfferIds, {});
    ASSERT_EQ(plan.size(), 1u);
    auto restored = plan[0].restoredLine();
    EXPECT_EQ(restored.quantity, 3);  // the returned units only
    EXPECT_FALSE(restored.deletedAt);
    EXPECT_EQ(restored.isProcessed, 1);
    EXPECT_EQ(restored.processedAt, MarkedTime::utcAt(200));
    EXPECT_EQ(restored.firedAt, MarkedTime::utcAt(40));

    // One row not sent: unprocessed, no times.
    plan = BxgyRestoreService::planRestore({sibling, offerRow("o1", 1, sent(300, 40)), buyRow("b1", 2)}, kOfferIds, {});
    restored = plan.at(0).restoredLine();
    EXPECT_EQ(restored.isProcessed, 0);
    EXPECT_FALSE(restored.processedAt);
    EXPECT_FALSE(restored.firedAt);

    // A live sibling keeps its own state.
    const auto live = restoreLine("live", 1);
    plan = BxgyRestoreService::planRestore({live, offerRow("o1", 1, sent(300, 40))}, kOfferIds, {});
    EXPECT_EQ(plan.at(0).restoredLine().isProcessed, live.isProcessed);
    EXPECT_EQ(plan.at(0).restoredLine().processedAt, live.processedAt);
}

TEST(BxgyRestoreService, WhichLinesAreManagedRows) {
    struct Case {
        const char* name;
        OrderableModel line;
        bool managed;
        bool managedRow;
    };
    const std::vector<Case> cases = {
        {"offer row", offerRow("x", 1), true, true},
        {"buy row", buyRow("x", 1), true, true},
        {"offer row of quantity 0", offerRow("x", 0), true, false},
        {"deleted offer row", offerRow("x", 1, deleted), true, false},
        {"refunded offer row", offerRow("x", 1, [](OrderableModel& l) { l.isRefund = 1; }), false, false},
        {"line of another discount", restoreLine("x", 1, [](OrderableModel& l) { l.discountId = 99; }), false, false},
        {"plain line", restoreLine("x", 1), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BxgyRestoreService::isManaged(c.line, kOfferIds), c.managed) << c.name;
        EXPECT_EQ(BxgyRestoreService::findManagedRows({c.line}, kOfferIds).size(), c.managedRow ? 1u : 0u) << c.name;
    }
}

TEST(BxgyRestoreService, TheVirtualCartUndoesEveryOffer) {
    auto child = restoreLine("addon", 1, [](OrderableModel& l) { l.parentOrderableId = "src"; });
    auto menu = restoreLine("menu", 1, [](OrderableModel& l) {
        l.orderableType = OrderableTypeEnum::menuItem;
        l.parentOrderableId = "src";
    });
    auto fee = restoreLine("fee", 1, [](OrderableModel& l) { l.orderableType = OrderableTypeEnum::fee; });
    auto refund = restoreLine("refund", 1, [](OrderableModel& l) { l.isRefund = 1; });
    // A moved row: no links and no plain line of its item.
    auto lonely = offerRow("lonely", 2, [](OrderableModel& l) { l.orderableId = "9"; });
    const std::vector<OrderableModel> lines = {restoreLine("src", 1),  offerRow("offer", 2), child, menu, fee, refund,
                                               restoreLine("gone", 1, deleted), lonely};
    const auto cart = BxgyRestoreService::virtuallyRestoreEligibleOrderables(lines, kOfferIds,
                                                                             {{"offer", {restoreLink("offer", "src", 2)}}});
    EXPECT_THAT(idsOfLines(cart), ElementsAre("src", "menu", "lonely"));
    EXPECT_EQ(cart[0].quantity, 3);
    // The moved offer row stands as a plain line at full price.
    EXPECT_FALSE(cart[2].discountType);
    EXPECT_FALSE(cart[2].discountId);
    EXPECT_EQ(cart[2].discountTotal, 0);
    EXPECT_EQ(cart[2].discountedUnitPrice, 1000);
    EXPECT_EQ(cart[2].totalAmount, 2000);
    EXPECT_EQ(cart[2].undiscountedTotal, 2000);
    EXPECT_THAT(idsOfLines(BxgyRestoreService::findMovedRows(lines, kOfferIds, {{"offer", {restoreLink("offer", "src", 2)}}})),
                ElementsAre("lonely"));

    // Without managed rows: the live eligible lines as they are.
    EXPECT_THAT(idsOfLines(BxgyRestoreService::virtuallyRestoreEligibleOrderables({restoreLine("a", 1), refund, child, fee,
                                                                                   restoreLine("g", 1, deleted)},
                                                                                  kOfferIds, {})),
                ElementsAre("a"));
}

TEST(BxgyRestoreService, ARefundIsNeverASibling) {
    const auto refund = restoreLine("refund", 1, [](OrderableModel& l) { l.isRefund = 1; });
    EXPECT_FALSE(BxgyRestoreService::findSibling({refund, offerRow("offer", 1)}, offerRow("offer", 1), kOfferIds));
    const auto found = BxgyRestoreService::findSibling({restoreLine("d", 1, deleted), refund, restoreLine("live", 1)},
                                                       offerRow("offer", 1), kOfferIds);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "live");
}

TEST(BxgyRestoreService, VoidedUnitsComeOffTheirLines) {
    auto voidOf = [](const std::string& id, const std::string& target, std::int64_t units,
                     const std::function<void(OrderableModel&)>& change = {}) {
        return restoreLine(id, units, [&](OrderableModel& l) {
            l.isRefund = 1;
            l.notes = target;
            if (change) change(l);
        });
    };
    const std::vector<OrderableModel> lines = {
        restoreLine("a", 3), restoreLine("b", 3), restoreLine("c", 2),
        voidOf("v1", "a", 1), voidOf("v2", "b", 2), voidOf("v3", "b", 1),
        voidOf("v4", "c", 2, deleted),  // a deleted void counts nothing
        voidOf("v5", "v1", 1),          // a refund is no target
    };
    const auto voided = BxgyRestoreService::voidedUnitsByLine(lines);
    EXPECT_EQ(voided, (std::map<std::string, std::int64_t>{{"a", 1}, {"b", 3}}));
    const auto kept = BxgyRestoreService::withoutVoidedUnits({lines[0], lines[1], lines[2]}, voided);
    EXPECT_THAT(idsOfLines(kept), ElementsAre("a", "c"));
    EXPECT_EQ(kept[0].quantity, 2);
    EXPECT_EQ(kept[1].quantity, 2);
    EXPECT_EQ(BxgyRestoreService::withoutVoidedUnits(lines, {}), lines);
}

}  // namespace
}  // namespace brelo::ordering
