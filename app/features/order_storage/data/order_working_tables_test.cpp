// The working tables of open orders (split cart, removed discounts, buy-X-get-Y sources), the
// split-cart reads of order lines, the buy-X-get-Y line writes, delivery types and checkout-
// field values, on real database files.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/order_storage/data/delivery_types_dao.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/order_storage/data/local_split_cart_items_dao.h"
#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/injection/subsystem_registrations.h"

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

constexpr std::int64_t workEpoch = 1767000000000000;  // before the clock's now

Order workOrder(const std::string& id) {
    Order o;
    o.id = id;
    o.orderType = OrderTypeEnum::order;
    o.salesChannel = SalesChannelEnum::pos;
    o.totalCurrency = CurrencyEnum::euro;
    return o;
}

Orderable workLine(const std::string& id, const std::string& orderId, std::optional<std::int64_t> quantity,
                   std::int64_t createdAt = workEpoch) {
    Orderable l;
    l.id = id;
    l.orderId = orderId;
    l.quantity = quantity;
    l.createdAt = createdAt;
    return l;
}

TransactionOrderable paymentLink(const std::string& id, const std::string& lineId, double quantity,
                                 std::optional<std::int64_t> deletedAt = std::nullopt) {
    TransactionOrderable t;
    t.id = id;
    t.orderableId = lineId;
    t.transactionId = "payment-" + id;
    t.quantity = quantity;
    t.deletedAt = deletedAt;
    return t;
}

class WorkingTablesTest : public DaoTest {
protected:
    void addToCart(const std::string& id, const std::string& orderId, const std::string& lineId, double quantity) {
        run([&](Executor& ex) { LocalSplitCartItemsDao::addToCart(ex, clock, id, orderId, lineId, quantity); });
    }
    std::vector<LocalSplitCartItem> cart() {
        return run([](Executor& ex) { return select<LocalSplitCartItemsTable>(ex, {}, {}, "\"orderable_id\""); });
    }
    std::vector<std::string> splitCart(const std::string& orderId) {
        std::vector<std::string> out;
        for (const auto& row : run([&](Executor& ex) { return OrderablesDao::getSplitCart(ex, orderId); })) {
            out.push_back(row.orderableId + "=" + realText(row.quantity));
        }
        return out;
    }
    std::vector<std::string> leftover(const std::string& orderId) {
        std::vector<std::string> out;
        for (const auto& row : run([&](Executor& ex) { return OrderablesDao::getSplitLeftover(ex, orderId); })) {
            out.push_back(row.orderableId + "=" + std::to_string(row.leftoverQuantity));
        }
        return out;
    }
    std::int64_t reconcile(const std::string& orderId) {
        return run([&](Executor& ex) { return OrderablesDao::reconcileSplitCart(ex, clock, orderId); });
    }
};

// ---- split-payment cart --------------------------------------------------------------------

TEST_F(WorkingTablesTest, AddingALineTwiceAddsUpInTheFirstRow) {
    addToCart("first", "o1", "l1", 1);
    clock.advance(std::chrono::seconds(5));
    addToCart("second", "o1", "l1", 2);
    addToCart("third", "o2", "l1", 1);
    const auto rows = cart();
    ASSERT_EQ(rows.size(), 2u);
    const auto& row = rows[0].orderId == "o1" ? rows[0] : rows[1];
    EXPECT_EQ(row.id, "first");
    EXPECT_EQ(row.quantity, 3.0);
    EXPECT_EQ(row.createdAt, clock.nowMicros() - 5'000'000);
    EXPECT_EQ(row.updatedAt, clock.nowMicros());

    run([](Executor& ex) { LocalSplitCartItemsDao::removeFromCart(ex, "o1", "l1"); });
    EXPECT_EQ(cart().size(), 1u);
    EXPECT_EQ(run([](Executor& ex) { return LocalSplitCartItemsDao::clearCart(ex, "o1"); }), 0);
    EXPECT_EQ(run([](Executor& ex) { return LocalSplitCartItemsDao::clearCart(ex, "o2"); }), 1);
}

