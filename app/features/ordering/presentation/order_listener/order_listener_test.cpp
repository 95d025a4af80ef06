// The order listener's reactions over hand-made states, with recording ports and presenter;
// and the closed-invoice listener in the same chain.

#include "app/features/ordering/presentation/order_listener/order_listener.h"

#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/recording_sale_ports.h"
#include "app/utils/log_sink.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace brelo::ordering {
namespace {

using namespace brelo::ordering::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using K = OrderStateKind;

// The listener with recording ports, a recording presenter, a real ordering-controls holder and
// the events it adds to the sale state machine.
struct ListenerRig {
    std::shared_ptr<RecordingSalePorts> ports = std::make_shared<RecordingSalePorts>();
    std::shared_ptr<RecordingSalePresenter> presenter = std::make_shared<RecordingSalePresenter>();
    std::shared_ptr<OrderingContentBloc> controls = std::make_shared<OrderingContentBloc>();
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::vector<OrderEvent> events;
    std::vector<CreateEmptyOrder> emptyOrders;
    OrderState current;
    std::unique_ptr<OrderListener> listener;

    ListenerRig() {
        SaleContext sale;
        sale.ports = ports;
        sale.presenter = presenter;
        sale.orderingContent = controls;
        sale.log = log;
        sale.createEmptyOrder = [this](const CreateEmptyOrder& e) { emptyOrders.push_back(e); };
        OrderBlocAccess access;
        access.currentState = [this] { return current; };
        access.add = [this](OrderEvent e) { events.push_back(std::move(e)); };
        access.sendToMaster = [this](std::string id) -> QCoro::Task<void> {
            ports->calls.push_back("sendToMaster " + id);
            co_return;
        };
        // The total is the sum of the lines' amounts; the paid amount the order row's.
        OrderAmountsReader amounts = [](const OrderWithDetails& order) {
            std::int64_t total = 0;
            for (const auto& line : order.orderItems) total += line.orderable().totalAmount.value_or(0);
            return OrderAmounts{total, order.order.paidAmount.value_or(0)};
        };
        listener = std::make_unique<OrderListener>(std::move(sale), std::move(access), std::move(amounts));
        ports->staff = SaleStaff{"staff-1", "Ada"};
        ports->device = 7;
        ports->location = 3;
    }
    ~ListenerRig() { controls->close(); }

