// The order lifecycle's use cases over the till's real registry and database file: resolving
// order references, settling paid orders, parking, discarding, retrieving and the order's
// customer.
#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/data/lifecycle/stored_lifecycle_hooks.h"
#include "app/features/ordering/test_support/lifecycle_till_fixture.h"

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/domain/lifecycle/lifecycle_hooks.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/presentation/order/open_order_handlers.h"
#include "app/features/ordering/presentation/order/order_end_handlers.h"
#include "app/features/ordering/presentation/order/order_header_handlers.h"
#include "app/utils/clock.h"
#include "testing/await_task.h"
#include "testing/write_faults.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using ordering::testing::GrantedPermissions;
using ordering::testing::LifecycleOrderSeed;

class LifecycleUseCasesTest : public ordering::testing::LifecycleTillFixture {
protected:
    std::shared_ptr<OrderRepository> orders() { return registry.get<OrderRepository>(); }

    std::shared_ptr<const OrderWithDetails> readSale(const std::string& id) {
        return shareOrderWithDetails(awaitTask(orders()->getOrderByIdWithDetails(id, 3)));
    }

    // The text of what `work` throws; empty when it throws nothing.
    static std::string failureOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const UserVisibleException& e) {
            return e.message();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(LifecycleUseCasesTest, TheLifecycleEntriesComeFromTheRegistryAndReachTheStateMachine) {
    EXPECT_TRUE(std::dynamic_pointer_cast<StoredTableStatusReconciler>(registry.get<ReconcileTableStatusUseCase>()));
    EXPECT_TRUE(std::dynamic_pointer_cast<StoredTableOccupier>(registry.get<OccupyTableUseCase>()));
    EXPECT_TRUE(std::dynamic_pointer_cast<StoredInvoiceRepository>(registry.get<InvoiceRepository>()));
    EXPECT_EQ(registry.get<IsPosTakeawayOrderUseCase>(), registry.get<IsPosTakeawayOrderUseCase>());
    EXPECT_NE(registry.get<CheckIfOrderIsCompletedUseCase>(), registry.get<CheckIfOrderIsCompletedUseCase>());
    for (const auto& [name, present] : std::vector<std::pair<std::string, bool>>{
             {"GetOrderCustomerIdUseCase", registry.get<GetOrderCustomerIdUseCase>() != nullptr},
             {"AddCustomerUseCase", registry.get<AddCustomerUseCase>() != nullptr},
             {"CloseOrder", registry.get<CloseOrder>() != nullptr},
             {"GetOrderTreeByIdUseCase", registry.get<GetOrderTreeByIdUseCase>() != nullptr}}) {
        EXPECT_TRUE(present) << name;
    }
    EXPECT_TRUE(registry.get<ResolveOrderRefUseCase>() && registry.get<DiscardOrderUseCase>() &&
                registry.get<CheckIfOrderIsCompletedUseCase>() && registry.get<UpdateOrderCoversUseCase>() &&
                registry.get<UpdateOrderDeliveryTypeIdUseCase>() && registry.get<GetDeliveryTypeUseCase>() &&
                registry.get<ReleaseDigiReceiptUseCase>() && registry.get<Clock>());
    EXPECT_TRUE(registry.get<ParkSaleUseCase>() && registry.get<UnParkOrderUseCase>() &&
                registry.get<RetrieveSaleUseCase>() && registry.get<RemoveParkedSaleUseCase>());
    // The state machine's handlers of which order is open, of its header and of how it ends are
    // made from them.
    EXPECT_TRUE(registry.get<OpenOrderHandlers>() && registry.get<OrderHeaderHandlers>() &&
                registry.get<OrderEndHandlers>());
}

// ---- order references

TEST_F(LifecycleUseCasesTest, AReferenceResolvesByTheFirstRuleThatApplies) {
    storeOrder({.id = "elsewhere", .orderNo = "1", .location = 9});
    storeOrder({.id = "paid-deleted", .orderNo = "17", .payment = db::PaymentStatusEnum::paid, .deleted = true});
    storeOrder({.id = "paid", .orderNo = "17", .payment = db::PaymentStatusEnum::paid});
    storeOrder({.id = "done", .status = db::OrderStatusEnum::completed, .fulfilment = db::FulfilmentStatusEnum::fulfilled});
    storeOrder({.id = "done-unfulfilled", .orderNo = "4", .status = db::OrderStatusEnum::completed});
    storeOrder({.id = "cancelled", .orderNo = "5", .status = db::OrderStatusEnum::cancelled});
    storeOrder({.id = "refunded", .status = db::OrderStatusEnum::refunded});
    storeOrder({.id = "parked", .orderNo = "6", .status = db::OrderStatusEnum::parked});
    storeOrder({.id = "at-table", .orderNo = "8", .tableId = "t9"});
    storeOrder({.id = "cur-plain"});
    storeLine("l1", "cur-plain");
    storeOrder({.id = "cur-table", .tableId = "t1"});
    storeLine("l2", "cur-table");
    storeOrder({.id = "cur-empty"});
    const auto plain = readSale("cur-plain");
    const auto tabled = readSale("cur-table");
    const auto empty = readSale("cur-empty");
    ASSERT_FALSE(plain->orderItems.empty());

    struct Case {
        std::string orderId;
        std::shared_ptr<const OrderWithDetails> current;
        bool mayRetrieveParked;
        OrderRefResolution expected;
    };
    const std::vector<Case> cases{
        {"missing", nullptr, true, OrderRefResolution::notFound()},
        {"elsewhere", nullptr, true, OrderRefResolution::notFound()},
        {"paid-deleted", nullptr, true, OrderRefResolution::deleted("17")},
        {"paid", nullptr, true, OrderRefResolution::paid("17")},
        {"done", nullptr, true, OrderRefResolution::closed(std::nullopt)},
        {"done-unfulfilled", nullptr, true, OrderRefResolution::open("done-unfulfilled")},
        {"cancelled", nullptr, true, OrderRefResolution::closed("5")},
        {"refunded", nullptr, true, OrderRefResolution::closed(std::nullopt)},
        {"parked", nullptr, false, OrderRefResolution::parkedSaleNotPermitted()},
        {"parked", nullptr, true, OrderRefResolution::open("parked")},
        {"cur-plain", plain, true, OrderRefResolution::alreadyOpen()},
        {"at-table", plain, true, OrderRefResolution::cartHasLines("at-table", false, "8", "t9")},
        {"at-table", tabled, true, OrderRefResolution::cartHasLines("at-table", true, "8", "t9")},
        {"parked", plain, true, OrderRefResolution::cartHasLines("parked", false, "6", std::nullopt)},
        {"at-table", empty, true, OrderRefResolution::open("at-table")},
    };
    for (const Case& c : cases) {
        auto permissions = std::make_shared<GrantedPermissions>();
        if (c.mayRetrieveParked) permissions->keys.insert("pos.parked_sale.retrieve");
        ResolveOrderRefUseCase resolve(orders(), permissions);
        EXPECT_EQ(awaitTask(resolve.call(c.current, 3, c.orderId)), c.expected) << c.orderId;
    }
}

TEST_F(LifecycleUseCasesTest, TheParkedSaleRefusalComesBeforeRecognisingTheOrderOnScreen) {
    storeOrder({.id = "parked", .status = db::OrderStatusEnum::parked});
    const auto current = readSale("parked");
    ResolveOrderRefUseCase resolve(orders(), std::make_shared<GrantedPermissions>());
    EXPECT_EQ(awaitTask(resolve.call(current, 3, "parked")), OrderRefResolution::parkedSaleNotPermitted());
}

// ---- settling a paid order

TEST_F(LifecycleUseCasesTest, SettlingWeighsWhatWasPaidLessDeductiblesAgainstTheTotal) {
    storeDeductibleMethod(40);
    struct Payment {
        std::int64_t amount;
        std::string type = "PURCHASE";
        std::string method = "CASH";
        std::optional<std::int64_t> methodTypeId;
    };
    struct Case {
        std::string id;
        std::int64_t total;
        std::vector<Payment> payments;
        db::OrderTypeEnum type;
        db::PaymentStatusEnum payment;
        db::OrderStatusEnum status;
        std::int64_t paid;
        db::PaymentMethodEnum method;
    };
    using P = db::PaymentStatusEnum;
    using S = db::OrderStatusEnum;
    const std::vector<Case> cases{
        {"part", 1000, {{600}}, db::OrderTypeEnum::order, P::partiallyPaid, S::pending, 600, db::PaymentMethodEnum::cash},
        {"full", 1000, {{400, "PURCHASE", "CARD"}, {600}}, db::OrderTypeEnum::order, P::paid, S::completed, 1000,
         db::PaymentMethodEnum::cash},
        {"last-card", 1000, {{600}, {400, "PURCHASE", "CARD"}}, db::OrderTypeEnum::order, P::paid, S::completed, 1000,
         db::PaymentMethodEnum::card},
        {"refund-short", -500, {{300, "REFUND"}}, db::OrderTypeEnum::refund, P::partiallyPaid, S::pending, -300,
         db::PaymentMethodEnum::cash},
        {"refund-done", -500, {{500, "REFUND"}}, db::OrderTypeEnum::refund, P::paid, S::completed, -500,
         db::PaymentMethodEnum::cash},
        {"deductible-800", 800, {{800}, {200, "PURCHASE", "VOUCHER", 40}}, db::OrderTypeEnum::order, P::paid,
         S::completed, 1000, db::PaymentMethodEnum::voucher},
        {"deductible-1000", 1000, {{800}, {200, "PURCHASE", "VOUCHER", 40}}, db::OrderTypeEnum::order,
         P::partiallyPaid, S::pending, 1000, db::PaymentMethodEnum::voucher},
    };
    int n = 0;
    for (const Case& c : cases) {
        storeOrder({.id = c.id, .type = c.type, .total = c.total});
        for (const Payment& p : c.payments) {
            storePayment("t" + std::to_string(++n), c.id, p.amount, p.type, p.method, p.methodTypeId);
        }
        const auto result = awaitTask(registry.get<CheckIfOrderIsCompletedUseCase>()->call(c.id));
        EXPECT_EQ(result, (CheckIfOrderIsCompletedResult{c.payment, c.status})) << c.id;
        const auto stored = storedOrder(c.id);
        EXPECT_EQ(stored->paymentStatus, c.payment) << c.id;
        EXPECT_EQ(stored->status, c.status) << c.id;
        EXPECT_EQ(stored->paidAmount, c.paid) << c.id;
        EXPECT_EQ(stored->paymentType, c.method) << c.id;
        EXPECT_EQ(stored->fulfilmentStatus, c.payment == P::paid ? db::FulfilmentStatusEnum::fulfilled
                                                                  : db::FulfilmentStatusEnum::unfulfilled)
            << c.id;
    }
}

TEST_F(LifecycleUseCasesTest, OnlyACounterSaleOrAPickedTakeawayCompletesByItselfOnPayment) {
    storeTakeawayType(2);
    sql("INSERT INTO delivery_types (id, name, type, require_schedule) VALUES (5, 'Courier', 'delivery', 0)");
    struct Case {
        std::string id;
        std::optional<std::int64_t> deliveryType;
        std::string lineType;
        db::OrderStatusEnum status;
        db::FulfilmentStatusEnum fulfilment;
    };
    const std::vector<Case> cases{
        {"takeaway-products", 2, "variant", db::OrderStatusEnum::completed, db::FulfilmentStatusEnum::fulfilled},
        {"takeaway-dishes", 2, "restaurant_menu_item", db::OrderStatusEnum::pending,
         db::FulfilmentStatusEnum::unfulfilled},
        {"courier", 5, "variant", db::OrderStatusEnum::pending, db::FulfilmentStatusEnum::unfulfilled},
    };
    for (const Case& c : cases) {
        storeOrder({.id = c.id, .total = 500, .deliveryTypeId = c.deliveryType});
        storeLine(c.id + "-line", c.id, c.lineType);
        storePayment(c.id + "-pay", c.id, 500);
        const auto result = awaitTask(registry.get<CheckIfOrderIsCompletedUseCase>()->call(c.id));
        EXPECT_EQ(result.paymentStatus, db::PaymentStatusEnum::paid) << c.id;
        EXPECT_EQ(storedOrder(c.id)->status, c.status) << c.id;
        EXPECT_EQ(storedOrder(c.id)->fulfilmentStatus, c.fulfilment) << c.id;
    }
}

TEST_F(LifecycleUseCasesTest, APaidOrderPaysItsInvoiceUnlessVoidAndFreesItsTable) {
    storeInvoice("inv-sent", "SENT");
    storeInvoice("inv-void", "VOID");
    storeTable("t1", "a");
    storeOrder({.id = "a", .total = 100, .tableId = "t1", .invoiceId = "inv-sent"});
    storeOrder({.id = "b", .total = 100, .invoiceId = "inv-void"});
    storePayment("pa", "a", 100);
    storePayment("pb", "b", 100);
    awaitTask(registry.get<CheckIfOrderIsCompletedUseCase>()->call("a"));
    awaitTask(registry.get<CheckIfOrderIsCompletedUseCase>()->call("b"));
    EXPECT_EQ(storedInvoiceStatus("inv-sent"), "PAID");
    EXPECT_EQ(storedInvoiceStatus("inv-void"), "VOID");
    EXPECT_EQ(storedTable("t1"), std::make_pair(std::string("UNOCCUPIED"), std::optional<std::string>()));
}

TEST_F(LifecycleUseCasesTest, SettlingAnOrderWithoutPaymentsOrWithoutARowFailsAndWritesNothing) {
    storeOrder({.id = "unpaid", .total = 100});
    auto settle = registry.get<CheckIfOrderIsCompletedUseCase>();
    EXPECT_EQ(failureOf([&] { awaitTask(settle->call("unpaid")); }), "No transactions found for order. Please try again.");
    EXPECT_EQ(failureOf([&] { awaitTask(settle->call("nowhere")); }), "Order not found. Please try again.");
    EXPECT_EQ(storedOrder("unpaid")->paymentStatus, db::PaymentStatusEnum::notPaid);
    EXPECT_FALSE(storedOrder("unpaid")->paidAmount);
}

TEST_F(LifecycleUseCasesTest, TheTakeawayTypeIsLookedUpAgainUntilOneExistsThenRemembered) {
    auto takeaway = registry.get<IsPosTakeawayOrderUseCase>();
    OrderModel order;
    order.salesChannel = db::SalesChannelEnum::pos;
    order.deliveryTypeId = 2;
    EXPECT_FALSE(awaitTask(takeaway->call(order)));
    storeTakeawayType(2);
    EXPECT_TRUE(awaitTask(takeaway->call(order)));
    sql("UPDATE delivery_types SET deleted_at = 1");
    EXPECT_TRUE(awaitTask(takeaway->call(order))) << "remembered once found";
    order.salesChannel.reset();
    EXPECT_FALSE(awaitTask(takeaway->call(order))) << "no channel is not a till order here";
}

TEST_F(LifecycleUseCasesTest, ClosingAPickedUpTakeawayFulfilsThenCompletesIt) {
    storeOrder({.id = "takeaway", .payment = db::PaymentStatusEnum::paid, .deliveryTypeId = 2});
    awaitTask(registry.get<CloseOrder>()->call("takeaway"));
    EXPECT_EQ(storedOrder("takeaway")->fulfilmentStatus, db::FulfilmentStatusEnum::fulfilled);
    EXPECT_EQ(storedOrder("takeaway")->status, db::OrderStatusEnum::completed);
    sql("CREATE TRIGGER close_fault BEFORE UPDATE ON orders BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    awaitTask(registry.get<CloseOrder>()->call("takeaway"));
    EXPECT_TRUE(log->contains("Failed to set order takeaway as fulfilled")) << "failures are warnings, not errors";
}

TEST_F(LifecycleUseCasesTest, CoversOfASaleNotYetStoredStoreTheSaleFirst) {
    run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
    OrderWithDetails sale;
    sale.order.id = "fresh";
    sale.order.salesChannel = db::SalesChannelEnum::pos;
    sale.order.posDeviceId = 7;
    sale.order.posLocationId = 3;
    sale.order.placedById = "staff-1";
    sale.order.tableId = "t1";
    awaitTask(registry.get<UpdateOrderCoversUseCase>()->call(4, "fresh", sale));
    EXPECT_EQ(storedOrder("fresh")->peopleServed, 4);
    EXPECT_EQ(storedOrder("fresh")->tableId, "t1");
    // A sale that cannot be stored is only logged.
    sale.order.placedById.reset();
    awaitTask(registry.get<UpdateOrderCoversUseCase>()->call(2, "nameless", sale));
    EXPECT_FALSE(storedOrder("nameless"));
    EXPECT_TRUE(log->contains("Failed to update covers of order nameless"));
}

// ---- discarding and parking

TEST_F(LifecycleUseCasesTest, DiscardingFreesTheTableUnlessAnotherOpenOrderSitsThere) {
    storeTable("t1", "a");
    storeTable("t2", "c");
    storeOrder({.id = "a", .tableId = "t1"});
    storeOrder({.id = "b", .tableId = "t1"});
    storeOrder({.id = "c", .tableId = "t2"});
    storeLine("c-line", "c");
    auto discard = registry.get<DiscardOrderUseCase>();
    awaitTask(discard->call("a"));
    awaitTask(discard->call("c"));
    EXPECT_TRUE(storedOrder("a")->deletedAt);
    EXPECT_EQ(storedTable("t1"), std::make_pair(std::string("OCCUPIED"), std::optional<std::string>("b")));
    EXPECT_EQ(storedTable("t2"), std::make_pair(std::string("UNOCCUPIED"), std::optional<std::string>()));
    EXPECT_EQ(run([](db::Executor& ex) {
                  return db::readInteger(
                      ex.runSelect("SELECT COUNT(*) FROM orderables WHERE deleted_at IS NULL", {}).values.at(0).at(0));
              }),
              1)
        << "the lines of a discarded order stay";
}

// The order's row and its table are written together or not at all.
TEST_F(LifecycleUseCasesTest, ADiscardWhoseTableCannotBeWrittenLeavesTheOrderAsItWas) {
    storeTable("t1", "a");
    storeOrder({.id = "a", .tableId = "t1"});
    auto tables = brelo::testing::saleTables();
    tables.push_back("tables");
    brelo::testing::expectEachWriteFaultLeavesTheTables(
        *database, {.name = "a discard", .edit = [this] { awaitTask(registry.get<DiscardOrderUseCase>()->call("a")); },
                    .tables = tables, .writes = {"UPDATE ON tables"}});
    EXPECT_TRUE(storedOrder("a")->deletedAt) << "discarded once the table could be written";
}

TEST_F(LifecycleUseCasesTest, ADiscardOfAnOrderNeverStoredIsLoggedAndPasses) {
    awaitTask(registry.get<DiscardOrderUseCase>()->call("ghost"));
    bool warned = false;
    for (const auto& entry : log->entries()) {
        if (entry.message == "DiscardOrderUseCase: Order ghost not found. Nothing to discard.") warned = true;
    }
    EXPECT_TRUE(warned);
}

TEST_F(LifecycleUseCasesTest, ParkingRefusesEmptyIdsAndFreesTheTable) {
    auto park = registry.get<ParkSaleUseCase>();
    struct Case {
        std::string orderId;
        std::string userId;
        std::string failure;
    };
    for (const Case& c : std::vector<Case>{{"", "", "orderId cannot be empty"},
                                           {"a", "", "userId cannot be empty"},
                                           {"", "u1", "orderId cannot be empty"}}) {
        EXPECT_EQ(failureOf([&] { awaitTask(park->call(3, "n", c.orderId, c.userId)); }), c.failure);
    }
    storeTable("t1", "a");
    storeOrder({.id = "a", .tableId = "t1"});
    awaitTask(park->call(3, "for later", "a", "u1"));
    awaitTask(park->call(3, "nothing", "ghost", "u1"));
    const auto parked = storedOrder("a");
    EXPECT_EQ(parked->status, db::OrderStatusEnum::parked);
    EXPECT_EQ(parked->notes, "for later");
    EXPECT_EQ(parked->parkedByUserId, "u1");
    EXPECT_TRUE(parked->parkedAt);
    EXPECT_EQ(storedTable("t1").first, "UNOCCUPIED");
    EXPECT_FALSE(storedOrder("ghost"));
}

TEST_F(LifecycleUseCasesTest, UnparkingNeedsThePermissionAndOccupiesTheTableAgain) {
    storeTable("t1");
    storeTable("t2");
    storeOrder({.id = "parked", .status = db::OrderStatusEnum::parked, .tableId = "t1", .notes = "later"});
    storeOrder({.id = "open", .tableId = "t2"});
    auto permissions = std::make_shared<GrantedPermissions>();
    UnParkOrderUseCase unpark(orders(), registry.get<OccupyTableUseCase>(), registry.get<EnsureOrderSyncedUseCase>(),
                              permissions);
    EXPECT_EQ(failureOf([&] { awaitTask(unpark.call("parked")); }),
              "You don't have permission to open parked sales. Ask a manager to open it.");
    EXPECT_EQ(storedOrder("parked")->status, db::OrderStatusEnum::parked);
    EXPECT_EQ(storedTable("t1").first, "UNOCCUPIED");

    permissions->keys.insert("pos.parked_sale.retrieve");
    awaitTask(unpark.call("parked"));
    awaitTask(unpark.call("open"));
    awaitTask(unpark.call("ghost"));
    EXPECT_EQ(storedOrder("parked")->status, db::OrderStatusEnum::pending);
    EXPECT_FALSE(storedOrder("parked")->parkedAt);
    EXPECT_EQ(storedOrder("parked")->notes, "later");
    EXPECT_EQ(storedTable("t1"), std::make_pair(std::string("OCCUPIED"), std::optional<std::string>("parked")));
    EXPECT_EQ(storedTable("t2"), std::make_pair(std::string("OCCUPIED"), std::optional<std::string>("open")));
}

TEST_F(LifecycleUseCasesTest, RetrievingListsEveryParkedSaleOfTheLocationWhoeverParkedIt) {
    storeOrder({.id = "p1", .status = db::OrderStatusEnum::parked});
    storeOrder({.id = "p2", .status = db::OrderStatusEnum::parked});
    storeOrder({.id = "p-elsewhere", .location = 9, .status = db::OrderStatusEnum::parked});
    storeOrder({.id = "p-deleted", .status = db::OrderStatusEnum::parked, .deleted = true});
    storeOrder({.id = "open"});
    sql("UPDATE orders SET parked_at = 1, parked_by_user_id = 'someone' WHERE id = 'p1'");
    sql("UPDATE orders SET parked_at = 2, parked_by_user_id = 'other' WHERE id = 'p2'");
    sql("UPDATE orders SET parked_at = 3 WHERE id IN ('p-elsewhere', 'p-deleted')");
    auto retrieve = registry.get<RetrieveSaleUseCase>();
    EXPECT_EQ(failureOf([&] { awaitTask(retrieve->call(3, "")); }), "userId cannot be empty");
    const auto sales = awaitTask(retrieve->call(3, "me"));
    std::vector<std::string> ids;
    for (const auto& sale : sales) ids.push_back(sale.order.id.value_or(""));
    EXPECT_EQ(ids, (std::vector<std::string>{"p2", "p1"}));
}

TEST_F(LifecycleUseCasesTest, RemovingAParkedSaleNeedsItsOwnPermission) {
    storeOrder({.id = "p1", .status = db::OrderStatusEnum::parked});
    auto permissions = std::make_shared<GrantedPermissions>(std::set<std::string>{"pos.parked_sale.retrieve"});
    RemoveParkedSaleUseCase remove(orders(), permissions);
    EXPECT_EQ(failureOf([&] { awaitTask(remove.call("")); }), "orderId cannot be empty");
    EXPECT_EQ(failureOf([&] { awaitTask(remove.call("p1")); }),
              "You don't have permission to delete parked sales. Ask a manager to delete it.");
    EXPECT_FALSE(storedOrder("p1")->deletedAt);
    permissions->keys.insert("pos.parked_sale.delete");
    awaitTask(remove.call("p1"));
    EXPECT_TRUE(storedOrder("p1")->deletedAt);
}

// ---- the order's customer

TEST_F(LifecycleUseCasesTest, SameCustomerTreatsAbsentAndEmptyAlike) {
    using O = std::optional<std::string>;
    struct Case {
        O a;
        O b;
        bool same;
    };
    for (const Case& c : std::vector<Case>{{O(), O(""), true},
                                           {O(""), O(), true},
                                           {O("c1"), O("c1"), true},
                                           {O("c1"), O(), false},
                                           {O(), O("c1"), false},
                                           {O("c1"), O("c2"), false}}) {
        EXPECT_EQ(AddCustomerUseCase::sameCustomer(c.a, c.b), c.same)
            << c.a.value_or("<none>") << " / " << c.b.value_or("<none>");
    }
}

TEST_F(LifecycleUseCasesTest, PickingACustomerSaysWhatHappenedToTheOrder) {
    // The numbering counts as downloaded, so a sale can be stored.
    run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
    storeInvoice("inv-1", "SENT");
    storeOrder({.id = "stored", .customerId = "c1"});
    storeOrder({.id = "invoiced", .invoiceId = "inv-1", .customerId = "c1"});
    OrderWithDetails fresh;
    fresh.order.id = "fresh";
    fresh.order.salesChannel = db::SalesChannelEnum::pos;
    fresh.order.posDeviceId = 7;
    fresh.order.posLocationId = 3;
    fresh.order.placedById = "staff-1";
    fresh.order.paymentStatus = db::PaymentStatusEnum::notPaid;
    OrderWithDetails blank = fresh;
    blank.order.id = "blank";

    struct Case {
        std::optional<std::string> customer;
        std::string orderId;
        OrderWithDetails sale;
        CustomerWriteResult expected;
        std::optional<std::string> stored;  // the customer stored afterwards; none also for no row
    };
    using W = CustomerWriteOutcome;
    const std::vector<Case> cases{
        {std::nullopt, "blank", blank, {W::unchanged, std::nullopt}, std::nullopt},
        {"c9", "fresh", fresh, {W::written, "c9"}, "c9"},
        {"c1", "stored", {}, {W::unchanged, "c1"}, "c1"},
        {"c2", "invoiced", {}, {W::onInvoice, "c1"}, "c1"},
        {"c2", "stored", {}, {W::written, "c2"}, "c2"},
    };
    auto add = registry.get<AddCustomerUseCase>();
    for (const Case& c : cases) {
        EXPECT_EQ(awaitTask(add->call(c.customer, c.orderId, c.sale)), c.expected) << c.orderId;
        const auto row = storedOrder(c.orderId);
        EXPECT_EQ(row ? row->userId : std::nullopt, c.stored) << c.orderId;
        EXPECT_EQ(awaitTask(registry.get<GetOrderCustomerIdUseCase>()->call(c.orderId)), c.stored) << c.orderId;
    }
    EXPECT_EQ(failureOf([&] { awaitTask(add->call("c1", "", {})); }), "orderId cannot be empty");
}

// A customer-change rule that refuses every change.
class LifecycleRefusingCustomerChange final : public IsCustomerChangeAllowedUseCase {
public:
    QCoro::Task<bool> call(std::optional<std::string>, std::string) override { co_return false; }
};

TEST_F(LifecycleUseCasesTest, ARefusedCustomerChangeKeepsTheStoredCustomer) {
    storeOrder({.id = "stored", .customerId = "c1"});
    AddCustomerUseCase add(orders(), registry.get<UpsertOrderUseCase>(),
                           std::make_shared<LifecycleRefusingCustomerChange>());
    EXPECT_EQ(awaitTask(add.call("c2", "stored", {})), (CustomerWriteResult{CustomerWriteOutcome::refused, "c1"}));
    EXPECT_EQ(awaitTask(add.call("c1", "stored", {})), (CustomerWriteResult{CustomerWriteOutcome::unchanged, "c1"}));
    EXPECT_EQ(storedOrder("stored")->userId, "c1");
    EXPECT_EQ(toString(CustomerWriteOutcome::onInvoice), "CustomerWriteOutcome.onInvoice");
}

}  // namespace
}  // namespace brelo::ordering