TEST_F(WorkingTablesTest, TheCartIsCappedAndTheLeftoverTruncatesTheCartQuantity) {
    seed(workOrder("o1"), workLine("over", "o1", 3, workEpoch + 1), workLine("half", "o1", 3, workEpoch + 2),
         workLine("part", "o1", 3, workEpoch + 3), workLine("none", "o1", 2, workEpoch + 4),
         workLine("zero", "o1", 0, workEpoch + 5));
    addToCart("c1", "o1", "over", 5);
    clock.advance(std::chrono::seconds(1));
    addToCart("c2", "o1", "half", 1.5);
    clock.advance(std::chrono::seconds(1));
    addToCart("c3", "o1", "part", 2);

    EXPECT_THAT(splitCart("o1"), ElementsAre("over=3.0", "half=1.5", "part=2.0"));
    EXPECT_THAT(leftover("o1"), ElementsAre("half=2", "part=1", "none=2"));

    EXPECT_EQ(reconcile("o1"), 1);
    EXPECT_EQ(cart()[1].orderableId, "over");
    EXPECT_EQ(cart()[1].quantity, 3.0);  // lowered
    EXPECT_EQ(cart()[1].updatedAt, clock.nowMicros());
    EXPECT_EQ(reconcile("o1"), 0);
    EXPECT_THAT(leftover("o1"), ElementsAre("half=2", "part=1", "none=2"));
}

TEST_F(WorkingTablesTest, PaidDeletedEmptiedAndMovedLinesLeaveTheCart) {
    seed(workOrder("o1"), workOrder("o2"), workLine("paid", "o1", 3), workLine("unpaid-again", "o1", 3),
         workLine("deleted", "o1", 3), workLine("emptied", "o1", 0), workLine("moved", "o2", 3),
         workLine("kept", "o1", 1));
    seed(paymentLink("t1", "paid", 1), paymentLink("t2", "unpaid-again", 3, workEpoch));
    run([&](Executor& ex) { return OrderablesDao::remove(ex, clock, "deleted"); });
    for (const char* line : {"paid", "unpaid-again", "deleted", "emptied", "moved", "kept", "no-row"}) {
        addToCart(std::string("c-") + line, "o1", line, 1);
    }

    EXPECT_THAT(splitCart("o1"), UnorderedElementsAre("unpaid-again=1.0", "kept=1.0"));
    EXPECT_THAT(leftover("o1"), ElementsAre("unpaid-again=2"));
    EXPECT_EQ(reconcile("o1"), 4);  // paid, deleted, emptied, moved
    std::vector<std::string> left;
    for (const auto& row : cart()) left.push_back(row.orderableId);
    EXPECT_THAT(left, ElementsAre("kept", "no-row", "unpaid-again"));
}

// ---- the finished-order rule of the three clean-ups ----------------------------------------

struct FinishedCase {
    std::string name;
    std::function<Order(Order)> local;  // none: no local order
    std::optional<LocalSlaveOrder> replica;
    bool swept;
};
void PrintTo(const FinishedCase& c, std::ostream* os) { *os << c.name; }

LocalSlaveOrder replicaOrder(std::optional<PaymentStatusEnum> paymentStatus, std::optional<OrderStatusEnum> status,
                             std::optional<std::int64_t> deletedAt) {
    LocalSlaveOrder o;
    o.id = "o1";
    o.paymentStatus = paymentStatus;
    o.status = status;
    o.deletedAt = deletedAt;
    return o;
}

class FinishedOrderTest : public WorkingTablesTest, public ::testing::WithParamInterface<FinishedCase> {};

