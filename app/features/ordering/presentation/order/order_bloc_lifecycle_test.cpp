// Which order the till works on and how it ends, through the state machine the registry
// builds over a real database file: order references, the header fields, payment completion,
// discarding and replacing orders, with what each publishes to the other tills.
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/lifecycle_till_fixture.h"

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/transaction_records.h"
#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brelo::ordering {
namespace {

using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using namespace std::chrono_literals;
using K = OrderStateKind;
using ordering::testing::LifecycleOrderSeed;

class LifecycleBlocTest : public ordering::testing::LifecycleTillFixture {
protected:
    void SetUp() override {
        LifecycleTillFixture::SetUp();
        // The numbering counts as downloaded, so a sale held in memory can be stored.
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
    }

    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == K::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        settle();
    }
    // A fresh sale held in memory only.
    std::string holdEmptySale(OrderBloc& bloc, std::optional<std::string> tableId = std::nullopt) {
        bloc.add(CreateEmptyOrder{"staff-1", 7, 3, std::move(tableId)});
        EXPECT_TRUE(processEventsUntil([&] { return bloc.state().kind == K::emptyOrderCreated; }));
        const std::string id = bloc.state().model.order->order.id.value_or("");
        settle();
        return id;
    }
    void settle() {
        processEventsFor(30ms);
        states.clear();
        published.clear();
    }
    bool reach(K kind) {
        const bool reached = processEventsUntil(
            [&] { return std::any_of(states.begin(), states.end(), [&](const OrderState& s) { return s.kind == kind; }); },
            3s);
        processEventsFor(60ms);
        return reached;
    }
    std::vector<K> kinds() const {
        std::vector<K> out;
        for (const auto& state : states) out.push_back(state.kind);
        return out;
    }
    int count(K kind) const {
        const std::vector<K> all = kinds();
        return static_cast<int>(std::count(all.begin(), all.end(), kind));
    }
    // The kinds in the order given, leaving out the row watch's reloads.
    std::vector<K> kindsBesidesReloads() const {
        std::vector<K> out;
        for (K kind : kinds()) {
            if (kind != K::orderFetchInProgress && kind != K::orderFetchCompleted) out.push_back(kind);
        }
        return out;
    }
    const OrderState* last(K kind) const {
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            if (it->kind == kind) return &*it;
        }
        return nullptr;
    }
    static TransactionEntity tender(std::int64_t amount) {
        TransactionEntity t;
        t.id = "tender";
        t.amount.amount = amount;
        return t;
    }

};

// ---- order references