    void feed(OrderState state) {
        current = state;
        listener->onState(state);
    }
    template <typename E>
    std::vector<E> eventsOf() const {
        std::vector<E> out;
        for (const auto& e : events) {
            if (const auto* typed = std::get_if<E>(&e)) out.push_back(*typed);
        }
        return out;
    }
    bool resetForNewSale() const {
        return ports->called("clearPayOrder") && ports->called("showDefaultContent") && !emptyOrders.empty();
    }
};

OrderModel saleRow(std::string id = "o1") {
    OrderModel row;
    row.id = std::move(id);
    row.salesChannel = db::SalesChannelEnum::pos;
    return row;
}

OrderState holding(OrderStateKind kind, OrderModel row, std::vector<OrderableWithDetailsDto> lines = {}) {
    OrderWithDetails details{.order = std::move(row)};
    details.orderItems = std::move(lines);
    return OrderState::of(kind, OrderBlocModel{shareOrderWithDetails(std::move(details)), std::nullopt});
}

OrderModel withTable(OrderModel row, std::string table) {
    row.tableId = std::move(table);
    return row;
}

TEST(OrderListenerTest, ANewTableIsSentTwiceOnAFetchOnceOtherwiseAndNeverWhenRemoved) {
    ListenerRig rig;
    rig.feed(holding(K::orderFetchInProgress, saleRow()));
    rig.feed(holding(K::orderFetchCompleted, withTable(saleRow(), "t1")));
    EXPECT_EQ(rig.ports->count("changeTableSilently t1"), 2);

    rig.feed(holding(K::updatedTableId, withTable(saleRow(), "t2")));
    EXPECT_EQ(rig.ports->count("changeTableSilently t2"), 1);

    rig.ports->calls.clear();
    rig.feed(holding(K::orderFetchCompleted, saleRow()));
    EXPECT_THAT(rig.ports->calls, Not(Contains(::testing::HasSubstr("changeTableSilently"))));
}

TEST(OrderListenerTest, AnOrderPaidWhilePaymentIsIdleStartsANewSaleOnTheDefaultScreen) {
    ListenerRig rig;
    rig.feed(holding(K::orderFetchCompleted, saleRow()));
    OrderModel paid = saleRow();
    paid.paymentStatus = db::PaymentStatusEnum::paid;
    rig.feed(holding(K::orderFetchCompleted, paid));
    EXPECT_TRUE(rig.resetForNewSale());
    EXPECT_TRUE(rig.presenter->called("navigateToDefault"));
    ASSERT_EQ(rig.emptyOrders.size(), 1u);
    EXPECT_EQ(rig.emptyOrders[0].placedBy, "staff-1");
    EXPECT_EQ(rig.emptyOrders[0].posDeviceId, 7);
    EXPECT_TRUE(rig.controls->isBackButtonEnabled());
}

TEST(OrderListenerTest, AnOrderPaidHereOnATillThatKeepsTheViewStaysWithTheBackButtonOff) {
    ListenerRig rig;
    rig.ports->paymentInProgress = true;
    rig.ports->keepOrderView = true;
    rig.feed(holding(K::orderFetchCompleted, saleRow()));
    OrderModel paid = saleRow();
    paid.paymentStatus = db::PaymentStatusEnum::paid;
    rig.feed(holding(K::paidSuccessfully, paid));
    EXPECT_FALSE(rig.presenter->called("navigateToDefault"));
    EXPECT_TRUE(rig.emptyOrders.empty());
    EXPECT_FALSE(rig.controls->isBackButtonEnabled());

    ListenerRig unset;
    unset.ports->paymentSettled = true;
    unset.feed(holding(K::orderFetchCompleted, saleRow()));
    unset.feed(holding(K::paidSuccessfully, paid));
    EXPECT_TRUE(unset.controls->isBackButtonEnabled()) << "an unloaded configuration leaves the back button";
}

TEST(OrderListenerTest, ACancelledOrderReplacedForPaymentIsBlockedAndANewSaleStarts) {
    ListenerRig rig;
    OrderModel cancelled = saleRow("o2");
    cancelled.status = db::OrderStatusEnum::cancelled;
    rig.feed(holding(K::replacedOrderForPayment, cancelled));
    ASSERT_EQ(rig.presenter->toasts.size(), 1u);
    EXPECT_EQ(rig.presenter->toasts[0].title, "Payment blocked");
    EXPECT_EQ(rig.presenter->toasts[0].message, "This order was cancelled or deleted, so it cannot be paid.");
    EXPECT_EQ(rig.presenter->toasts[0].kind, OrderToastKind::warning);
    EXPECT_TRUE(rig.resetForNewSale());
    EXPECT_FALSE(rig.presenter->called("pushPayScreen"));

    ListenerRig open;
    open.feed(holding(K::replacedOrderForPayment, saleRow("o3")));
    EXPECT_TRUE(open.presenter->called("pushPayScreen"));
    EXPECT_TRUE(open.ports->called("initializeCustomer null")) << "a new order's customer is initialised";
    EXPECT_TRUE(open.ports->called("initialisePayment o3 0 0"));
}

TEST(OrderListenerTest, AMenuItemOnARetailSaleAsksTakeawayOrTable) {
    const auto added = holding(K::orderMenuItemAdded, saleRow());
    {
        ListenerRig rig;
        rig.ports->takeawayType = 5;
        rig.presenter->menuItemChoice = AddMenuItemChoice::takeaway;
        rig.feed(added);
        EXPECT_TRUE(rig.presenter->called("menuItemActionSheet"));
        ASSERT_EQ(rig.eventsOf<UpdateDeliveryTypeId>().size(), 1u);
        EXPECT_EQ(rig.eventsOf<UpdateDeliveryTypeId>()[0].deliveryTypeId, 5);
    }
    {
        ListenerRig rig;
        rig.ports->takeawayType = 5;
        rig.presenter->menuItemChoice = AddMenuItemChoice::assignTable;
        rig.feed(added);
        EXPECT_TRUE(rig.presenter->called("selectAndAssignTable false"));
        EXPECT_THAT(rig.events, IsEmpty());
    }
    {
        ListenerRig rig;
        rig.feed(added);
        EXPECT_TRUE(rig.presenter->called("selectAndAssignTable false")) << "no take-away type: the table picker";
        EXPECT_FALSE(rig.presenter->called("menuItemActionSheet"));
    }
    {
        ListenerRig rig;
        rig.ports->takeawayType = 5;
        OrderModel takeaway = saleRow();
        takeaway.deliveryTypeId = 5;
        rig.feed(holding(K::orderMenuItemAdded, takeaway));
        rig.feed(holding(K::orderMenuItemAdded, withTable(saleRow(), "t1")));
        EXPECT_THAT(rig.presenter->calls, IsEmpty()) << "already take-away, or at a table";
    }
}

TEST(OrderListenerTest, RefusalsShowTheirMessages) {
    struct Case {
        OrderState state;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {OrderState::permissionDenied({}, ""), "toast Warning!: Permission Denied"},
        {OrderState::permissionDenied({}, "Not yours"), "toast Warning!: Not yours"},
        {OrderState::nonMaltaVatRefused({}, "VAT code"), "alert Cannot sell this product"},
        {OrderState{K::orderRefRejected, {}, OrderStateText{"Order is paid"}}, "toast Warning!: Order is paid"},
        {OrderState{K::prepareOrderRefFailed, {}, OrderStateRefFailed{"o9", "No printer"}}, "toast Warning!: No printer"},
        {OrderState::of(K::mergeOrderFailed, {}), "toast Warning!: The orders could not be merged."},
    };
    for (const auto& c : cases) {
        ListenerRig rig;
        rig.feed(c.state);
        EXPECT_THAT(rig.presenter->calls, ElementsAre(c.shown)) << c.state.toString();
    }
}

TEST(OrderListenerTest, DeletingAPricedLineReinitialisesThePaymentThroughTheTotal) {
    auto priced = lineRow("l1", OrderableTypeEnum::variant);
    priced.totalAmount = 450;
    ListenerRig rig;
    rig.feed(holding(K::orderFetchCompleted, saleRow(), {variantLine(priced)}));
    rig.ports->calls.clear();
    rig.feed(holding(K::orderItemDeleted, saleRow()));
    EXPECT_TRUE(rig.ports->called("initialisePayment o1 0 0"));
    EXPECT_TRUE(rig.ports->called("clearCashbackSelection"));

    rig.ports->calls.clear();
    rig.feed(holding(K::orderItemDeleted, saleRow()));
    EXPECT_FALSE(rig.ports->called("initialisePayment o1 0 0")) << "nothing changed: no refresh";
}

TEST(OrderListenerTest, AScannedOrderIsOpenedOrMergedByTheSheetsAnswer) {
    const auto needed = [] {
        auto state = holding(K::orderRefChoiceNeeded, saleRow("held"));
        state.fields = OrderStateRefChoice{"scanned", "42", false, std::string("t7")};
        return state;
    }();
    {
        ListenerRig rig;
        rig.feed(needed);
        EXPECT_TRUE(rig.presenter->called("orderRefChoiceSheet open 42"));
        EXPECT_THAT(rig.events, IsEmpty()) << "closed without a choice";
    }
    {
        ListenerRig rig;
        rig.presenter->refChoice = OrderRefChoice::merge;
        rig.feed(needed);
        const auto merges = rig.eventsOf<MergeOrder>();
        ASSERT_EQ(merges.size(), 1u);
        EXPECT_THAT(merges[0].sourceOrderIds, ElementsAre("scanned"));
        EXPECT_EQ(merges[0].targetOrderId, "held");
        EXPECT_EQ(merges[0].placedBy, "staff-1");
        EXPECT_EQ(merges[0].sourceTableId, "t7");
    }
    {
        ListenerRig rig;
        rig.presenter->refChoice = OrderRefChoice::open;
        rig.feed(needed);
        ASSERT_EQ(rig.eventsOf<SwitchToOrderByRef>().size(), 1u);
        EXPECT_EQ(rig.eventsOf<SwitchToOrderByRef>()[0].currentOrderId, "held");
    }
    {
        ListenerRig rig;
        rig.ports->staff.reset();
        rig.feed(needed);
        EXPECT_THAT(rig.presenter->calls, IsEmpty()) << "nobody signed in: no sheet";
    }
}

TEST(OrderListenerTest, AnOrderRefPreBillPrintsThenStartsANewSale) {
    OrderModel row = saleRow("ref");
    row.orderNo = "A-12";
    const auto order = shareOrderWithDetails(OrderWithDetails{.order = row});
    const OrderState prepared{K::preparedOrderRef, {}, OrderStatePreparedRef{order}};
    {
        ListenerRig rig;
        rig.feed(prepared);
        EXPECT_THAT(rig.presenter->calls, IsEmpty()) << "no pre-bill printer";
        EXPECT_FALSE(rig.resetForNewSale());
    }
    {
        ListenerRig rig;
        rig.ports->preBill = SalePrinter{"p1", SalePrinterKind::escpos};
        rig.feed(prepared);
        EXPECT_TRUE(rig.ports->called("queuePreBill ref"));
        ASSERT_EQ(rig.ports->preBills.size(), 1u);
        EXPECT_TRUE(rig.ports->preBills[0].showOrderRef);
        EXPECT_TRUE(rig.resetForNewSale());
        EXPECT_TRUE(rig.presenter->called("toast Success!: Order ref A-12 printed."));
    }
}

TEST(OrderListenerTest, SavedChangesOccupyTheTableAfterPublishingAndMergesAskForCovers) {
    ListenerRig rig;
    rig.feed(holding(K::updatedCover, withTable(saleRow(), "t1")));
    EXPECT_THAT(rig.ports->calls, ::testing::IsSupersetOf({"sendToMaster o1", "occupyTable o1 t1"}));
    const auto& calls = rig.ports->calls;
    EXPECT_LT(std::find(calls.begin(), calls.end(), "sendToMaster o1"),
              std::find(calls.begin(), calls.end(), "occupyTable o1 t1"));

    OrderModel invoiced = withTable(saleRow(), "t1");
    invoiced.invoiceId = "inv";
    rig.ports->calls.clear();
    rig.feed(holding(K::updatedCover, invoiced));
    EXPECT_FALSE(rig.ports->called("occupyTable o1 t1")) << "an invoiced order occupies nothing";

    rig.feed(holding(K::mergedOrder, withTable(saleRow(), "t1")));
    EXPECT_TRUE(rig.presenter->called("toast Success!: Orders merged successfully"));
    EXPECT_FALSE(rig.presenter->called("showCoverModal")) << "only after the screen update";
    brelo::testing::processEventsFor(std::chrono::milliseconds(10));
    EXPECT_TRUE(rig.presenter->called("showCoverModal"));
}

TEST(OrderListenerTest, LoyaltyFollowsTheOrdersCustomerWhenTheTillHasLoyalty) {
    OrderModel withCustomer = saleRow();
    withCustomer.userId = "cust-1";
    {
        ListenerRig rig;
        rig.ports->loyalty = true;
        rig.ports->loyaltyInputs = LoyaltyEstimateInputs{900, {100}};
        rig.feed(holding(K::updatedCustomer, withCustomer));
        ASSERT_EQ(rig.ports->loyaltyUpdates.size(), 1u);
        EXPECT_EQ(rig.ports->loyaltyUpdates[0], (LoyaltyBalanceRequest{"o1", "cust-1", 900, {100}}));
        rig.ports->loyaltyHolds = true;
        rig.feed(holding(K::updatedCustomer, saleRow()));
        EXPECT_TRUE(rig.ports->called("resetLoyaltyBalance"));
    }
    {
        ListenerRig rig;
        rig.ports->loyaltyInputs = LoyaltyEstimateInputs{900, {}};
        rig.feed(holding(K::updatedCustomer, withCustomer));
        EXPECT_THAT(rig.ports->loyaltyUpdates, IsEmpty()) << "configuration not loaded";
    }
}

TEST(ClosedInvoiceOrderListenerTest, AClosedInvoicedOrderIsClearedOnceWithItsText) {
    OrderModel voided = saleRow();
    voided.invoiceId = "inv-1";
    voided.status = db::OrderStatusEnum::cancelled;
    OrderModel deletedDraft = saleRow("o2");
    deletedDraft.invoiceId = "inv-2";
    deletedDraft.deletedAt = MarkedTime{};

    ListenerRig rig;
    rig.feed(holding(K::orderFetchCompleted, voided));
    ASSERT_EQ(rig.presenter->toasts.size(), 1u);
    EXPECT_EQ(rig.presenter->toasts[0].title, "Order cleared");
    EXPECT_EQ(rig.presenter->toasts[0].message, "The invoice was voided, so its order was cleared from the register.");
    EXPECT_EQ(rig.presenter->toasts[0].kind, OrderToastKind::info);
    EXPECT_TRUE(rig.resetForNewSale());

    rig.feed(holding(K::orderFetchCompleted, voided));
    EXPECT_EQ(rig.presenter->toasts.size(), 1u) << "a second fetch of the same order";

    rig.feed(holding(K::orderFetchCompleted, deletedDraft));
    ASSERT_EQ(rig.presenter->toasts.size(), 2u);
    EXPECT_EQ(rig.presenter->toasts[1].message,
              "The draft invoice was deleted, so its order was cleared from the register.");

    ListenerRig paying;
    paying.ports->paymentInProgress = true;
    paying.feed(holding(K::orderFetchCompleted, voided));
    EXPECT_THAT(paying.presenter->toasts, IsEmpty());
    EXPECT_FALSE(paying.resetForNewSale());
}

TEST(OrderListenerTest, AListenerThatIsGoneDoesNotReact) {
    ListenerRig rig;
    rig.listener->dispose();
    rig.feed(OrderState::permissionDenied({}, ""));
    EXPECT_THAT(rig.presenter->calls, IsEmpty());
}

}  // namespace
}  // namespace brelo::ordering