TEST_P(FinishedOrderTest, EachCleanUpFollowsTheOneRule) {
    const FinishedCase& c = GetParam();
    if (c.local) seed(c.local(workOrder("o1")));
    if (c.replica) seed(*c.replica);
    addToCart("c1", "o1", "l1", 1);
    run([&](Executor& ex) {
        LocalOrderDiscountRemovalsDao::insert(ex, clock, 7, AutomaticDiscountKind::offer, "o1", std::nullopt, "Offer");
    });
    run([](Executor& ex) {
        LocalBxgyOfferSourcesDao::insertAll(ex, {LocalBxgyOfferSourcesCompanion::insert("o1", "offer", "source", 1)});
    });
    const std::int64_t expected = c.swept ? 1 : 0;
    EXPECT_EQ(run([](Executor& ex) { return LocalSplitCartItemsDao::sweepOrphanedCarts(ex); }), expected);
    EXPECT_EQ(run([](Executor& ex) { return LocalOrderDiscountRemovalsDao::deleteForFinishedOrders(ex); }), expected);
    EXPECT_EQ(run([](Executor& ex) { return LocalBxgyOfferSourcesDao::deleteForFinishedOrders(ex); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishedOrderTest,
    ::testing::Values(
        FinishedCase{"parked unpaid order kept",
                     [](Order o) {
                         o.status = OrderStatusEnum::parked;
                         o.paymentStatus = PaymentStatusEnum::partiallyPaid;
                         return o;
                     },
                     std::nullopt, false},
        FinishedCase{"order without statuses kept", [](Order o) { return o; }, std::nullopt, false},
        FinishedCase{"paid not completed order swept",
                     [](Order o) {
                         o.status = OrderStatusEnum::pending;
                         o.paymentStatus = PaymentStatusEnum::paid;
                         return o;
                     },
                     std::nullopt, true},
        FinishedCase{"completed order swept",
                     [](Order o) {
                         o.status = OrderStatusEnum::completed;
                         return o;
                     },
                     std::nullopt, true},
        FinishedCase{"cancelled order swept",
                     [](Order o) {
                         o.status = OrderStatusEnum::cancelled;
                         return o;
                     },
                     std::nullopt, true},
        FinishedCase{"deleted open order swept",
                     [](Order o) {
                         o.status = OrderStatusEnum::pending;
                         o.deletedAt = workEpoch;
                         return o;
                     },
                     std::nullopt, true},
        FinishedCase{"finished replica order swept", nullptr,
                     replicaOrder(PaymentStatusEnum::paid, OrderStatusEnum::pending, std::nullopt), true},
        FinishedCase{"deleted replica order swept", nullptr,
                     replicaOrder(std::nullopt, std::nullopt, workEpoch), true},
        FinishedCase{"open replica order kept", nullptr,
                     replicaOrder(PaymentStatusEnum::notPaid, OrderStatusEnum::parked, std::nullopt), false},
        FinishedCase{"unknown order kept", nullptr, std::nullopt, false}));

// ---- removed discounts ---------------------------------------------------------------------

TEST_F(WorkingTablesTest, ARemovedDiscountKeepsItsFirstRecord) {
    run([&](Executor& ex) {
        LocalOrderDiscountRemovalsDao::insert(ex, clock, 7, AutomaticDiscountKind::offer, "o1", "u1", "First");
    });
    clock.advance(std::chrono::seconds(3));
    run([&](Executor& ex) {
        LocalOrderDiscountRemovalsDao::insert(ex, clock, 7, AutomaticDiscountKind::membership, "o1", "u2", "Second");
        LocalOrderDiscountRemovalsDao::insert(ex, clock, 7, AutomaticDiscountKind::offer, "o2", std::nullopt,
                                              std::nullopt);
        LocalOrderDiscountRemovalsDao::insert(ex, clock, 8, AutomaticDiscountKind::membership, "o1", std::nullopt,
                                              "Member");
    });
    const auto rows = run([](Executor& ex) { return LocalOrderDiscountRemovalsDao::getForOrder(ex, "o1"); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (LocalOrderDiscountRemoval{"o1", 7, AutomaticDiscountKind::offer, "First", "u1",
                                                  clock.nowMicros() - 3'000'000}));
    EXPECT_EQ(rows[1].discountId, 8);
    EXPECT_EQ(run([](Executor& ex) { return LocalOrderDiscountRemovalsDao::remove(ex, 7, "o1"); }), 1);
    EXPECT_EQ(run([](Executor& ex) { return LocalOrderDiscountRemovalsDao::remove(ex, 7, "o1"); }), 0);
    EXPECT_EQ(run([](Executor& ex) { return LocalOrderDiscountRemovalsDao::getForOrder(ex, "o2"); }).size(), 1u);
}

// ---- buy-X-get-Y offer sources -------------------------------------------------------------

struct TakeCase {
    std::int64_t units;
    std::vector<std::string> left;  // "id=units", oldest first
};
void PrintTo(const TakeCase& c, std::ostream* os) { *os << "take " << c.units; }

class TakeUnitsTest : public WorkingTablesTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeUnitsTest, TakesNewestSourcesFirst) {
    auto source = [](const std::string& id, std::int64_t units, std::int64_t createdAt) {
        return LocalBxgyOfferSourcesCompanion::insert("o1", "offer-1", "line-" + id, units, id, {}, {},
                                                      std::optional<std::int64_t>(createdAt));
    };
    run([&](Executor& ex) {
        LocalBxgyOfferSourcesDao::insertAll(ex, {source("a", 3, workEpoch), source("b", 2, workEpoch + 10),
                                                 LocalBxgyOfferSourcesCompanion::insert("o1", "offer-2", "x", 4, "c")});
    });
    run([&](Executor& ex) { LocalBxgyOfferSourcesDao::takeUnits(ex, "offer-1", GetParam().units); });
    std::vector<std::string> left;
    for (const auto& row : run([](Executor& ex) { return LocalBxgyOfferSourcesDao::getForOrder(ex, "o1"); })) {
        if (row.offerOrderableId == "offer-1") left.push_back(row.id + "=" + std::to_string(row.units));
    }
    EXPECT_EQ(left, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeUnitsTest,
                         ::testing::Values(TakeCase{4, {"a=1"}}, TakeCase{2, {"a=3"}}, TakeCase{1, {"a=3", "b=1"}},
                                           TakeCase{5, {}}, TakeCase{9, {}}, TakeCase{0, {"a=3", "b=2"}}));

TEST_F(WorkingTablesTest, OfferSourcesReadInvalidListsAsEmptyAndInsertAllOrNone) {
    sql("INSERT INTO \"local_bxgy_offer_sources\" (\"id\", \"order_id\", \"offer_orderable_id\", "
        "\"source_orderable_id\", \"units\", \"moved_allocations\", \"moved_children\", \"created_at\") "
        "VALUES ('bad', 'o1', 'offer', 'line', 1, 'not json', '{\"id\": \"x\"}', 1)");
    LocalBxgyOfferSourcesCompanion moved = LocalBxgyOfferSourcesCompanion::insert("o1", "offer", "line", 2);
    moved.movedAllocations = std::vector<BxgyMovedAllocation>{{"alloc-1", 150}};
    moved.movedChildren = std::vector<BxgyMovedChild>{{"child-1", "child-0"}};
    moved.createdAt = std::optional<std::int64_t>(2);
    run([&](Executor& ex) { LocalBxgyOfferSourcesDao::insertAll(ex, {moved}); });
    const auto rows = run([](Executor& ex) { return LocalBxgyOfferSourcesDao::getForOrder(ex, "o1"); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0].movedAllocations, IsEmpty());
    EXPECT_THAT(rows[0].movedChildren, IsEmpty());
    EXPECT_EQ(rows[1].id.size(), 26u);
    EXPECT_THAT(rows[1].movedAllocations, ElementsAre(BxgyMovedAllocation{"alloc-1", 150}));
    EXPECT_THAT(rows[1].movedChildren, ElementsAre(BxgyMovedChild{"child-1", "child-0"}));

    // A batch whose second row clashes with a stored id writes none of its rows.
    EXPECT_ANY_THROW(run([](Executor& ex) {
        LocalBxgyOfferSourcesDao::insertAll(ex, {LocalBxgyOfferSourcesCompanion::insert("o2", "offer", "l", 1),
                                                 LocalBxgyOfferSourcesCompanion::insert("o2", "offer", "l", 1, "bad")});
    }));
    EXPECT_THAT(run([](Executor& ex) { return LocalBxgyOfferSourcesDao::getForOrder(ex, "o2"); }), IsEmpty());
    EXPECT_EQ(run([](Executor& ex) { return LocalBxgyOfferSourcesDao::deleteForOfferRows(ex, {}); }), 0);
    EXPECT_EQ(run([](Executor& ex) { return LocalBxgyOfferSourcesDao::deleteForOfferRows(ex, {"offer", "x"}); }), 2);
}

// ---- buy-X-get-Y line writes ---------------------------------------------------------------

TEST_F(WorkingTablesTest, RestoringALineRecomputesItsTotalsAndBringsItBack) {
    Orderable line = workLine("l1", "o1", 1);
    line.discountId = 12;
    line.discountType = DiscountTypeEnum::buyXGetY;
    line.discountAmount = 500;
    line.unitPrice = 400;
    line.deletedAt = workEpoch;
    seed(line);
    const std::size_t captured = outbox("orderables").size();
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::bxgySetQuantityAndRestore(ex, clock, "l1", 3, 400, 300, 55); }),
              1);
    EXPECT_EQ(outbox("orderables").size(), captured + 1);
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::bxgySetQuantityAndRestore(ex, clock, "nope", 3, 1, 1, 1); }),
              0);
    Orderable expected = line;
    expected.quantity = 3;
    expected.totalAmount = 900;
    expected.undiscountedTotal = 1200;
    expected.discountTotal = 300;
    expected.vatAmount = 55;
    expected.deletedAt.reset();
    expected.updatedAt = clock.nowMicros();
    EXPECT_THAT(run([](Executor& ex) { return select<OrderablesTable>(ex); }), ElementsAre(expected));
}

