// The targeted writes of "orderables" (order lines), on a real database file with the outbox
// capture on.

#include "app/database/daos/dao_support.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/order_storage/data/orderables_dao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {
namespace {

using testing::DaoTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr std::int64_t lineEpoch = 1767000000000000;  // before the clock's now

// A line with every column set (but `deleted_at` and `default_addons`), each to a value no
// update writes: processed, fired, with discount 7 at precision 2.
Orderable fullLine(const std::string& id, const std::string& orderId = "order-1") {
    Orderable l;
    l.id = id;
    l.orderId = orderId;
    l.salesChannel = SalesChannelEnum::pos;
    l.shipmentId = 1;
    l.parentOrderableId = "parent-line";
    l.subscriptionPlanId = 2;
    l.groupableId = 3;
    l.orderableType = OrderableTypeEnum::variant;
    l.orderableId = "variant-5";
    l.quantity = 3;
    l.quantityUnitId = "unit-1";
    l.quantityUnitFactor = 1.5;
    l.quantityBaseUnitId = "unit-0";
    l.quantityPrecision = 0;
    l.unitCurrency = CurrencyEnum::euro;
    l.unitPrice = 400;
    l.originalUnitPrice = 450;
    l.priceListId = "price-list-1";
    l.discountId = 7;
    l.discountType = DiscountTypeEnum::percentage;
    l.discountPrecision = 2;
    l.discountAmount = 1000;
    l.productName = "Espresso";
    l.description = "double";
    l.vatId = 8;
    l.vatAmount = 99;
    l.unitId = 9;
    l.totalCurrency = CurrencyEnum::euro;
    l.totalAmount = 1080;
    l.discountedUnitPrice = 360;
    l.undiscountedTotal = 1200;
    l.discountTotal = 120;
    l.notes = "no sugar";
    l.isRefund = 0;
    l.refundedOrderableId = "refunded-line";
    l.compositionId = "composition-1";
    l.barcode = "4006381333931";
    l.course = 1;
    l.isProcessed = 1;
    l.processedAt = lineEpoch + 1;
    l.addons = std::vector<std::string>{"addon-1"};
    l.posDeviceId = 4;
    l.createdAt = lineEpoch;
    l.updatedAt = lineEpoch + 2;
    l.firedAt = lineEpoch + 3;
    return l;
}

class OrderablesDaoTest : public DaoTest {
protected:
    std::optional<Orderable> line(const std::string& id) {
        return run([id](Executor& ex) { return singleOrNone(select<OrderablesTable>(ex, "\"id\" = ?1", {id})); });
    }
    // The row ids of the captured updates of "orderables", oldest first.
    std::vector<std::string> updatedLineIds() {
        std::vector<std::string> out;
        for (const auto& [operation, rowId, payload] : outbox("orderables")) {
            if (operation == "update") out.push_back(rowId);
        }
        return out;
    }
};

// One targeted update of line `id`: how it is called and which columns it writes besides
// `updated_at` (the clock's now).
struct LineUpdateCase {
    const char* name;
    std::function<std::int64_t(Executor&, const Clock&, const std::string&)> write;
    std::function<void(Orderable&)> expect;
};

// Each update writes only its columns, on a live line and on a deleted one alike, and names
// the line in the outbox.
TEST_F(OrderablesDaoTest, EachUpdateWritesOnlyItsColumnsAndUpdatedAt) {
    using S = std::optional<std::string>;
    const std::vector<LineUpdateCase> cases = {
        {"unit prices without an original price",
         [](auto& ex, auto& c, auto& id) {
             return OrderablesDao::updateOrderableWithUnitPrices(
                 ex, c,
                 {.id = id, .quantity = 2, .totalAmount = 900, .undiscountedTotal = 1000, .unitPrice = 500,
                  .discountedUnitPrice = 450, .vatAmount = 81});
         },
         [](Orderable& l) {
             l.quantity = 2;
             l.totalAmount = 900;
             l.undiscountedTotal = 1000;
             l.unitPrice = 500;
             l.originalUnitPrice = 500;
             l.discountedUnitPrice = 450;
             l.vatAmount = 81;
             l.discountTotal = 100;
             l.notes.reset();
             l.isRefund = 0;
         }},
        {"unit prices of a refund with an original price and a note",
         [](auto& ex, auto& c, auto& id) {
             return OrderablesDao::updateOrderableWithUnitPrices(
                 ex, c,
                 {.id = id, .isRefund = true, .notes = "returned", .quantity = 1, .totalAmount = 500,
                  .undiscountedTotal = 500, .unitPrice = 500, .discountedUnitPrice = 500, .vatAmount = 45,
                  .originalUnitPrice = 600});
         },
         [](Orderable& l) {
             l.quantity = 1;
             l.totalAmount = 500;
             l.undiscountedTotal = 500;
             l.unitPrice = 500;
             l.originalUnitPrice = 600;
             l.discountedUnitPrice = 500;
             l.vatAmount = 45;
             l.discountTotal = 0;
             l.notes = "returned";
             l.isRefund = 1;
         }},
        {"discount removed",
         [](auto& ex, auto& c, auto& id) {
             return OrderablesDao::updateOrderableWithDiscount(
                 ex, c,
                 {.id = id, .isRefund = false, .quantity = 3, .totalAmount = 1200, .undiscountedTotal = 1200,
                  .unitPrice = 400, .discountedUnitPrice = 400, .vatAmount = 108},
                 400, {.discountAmount = std::nullopt, .discountPrecision = 2, .discountType = std::nullopt});
         },
         [](Orderable& l) {
             l.totalAmount = 1200;
             l.undiscountedTotal = 1200;
             l.originalUnitPrice = 400;
             l.discountedUnitPrice = 400;
             l.vatAmount = 108;
             l.discountTotal = 0;
             l.notes.reset();
             l.discountAmount.reset();
             l.discountType.reset();
         }},
        {"fixed discount",
         [](auto& ex, auto& c, auto& id) {
             return OrderablesDao::updateOrderableWithDiscount(
                 ex, c,
                 {.id = id, .quantity = 3, .totalAmount = 1100, .undiscountedTotal = 1200, .unitPrice = 400,
                  .discountedUnitPrice = 367, .vatAmount = 99, .originalUnitPrice = 999},
                 420, {.discountAmount = 100, .discountPrecision = 0, .discountType = DiscountTypeEnum::fixedAmount});
         },
         [](Orderable& l) {
             l.totalAmount = 1100;
             l.originalUnitPrice = 420;
             l.discountedUnitPrice = 367;
             l.discountTotal = 100;
             l.notes.reset();
             l.discountAmount = 100;
             l.discountPrecision = 0;
             l.discountType = DiscountTypeEnum::fixedAmount;
         }},
        {"price list detached",
         [](auto& ex, auto& c, auto& id) { return OrderablesDao::setOrderablePriceList(ex, c, id, S()); },
         [](Orderable& l) { l.priceListId.reset(); }},
        {"price list",
         [](auto& ex, auto& c, auto& id) { return OrderablesDao::setOrderablePriceList(ex, c, id, S("list-2")); },
         [](Orderable& l) { l.priceListId = "list-2"; }},
        {"VAT amount", [](auto& ex, auto& c, auto& id) { return OrderablesDao::setOrderableVatAmount(ex, c, id, 77); },
         [](Orderable& l) { l.vatAmount = 77; }},
        {"to refund",
         [](auto& ex, auto& c, auto& id) { return OrderablesDao::updateOrderableToRefund(ex, c, id, 2, 800, 400, 72); },
         [](Orderable& l) {
             l.quantity = 2;
             l.totalAmount = 800;
             l.undiscountedTotal = 800;
             l.discountedUnitPrice = 400;
             l.vatAmount = 72;
             l.discountId.reset();
             l.discountType.reset();
             l.discountAmount.reset();
             l.discountTotal = 0;
             l.isRefund = 1;
         }},
        {"fired again", [](auto& ex, auto& c, auto& id) { return OrderablesDao::updateOrderablesFiredAt(ex, c, {id}); },
         [](Orderable& l) { l.firedAt = l.updatedAt; }},
        {"course",
         [](auto& ex, auto& c, auto& id) { return OrderablesDao::updateOrderablesCourseByIds(ex, c, 3, {id}); },
         [](Orderable& l) { l.course = 3; }},
        {"note", [](auto& ex, auto& c, auto& id) { return OrderablesDao::updateOrderableNote(ex, c, id, S("hot")); },
         [](Orderable& l) { l.notes = "hot"; }},
        {"note cleared", [](auto& ex, auto& c, auto& id) { return OrderablesDao::updateOrderableNote(ex, c, id, S()); },
         [](Orderable& l) { l.notes.reset(); }},
        {"moved by id",
         [](auto& ex, auto& c, auto& id) { return OrderablesDao::updateOrderablesOrderIdByIds(ex, c, {id}, "order-2"); },
         [](Orderable& l) { l.orderId = "order-2"; }},
        {"new parent",
         [](auto& ex, auto& c, auto& id) { return OrderablesDao::bxgySetParent(ex, c, id, S("offer-line")); },
         [](Orderable& l) { l.parentOrderableId = "offer-line"; }},
        {"empty parent", [](auto& ex, auto& c, auto& id) { return OrderablesDao::bxgySetParent(ex, c, id, S("")); },
         [](Orderable& l) { l.parentOrderableId.reset(); }},
        {"discount summary",
         [](auto& ex, auto& c, auto& id) {
             return OrderablesDao::writeLineDiscountSummary(
                 ex, c,
                 {.id = id, .discountType = DiscountTypeEnum::buyXGetY, .discountAmount = 400, .discountTotal = 400,
                  .discountedUnitPrice = 267, .undiscountedTotal = 1200, .totalAmount = 800, .vatAmount = 72});
         },
         [](Orderable& l) {
             l.discountType = DiscountTypeEnum::buyXGetY;
             l.discountAmount = 400;
             l.discountTotal = 400;
             l.discountedUnitPrice = 267;
             l.undiscountedTotal = 1200;
             l.totalAmount = 800;
             l.vatAmount = 72;
         }},
        {"discount summary cleared",
         [](auto& ex, auto& c, auto& id) {
             return OrderablesDao::writeLineDiscountSummary(
                 ex, c,
                 {.id = id, .discountTotal = 0, .discountedUnitPrice = 400, .undiscountedTotal = 1200,
                  .totalAmount = 1200, .vatAmount = 108});
         },
         [](Orderable& l) {
             l.discountType.reset();
             l.discountAmount.reset();
             l.discountTotal = 0;
             l.discountedUnitPrice = 400;
             l.totalAmount = 1200;
             l.vatAmount = 108;
         }},
        {"removed", [](auto& ex, auto& c, auto& id) { return OrderablesDao::remove(ex, c, id); },
         [](Orderable& l) {
             l.deletedAt = l.updatedAt;
             l.isProcessed = 0;
             l.processedAt.reset();
         }},
    };

    seed(fullLine("bystander"));
    std::int64_t now = clock.nowMicros();
    for (const auto& c : cases) {
        for (const bool deleted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (deleted ? " (deleted line)" : ""));
            const std::string id = std::string(deleted ? "deleted " : "live ") + c.name;
            Orderable before = fullLine(id);
            if (deleted) before.deletedAt = lineEpoch + 4;
            seed(before);
            now += 1'000'000;
            clock.setNow(now);

            EXPECT_EQ(run([&](Executor& ex) { return c.write(ex, clock, id); }), 1);
            Orderable expected = before;
            expected.updatedAt = now;
            c.expect(expected);
            EXPECT_EQ(line(id), expected);
            EXPECT_EQ(updatedLineIds().back(), id);

            EXPECT_EQ(run([&](Executor& ex) { return c.write(ex, clock, "no such line"); }), 0);
        }
    }
    EXPECT_EQ(line("bystander"), fullLine("bystander"));
    EXPECT_EQ(line("no such line"), std::nullopt);
    for (const auto& id : updatedLineIds()) EXPECT_NE(id, "bystander");
}