TEST_F(LifecycleBlocTest, AScannedReferenceIsRefusedWithTheReasonStaffCanActOn) {
    storeOrder({.id = "cur"});
    storeOrder({.id = "elsewhere", .orderNo = "3", .location = 9});
    storeOrder({.id = "paid", .orderNo = "17", .payment = db::PaymentStatusEnum::paid});
    storeOrder({.id = "paid-deleted", .orderNo = "17", .payment = db::PaymentStatusEnum::paid, .deleted = true});
    storeOrder({.id = "closed", .status = db::OrderStatusEnum::completed, .fulfilment = db::FulfilmentStatusEnum::fulfilled});
    storeOrder({.id = "parked", .orderNo = "6", .status = db::OrderStatusEnum::parked});
    struct Case {
        std::string orderId;
        std::string message;
    };
    const std::vector<Case> cases{
        {"elsewhere", "This order is not on this till yet. Check the connection and scan again."},
        {"missing", "This order is not on this till yet. Check the connection and scan again."},
        {"paid", "Order 17 is already paid."},
        {"paid-deleted", "Order 17 was deleted."},
        {"closed", "This order is closed."},
        {"parked", "You don't have permission to open parked sales. Ask a manager to open it."},
    };
    auto bloc = makeBloc();
    holdOrder(*bloc, "cur");
    for (const Case& c : cases) {
        bloc->add(OpenOrderByRef{c.orderId});
        ASSERT_TRUE(reach(K::orderRefRejected)) << c.orderId;
        EXPECT_EQ(kinds(), (std::vector<K>{K::openingOrderByRef, K::orderRefRejected})) << c.orderId;
        EXPECT_EQ(states.back().message(), c.message) << c.orderId;
        EXPECT_EQ(bloc->state().model.order->order.id, "cur");
        settle();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LifecycleBlocTest, TheOrderOnScreenIsOpenedWithoutChange) {
    storeOrder({.id = "cur", .orderNo = "4"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "cur");
    const auto before = bloc->state().model;
    bloc->add(OpenOrderByRef{"cur"});
    ASSERT_TRUE(reach(K::openedOrderByRef));
    EXPECT_EQ(kinds(), (std::vector<K>{K::openingOrderByRef, K::openedOrderByRef}));
    EXPECT_EQ(bloc->state().model, before);
    EXPECT_EQ(bloc->watchedOrderId(), "cur");
}

TEST_F(LifecycleBlocTest, AnEmptySaleOpensTheScannedOrderWhileOneWithLinesAsks) {
    storeOrder({.id = "scanned", .tableId = "t4"});
    storeOrder({.id = "with-lines"});
    storeLine("l1", "with-lines");
    auto bloc = makeBloc();
    holdOrder(*bloc, "with-lines");
    bloc->add(OpenOrderByRef{"scanned"});
    ASSERT_TRUE(reach(K::orderRefChoiceNeeded));
    const auto* choice = std::get_if<OrderStateRefChoice>(&states.back().fields);
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice, (OrderStateRefChoice{"scanned", "", false, "t4"}));
    EXPECT_EQ(bloc->state().model.order->order.id, "with-lines");
    settle();

    holdEmptySale(*bloc);
    bloc->add(OpenOrderByRef{"scanned"});
    ASSERT_TRUE(reach(K::orderReplaced));
    EXPECT_EQ(kindsBesidesReloads(),
              (std::vector<K>{K::openingOrderByRef, K::openedOrderByRef, K::orderReplacing, K::orderReplaced}));
    EXPECT_EQ(bloc->state().model.order->order.id, "scanned");
    ASSERT_TRUE(processEventsUntil([&] { return bloc->watchedOrderId() == "scanned"; }));
}

TEST_F(LifecycleBlocTest, SwitchingParksTheCounterSaleThenOpensTheScannedOrder) {
    storeOrder({.id = "counter", .notes = "blue bag"});
    storeLine("l1", "counter");
    storeOrder({.id = "scanned"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "counter");
    bloc->add(SwitchToOrderByRef{"scanned", "counter", "staff-2"});
    ASSERT_TRUE(reach(K::orderReplaced));
    EXPECT_EQ(kindsBesidesReloads(), (std::vector<K>{K::switchingToOrderByRef, K::switchedToOrderByRef,
                                                    K::orderReplacing, K::orderReplaced}));
    const auto parked = storedOrder("counter");
    EXPECT_EQ(parked->status, db::OrderStatusEnum::parked);
    EXPECT_EQ(parked->notes, "blue bag");
    EXPECT_EQ(parked->parkedByUserId, "staff-2");
    EXPECT_EQ(bloc->state().model.order->order.id, "scanned");
}

TEST_F(LifecycleBlocTest, ReplacingWithAParkedSaleWithoutThePermissionKeepsTheCurrentOrder) {
    storeOrder({.id = "cur"});
    storeOrder({.id = "parked", .status = db::OrderStatusEnum::parked});
    auto bloc = makeBloc();
    holdOrder(*bloc, "cur");
    bloc->add(OrderReplace{"parked", false});
    ASSERT_TRUE(reach(K::permissionDenied));
    EXPECT_EQ(states.back().message(), "You don't have permission to open parked sales. Ask a manager to open it.");
    EXPECT_EQ(bloc->state().model.order->order.id, "cur");
    EXPECT_EQ(bloc->watchedOrderId(), "cur");
    EXPECT_EQ(storedOrder("parked")->status, db::OrderStatusEnum::parked);

    settle();
    bloc->add(OrderReplace{"cur", false});
    processEventsFor(60ms);
    EXPECT_TRUE(states.empty()) << "the current order without a reload does nothing";
    bloc->add(OrderReplace{"cur", true});
    ASSERT_TRUE(reach(K::orderReplaced));
}

TEST_F(LifecycleBlocTest, PreparingAReferenceOfACounterSaleNeedsTheTakeawayTypeButKeepsTheNote) {
    storeOrder({.id = "counter", .orderNo = "12"});
    storeOrder({.id = "no-number"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "counter");
    bloc->add(PrepareOrderRef{"no-number", "x"});
    ASSERT_TRUE(reach(K::prepareOrderRefFailed));
    EXPECT_EQ(last(K::prepareOrderRefFailed)->fields,
              OrderStateFields(OrderStateRefFailed{"no-number", "Add an item before printing the order ref."}));
    settle();

    bloc->add(PrepareOrderRef{"counter", "ring twice"});
    ASSERT_TRUE(reach(K::prepareOrderRefFailed));
    EXPECT_EQ(last(K::prepareOrderRefFailed)->fields,
              OrderStateFields(OrderStateRefFailed{"counter", "Takeaway is not set up for this location."}));
    EXPECT_EQ(storedOrder("counter")->notes, "ring twice");
    EXPECT_FALSE(storedOrder("counter")->deliveryTypeId);
    settle();

    storeTakeawayType(2);
    bloc->add(PrepareOrderRef{"counter", "ring twice"});
    ASSERT_TRUE(reach(K::preparedOrderRef));
    EXPECT_EQ(storedOrder("counter")->deliveryTypeId, 2);
    const auto* prepared = std::get_if<OrderStatePreparedRef>(&last(K::preparedOrderRef)->fields);
    ASSERT_TRUE(prepared && prepared->order);
    EXPECT_EQ(prepared->order->order.deliveryTypeId, 2);
    EXPECT_EQ(published, std::vector<std::string>{"counter"});
}

TEST_F(LifecycleBlocTest, RetrievingATableWithoutAnOrderStartsAnEmptySaleThere) {
    storeOrder({.id = "cur"});
    storeOrder({.id = "table-order", .tableId = "t7"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "cur");
    bloc->add(RetrieveOrderByTableId{std::nullopt, "t5", false});
    ASSERT_TRUE(reach(K::emptyOrderCreated));
    EXPECT_EQ(bloc->state().model.order->order.tableId, "t5");
    EXPECT_EQ(bloc->state().model.order->order.placedById, "staff-1");
    settle();

    bloc->add(RetrieveOrderByTableId{"table-order", "t7", true});
    ASSERT_TRUE(reach(K::updatedTableId));
    EXPECT_EQ(kindsBesidesReloads(), (std::vector<K>{K::retrievedOrder, K::orderReplaced, K::updatedTableId}));
    EXPECT_EQ(last(K::orderReplaced)->model.order->order.id, "table-order");
    EXPECT_FALSE(last(K::orderReplaced)->model.selectedCourse);
    ASSERT_TRUE(processEventsUntil([&] { return bloc->watchedOrderId() == "table-order"; }));
}

// ---- the header

TEST_F(LifecycleBlocTest, ANoteOnASaleHeldInMemoryStoresItWithoutPublishingThenPublishesLaterNotes) {
    auto bloc = makeBloc();
    const std::string id = holdEmptySale(*bloc);
    bloc->add(UpdateNote{"no onions"});
    ASSERT_TRUE(reach(K::updatedOrderNote));
    EXPECT_EQ(storedOrder(id)->notes, "no onions");
    EXPECT_EQ(last(K::updatedOrderNote)->model.order->order.notes, "no onions");
    EXPECT_TRUE(published.empty());
    settle();

    bloc->add(UpdateNote{""});
    ASSERT_TRUE(reach(K::updatedOrderNote));
    ASSERT_TRUE(processEventsUntil([&] { return !published.empty(); }));
    EXPECT_EQ(storedOrder(id)->notes, "") << "clearing writes the empty text";
    EXPECT_EQ(published, std::vector<std::string>{id});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LifecycleBlocTest, CoversNeedATableAndClearingTheDeliveryTypeStillPublishes) {
    storeOrder({.id = "counter", .deliveryTypeId = 2});
    storeOrder({.id = "tabled", .tableId = "t1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "counter");
    bloc->add(UpdateCovers{4});
    processEventsFor(80ms);
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(storedOrder("counter")->peopleServed);

    bloc->add(UpdateDeliveryTypeId{std::nullopt});
    ASSERT_TRUE(reach(K::updatedDeliveryType));
    ASSERT_TRUE(processEventsUntil([&] { return !published.empty(); }));
    EXPECT_FALSE(storedOrder("counter")->deliveryTypeId);
    EXPECT_FALSE(last(K::updatedDeliveryType)->model.order->order.deliveryTypeId);
    EXPECT_EQ(published, std::vector<std::string>{"counter"});

    settle();
    auto tabled = makeBloc();
    holdOrder(*tabled, "tabled");
    tabled->add(UpdateCovers{4});
    ASSERT_TRUE(reach(K::updatedCover));
    EXPECT_EQ(storedOrder("tabled")->peopleServed, 4);
    EXPECT_EQ(last(K::updatedCover)->model.order->order.peopleServed, 4);
    EXPECT_EQ(published, std::vector<std::string>{"tabled"});
}

TEST_F(LifecycleBlocTest, TheStatusOfAnotherOrderIsWrittenWithTheSaleOnScreenUnchanged) {
    storeOrder({.id = "cur"});
    storeOrder({.id = "other"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "cur");
    const OrderBlocModel before = bloc->state().model;
    bloc->add(UpdateOrderStatus{"other", db::OrderStatusEnum::accepted});
    ASSERT_TRUE(reach(K::updatedOrderStatus));
    EXPECT_EQ(kinds(), (std::vector<K>{K::updatingOrderStatus, K::updatedOrderStatus}));
    EXPECT_EQ(states.back().model, before);
    EXPECT_EQ(storedOrder("other")->status, db::OrderStatusEnum::accepted);
    EXPECT_TRUE(published.empty());

    settle();
    bloc->add(UpdateOrderFulfilmentStatus{"cur", db::FulfilmentStatusEnum::ready});
    ASSERT_TRUE(reach(K::updatedOrderFulfilmentStatus));
    ASSERT_TRUE(processEventsUntil([&] { return !published.empty(); }));
    EXPECT_EQ(last(K::updatedOrderFulfilmentStatus)->model.order->order.fulfilmentStatus,
              db::FulfilmentStatusEnum::ready);
    EXPECT_EQ(published, std::vector<std::string>{"cur"});
}

TEST_F(LifecycleBlocTest, PuttingTheSaleOnAnotherTableOccupiesItAndFreesThePreviousOne) {
    storeTable("t1", "o1");
    storeTable("t2");
    storeOrder({.id = "o1", .tableId = "t1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateTableId{"t2"});
    ASSERT_TRUE(reach(K::updatedTableId));
    ASSERT_TRUE(processEventsUntil([&] { return storedTable("t1").first == "UNOCCUPIED"; }));
    EXPECT_EQ(storedTable("t2"), std::make_pair(std::string("OCCUPIED"), std::optional<std::string>("o1")));
}

TEST_F(LifecycleBlocTest, APrintedPreBillIsStampedAndPublished) {
    storeOrder({.id = "o1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(PreBillPrinted{"o1"});
    ASSERT_TRUE(processEventsUntil([&] { return !published.empty(); }));
    EXPECT_TRUE(storedOrder("o1")->preBillPrintedAt);
    EXPECT_EQ(published, std::vector<std::string>{"o1"});
}

// ---- payment completion

TEST_F(LifecycleBlocTest, APaymentSettlesTheOrderAndAFullPaymentStartsThePaidFlowOnce) {
    storeOrder({.id = "o1", .total = 1000});
    storeLine("l1", "o1");
    storeLine("l2", "o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OrderPaymentCompleted{});
    processEventsFor(80ms);
    EXPECT_TRUE(states.empty()) << "no transactions, nothing at all";

    storePayment("p1", "o1", 600);
    bloc->add(OrderPaymentCompleted{{tender(600)}});
    ASSERT_TRUE(reach(K::orderPaymentUpdated));
    EXPECT_EQ(last(K::orderPaymentUpdated)->model.order->order.paymentStatus, db::PaymentStatusEnum::partiallyPaid);
    EXPECT_EQ(storedOrder("o1")->status, db::OrderStatusEnum::pending);
    EXPECT_EQ(count(K::paidSuccessfully), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
    settle();

    storePayment("p2", "o1", 400);
    bloc->add(OrderPaymentCompleted{{tender(400)}});
    ASSERT_TRUE(reach(K::paidSuccessfully));
    const auto stored = storedOrder("o1");
    EXPECT_EQ(stored->paymentStatus, db::PaymentStatusEnum::paid);
    EXPECT_EQ(stored->status, db::OrderStatusEnum::completed);
    EXPECT_EQ(stored->fulfilmentStatus, db::FulfilmentStatusEnum::fulfilled);
    EXPECT_EQ(count(K::paidSuccessfully), 1);
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().isPaid(); }));
    settle();

    bloc->add(OrderPaymentCompleted{{tender(0)}});
    ASSERT_TRUE(processEventsUntil([&] { return published.size() >= 2; }));
    processEventsFor(60ms);
    EXPECT_EQ(count(K::paidSuccessfully), 0) << "a second completion only publishes";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// ---- discarding

TEST_F(LifecycleBlocTest, AnInvoicedSaleIsNotDiscarded) {
    storeInvoice("inv-1", "DRAFT");
    storeOrder({.id = "o1", .invoiceId = "inv-1"});
    storeOrder({.id = "other"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OnOrderDiscard{"staff-1", "other", 7, 3});
    ASSERT_TRUE(reach(K::permissionDenied));
    EXPECT_EQ(states.back().message(),
              "This order has an invoice. Discard not allowed from POS — void or delete the invoice instead.");
    EXPECT_FALSE(storedOrder("o1")->deletedAt);
    EXPECT_FALSE(storedOrder("other")->deletedAt);
}

TEST_F(LifecycleBlocTest, ASaleNeverStoredIsStillDiscarded) {
    auto bloc = makeBloc();
    const std::string id = holdEmptySale(*bloc);
    bloc->add(OnOrderDiscard{"staff-1", std::nullopt, 7, 3});
    ASSERT_TRUE(reach(K::orderDiscarded));
    EXPECT_EQ(kinds(), (std::vector<K>{K::orderDiscarding, K::orderDiscarded}));
    EXPECT_TRUE(log->contains("DiscardOrderUseCase: Order " + id + " not found. Nothing to discard."));
    EXPECT_TRUE(errors.empty());
}

TEST_F(LifecycleBlocTest, DiscardingATableSaleFreesTheTableAndPublishesTheDeletion) {
    storeTable("t1", "o1");
    storeOrder({.id = "o1", .tableId = "t1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OnOrderDiscard{"staff-1", std::nullopt, 7, 3});
    ASSERT_TRUE(reach(K::orderDiscarded));
    EXPECT_TRUE(storedOrder("o1")->deletedAt);
    EXPECT_EQ(storedTable("t1").first, "UNOCCUPIED");
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.front(), "o1");
}

}  // namespace
}  // namespace brelo::ordering