TEST_F(WorkingTablesTest, SettlingAVoidedRowClearsItsOfferAndKeepsItsQuantity) {
    Orderable line = workLine("l1", "o1", 3);
    line.discountId = 12;
    line.discountType = DiscountTypeEnum::buyXGetY;
    line.discountAmount = 500;
    line.discountTotal = 200;
    line.originalUnitPrice = 450;
    seed(line);
    run([&](Executor& ex) { return OrderablesDao::bxgySettleVoidedRow(ex, clock, "l1", 1000, 333, 60); });
    Orderable expected = line;
    expected.unitPrice = 333;
    expected.discountedUnitPrice = 333;
    expected.totalAmount = 1000;
    expected.undiscountedTotal = 1000;
    expected.vatAmount = 60;
    expected.discountId.reset();
    expected.discountType.reset();
    expected.discountAmount.reset();
    expected.discountTotal = 0;
    expected.updatedAt = clock.nowMicros();
    EXPECT_THAT(run([](Executor& ex) { return select<OrderablesTable>(ex); }), ElementsAre(expected));

    Orderable offer = workLine("l3", "o1", 1);
    offer.discountId = 4;
    offer.discountType = DiscountTypeEnum::buyXGetY;
    offer.isProcessed = 1;
    offer.processedAt = workEpoch;
    offer.firedAt = workEpoch;
    seed(offer);
    run([&](Executor& ex) {
        OrderablesDao::bxgyClearOfferDiscountId(ex, clock, "l3");
        return OrderablesDao::bxgySetKitchenState(ex, clock, std::nullopt, "l3", 0, std::nullopt);
    });
    const auto stored = run([](Executor& ex) { return select<OrderablesTable>(ex, "\"id\" = 'l3'"); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].discountId, std::nullopt);
    EXPECT_EQ(stored[0].discountType, DiscountTypeEnum::buyXGetY);
    EXPECT_EQ(stored[0].isProcessed, 0);
    EXPECT_EQ(stored[0].processedAt, std::nullopt);
    EXPECT_EQ(stored[0].firedAt, std::nullopt);
}