// A line sent to the kitchen an hour ago keeps that time and is not counted again; the outbox
// names only the line that changed.
TEST_F(OrderablesDaoTest, MarkingAsProcessedKeepsTheFirstProcessedTime) {
    const std::int64_t hourAgo = clock.nowMicros() - 3'600'000'000LL;
    Orderable earlier = fullLine("earlier");
    earlier.processedAt = hourAgo;
    Orderable waiting = fullLine("waiting");
    waiting.isProcessed = 0;
    waiting.processedAt.reset();
    seed(earlier, waiting);

    EXPECT_EQ(run([&](Executor& ex) {
                  return OrderablesDao::updateOrderablesAsProcessed(ex, clock, {"earlier", "waiting", "no such line"});
              }),
              1);
    EXPECT_EQ(line("earlier"), earlier);
    Orderable processed = waiting;
    processed.isProcessed = 1;
    processed.processedAt = clock.nowMicros();
    processed.updatedAt = clock.nowMicros();
    EXPECT_EQ(line("waiting"), processed);
    EXPECT_THAT(updatedLineIds(), ElementsAre("waiting"));

    // Nothing left to mark.
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesAsProcessed(ex, clock, {"waiting"}); }), 0);
    EXPECT_THAT(updatedLineIds(), ElementsAre("waiting"));
}