// ---- delivery types ------------------------------------------------------------------------

TEST_F(WorkingTablesTest, OnlyALiveLowerCaseTakeawayRowIsTheTakeawayType) {
    EXPECT_EQ(run([](Executor& ex) { return DeliveryTypesDao::getByType(ex); }), std::nullopt);
    storeUnrepresentableValue("delivery_types",
                              "INSERT INTO \"delivery_types\" (\"id\", \"name\", \"type\") VALUES (1, 'Upper', "
                              "'TAKEAWAY')");  // a code in the case the back office no longer sends
    seed(DeliveryTypesCompanion::insert("Gone", 2, DeliveryTypeEnum::takeaway, {}, {}, {}, {}, {},
                                        std::optional<std::int64_t>(workEpoch)),
         DeliveryTypesCompanion::insert("Pickup", 3, DeliveryTypeEnum::pickup));
    EXPECT_EQ(run([](Executor& ex) { return DeliveryTypesDao::getByType(ex); }), std::nullopt);
    const auto upper = run([](Executor& ex) { return select<DeliveryTypesTable>(ex, "\"id\" = 1"); });
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].type, std::nullopt);
    EXPECT_TRUE(upper[0].requireSchedule);

    seed(DeliveryTypesCompanion::insert("Takeaway", 4, DeliveryTypeEnum::takeaway));
    const auto found = run([](Executor& ex) { return DeliveryTypesDao::getByType(ex); });
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, 4);
    const auto stored = run([](Executor& ex) {
        return ex.runSelect("SELECT \"type\" FROM \"delivery_types\" WHERE \"id\" = 4", {});
    });
    EXPECT_EQ(readText(stored.values[0][0]), "takeaway");
}

// ---- checkout-field values -----------------------------------------------------------------

TEST_F(WorkingTablesTest, CheckoutFieldValuesComeWithTheirFieldsAndWithoutAMissingOne) {
    CheckoutField serial;
    serial.id = 1;
    serial.name = "Serial";
    seed(serial);
    run([](Executor& ex) {
        OrderablesCheckoutFieldsDao::create(ex, 1, std::nullopt, "l1");
        OrderablesCheckoutFieldsDao::create(ex, 9, std::string("orphan"), "l1");  // field 9 has no row
        OrderablesCheckoutFieldsDao::create(ex, 1, std::string(""), "l2");
    });
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesCheckoutFieldsDao::edit(ex, clock, 1, "SN-1", "l1"); }), 1);
    EXPECT_EQ(run([&](Executor& ex) { return OrderablesCheckoutFieldsDao::edit(ex, clock, 2, "x", "l1"); }), 0);

    const auto one = run([](Executor& ex) { return OrderablesCheckoutFieldsDao::getOrderableCheckoutFields(ex, "l1"); });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].value.value, "SN-1");
    EXPECT_EQ(one[0].value.updatedAt, clock.nowMicros());
    EXPECT_EQ(one[0].value.createdAt, std::nullopt);
    EXPECT_EQ(one[0].value.id.size(), 26u);
    EXPECT_EQ(one[0].field, serial);
    EXPECT_EQ(one[0].toJson()["field"]["name"], "Serial");

    const auto both = run([](Executor& ex) { return OrderablesCheckoutFieldsDao::getCheckoutFields(ex, {"l1", "l2"}); });
    std::vector<std::optional<std::string>> values;
    for (const auto& dto : both) values.push_back(dto.value.value);
    EXPECT_THAT(values, UnorderedElementsAre(std::optional<std::string>("SN-1"), std::optional<std::string>("")));
    EXPECT_THAT(run([](Executor& ex) { return OrderablesCheckoutFieldsDao::getCheckoutFields(ex, {}); }), IsEmpty());
    EXPECT_EQ(outbox("orderables_checkout_fields").size(), 4u);  // three inserts and the edit
}

// ---- the registered contracts --------------------------------------------------------------

TEST_F(WorkingTablesTest, TheRegistryHandsOutTheWorkingTablesOverItsDatabase) {
    ServiceRegistry registry;
    registry.registerInstance<AppDatabase>(testDatabase.shared());
    registry.registerInstance<Clock>(std::shared_ptr<Clock>(&clock, [](Clock*) {}));
    RegistrationContext context(registry);
    order_storage::registerServices(context);

    auto carts = registry.get<order_storage::LocalSplitCartItemsDaoContract>();
    EXPECT_NE(carts, registry.get<order_storage::LocalSplitCartItemsDaoContract>());
    Order paid = workOrder("o1");
    paid.paymentStatus = PaymentStatusEnum::paid;
    seed(paid);
    brelo::testing::wait(carts->addToCart("c1", "o1", "l1", 2));
    EXPECT_EQ(brelo::testing::wait(carts->sweepOrphanedCarts()), 1);

    auto removals = registry.get<order_storage::LocalOrderDiscountRemovalsDaoContract>();
    brelo::testing::wait(removals->insert(3, AutomaticDiscountKind::membership, "o2", std::nullopt, "Members"));
    const auto rows = brelo::testing::wait(removals->getForOrder("o2"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].createdAt, clock.nowMicros());

    auto sources = registry.get<order_storage::LocalBxgyOfferSourcesDaoContract>();
    brelo::testing::wait(sources->insertAll({LocalBxgyOfferSourcesCompanion::insert("o2", "offer", "line", 2)}));
    brelo::testing::wait(sources->takeUnits("offer", 1));
    const auto left = brelo::testing::wait(sources->getForOrder("o2"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].units, 1);
}

}  // namespace
}  // namespace brelo::db::daos