TEST_F(OrderablesDaoTest, MarkingSeveralLinesStampsThemWithOneInstant) {
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        Orderable l = fullLine("line-" + std::to_string(i));
        l.isProcessed = 0;
        l.processedAt.reset();
        seed(l);
        ids.push_back(l.id);
    }
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesAsProcessed(ex, clock, ids); }), 5);
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesFiredAt(ex, clock, ids); }), 5);
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        const auto stored = line(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->processedAt, clock.nowMicros());
        EXPECT_EQ(stored->firedAt, clock.nowMicros());
    }
}

// Merging orders moves every line of the source order, a deleted one too, and nothing else.
TEST_F(OrderablesDaoTest, MovingAnOrdersLinesTakesDeletedLinesAlong) {
    Orderable deleted = fullLine("deleted", "source");
    deleted.deletedAt = lineEpoch + 9;
    seed(fullLine("live", "source"), deleted, fullLine("elsewhere", "other"));

    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesOrderId(ex, clock, "target", "source"); }),
              2);
    for (const auto& id : {"live", "deleted"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(line(id)->orderId, "target");
        EXPECT_EQ(line(id)->updatedAt, clock.nowMicros());
    }
    EXPECT_EQ(line("elsewhere"), fullLine("elsewhere", "other"));
    EXPECT_THAT(updatedLineIds(), UnorderedElementsAre("live", "deleted"));

    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesOrderId(ex, clock, "target", "source"); }),
              0);
}

// An empty id list changes nothing and runs no statement.
TEST_F(OrderablesDaoTest, EmptyIdListsChangeNothing) {
    seed(fullLine("l1"));
    const std::vector<std::string> none;
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesAsProcessed(ex, clock, none); }), 0);
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesFiredAt(ex, clock, none); }), 0);
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesCourseByIds(ex, clock, 2, none); }), 0);
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::updateOrderablesOrderIdByIds(ex, clock, none, "o9"); }),
              0);
    EXPECT_EQ(line("l1"), fullLine("l1"));
    EXPECT_THAT(updatedLineIds(), IsEmpty());
}

}  // namespace
}  // namespace brelo::db::daos
