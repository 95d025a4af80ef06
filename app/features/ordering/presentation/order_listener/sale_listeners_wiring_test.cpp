// The listeners around the register's sale state machine as the till's registry builds it,
// over a real database file: the registry's entries, the order listener hearing the real state
// machine, the payment refreshed with the totals the registry computes, the closed-invoice
// clearing after an invoice is voided, and the linked invoice watch.

#include "app/features/ordering/presentation/order_listener/sale_listeners_wiring.h"

#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/features/ordering/presentation/invoice_status/linked_invoice_status.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/features/ordering/test_support/recording_sale_ports.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace brelo::ordering {
namespace {

using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using namespace std::chrono_literals;
using ::testing::Contains;

class SaleListenersWiringTest : public ordering::testing::WholeTillFixture {
protected:
    // A statement on `table`, reported as a change of it so watches run again.
    void sql(const std::string& table, const std::string& statement) {
        run([table, statement](db::Executor& ex) {
            ex.runUpdate(statement, {});
            ex.notifyUpdates({db::TableUpdate{table, db::UpdateKind::Update}});
        });
    }

    void storeOrder(const std::string& id, std::optional<std::string> tableId, std::optional<std::string> invoiceId) {
        db::Order row = pendingTillOrder(id);
        row.placedById = "staff-1";
        row.tableId = std::move(tableId);
        row.invoiceId = std::move(invoiceId);
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    void storeFeeLine(const std::string& id, const std::string& orderId, std::int64_t amount) {
        db::Orderable line;
        line.id = id;
        line.orderId = orderId;
        line.orderableType = db::OrderableTypeEnum::fee;
        line.orderableId = "10";
        line.quantity = 1;
        line.unitPrice = amount;
        line.originalUnitPrice = amount;
        line.discountedUnitPrice = amount;
        line.totalAmount = amount;
        line.undiscountedTotal = amount;
        line.discountTotal = 0;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = 0;
        line.isProcessed = 0;
        line.course = 0;
        line.createdAt = 1'700'000'000'000'001;
        seed(line);
    }
};

TEST_F(SaleListenersWiringTest, TheRegistryMakesTheControlsAndTheInvoiceWatchNewAtEachLookup) {
    const auto first = registry.get<OrderingContentBloc>();
    const auto second = registry.get<OrderingContentBloc>();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isBackButtonEnabled());
    const auto watch = registry.get<LinkedInvoiceStatusBloc>();
    EXPECT_NE(watch, registry.get<LinkedInvoiceStatusBloc>());
    first->close();
    second->close();
    watch->close();
}

TEST_F(SaleListenersWiringTest, TheListenerHearsTheRegistersStateMachineAndClearsAVoidedInvoicesOrder) {
    storeOrder("o1", std::string("t1"), std::string("inv-1"));
    storeFeeLine("f1", "o1", 450);
    sql("invoices", "INSERT INTO invoices (id, status) VALUES ('inv-1', 'SENT')");

    auto bloc = registry.get<OrderBloc>();
    blocs.push_back(bloc);
    auto ports = std::make_shared<ordering::testing::RecordingSalePorts>();
    auto presenter = std::make_shared<ordering::testing::RecordingSalePresenter>();
    auto controls = registry.get<OrderingContentBloc>();
    auto handle = attachSaleListeners(registry, bloc, ports, presenter, controls);

    bloc->add(OrderWatch{"o1"});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().kind == OrderStateKind::orderFetchCompleted; }));
    processEventsFor(20ms);
    EXPECT_EQ(ports->count("changeTableSilently t1"), 2) << "a fetch that brings a table";
    EXPECT_THAT(ports->calls, Contains("initialisePayment o1 450 1")) << "the registry's totals";
    EXPECT_TRUE(presenter->toasts.empty());

    // The invoice is voided in the back office: the order comes back cancelled.
    sql("invoices", "UPDATE invoices SET status = 'VOID' WHERE id = 'inv-1'");
    sql("orders", "UPDATE orders SET status = 'CANCELLED' WHERE id = 'o1'");
    ASSERT_TRUE(processEventsUntil([&] { return !presenter->toasts.empty(); }));
    EXPECT_EQ(presenter->toasts[0].title, "Order cleared");
    EXPECT_EQ(presenter->toasts[0].message, "The invoice was voided, so its order was cleared from the register.");
    EXPECT_TRUE(ports->called("clearPayOrder"));
    EXPECT_TRUE(log->contains("Creating Empty Order failed due to null user Id")) << "the registry's log";
    handle.reset();
    controls->close();
}

TEST_F(SaleListenersWiringTest, TheLinkedInvoiceWatchFollowsOnlyTheLatestOrder) {
    storeOrder("o1", std::nullopt, std::string("inv-1"));
    storeOrder("o2", std::nullopt, std::nullopt);
    sql("invoices", "INSERT INTO invoices (id, status) VALUES ('inv-1', 'DRAFT')");

    auto bloc = registry.get<LinkedInvoiceStatusBloc>();
    std::vector<LinkedInvoiceStatusState> states;
    auto subscription = bloc->listen([&](const LinkedInvoiceStatusState& s) { states.push_back(s); });

    bloc->add(LinkedInvoiceWatchStarted{"o1"});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().status == InvoiceStatus::draft; }));
    sql("invoices", "UPDATE invoices SET status = 'VOID' WHERE id = 'inv-1'");
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().status == InvoiceStatus::voided; }));

    states.clear();
    bloc->add(LinkedInvoiceWatchStarted{"o2"});
    processEventsFor(50ms);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(bloc->state(), LinkedInvoiceStatusState{}) << "back to no status, and o2 has no invoice";
    sql("invoices", "UPDATE invoices SET status = 'PAID' WHERE id = 'inv-1'");
    processEventsFor(50ms);
    EXPECT_EQ(bloc->state().status, std::nullopt) << "the first order is no longer watched";

    sql("orders", "UPDATE orders SET invoice_id = 'inv-1' WHERE id = 'o2'");
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().status == InvoiceStatus::paid; }));
    EXPECT_EQ(bloc->state().toString(), "LinkedInvoiceStatusState.watching(status: InvoiceStatus.paid)");
    bloc->close();
    sql("invoices", "UPDATE invoices SET status = 'DRAFT' WHERE id = 'inv-1'");
    processEventsFor(30ms);
    EXPECT_EQ(bloc->state().status, InvoiceStatus::paid) << "closed: the watch has ended";
}

TEST(InvoiceStatusTest, WireTextsMapExactlyAndEverythingElseIsADraft) {
    const std::pair<std::optional<std::string>, InvoiceStatus> cases[] = {
        {"DRAFT", InvoiceStatus::draft}, {"SENT", InvoiceStatus::sent},       {"PAID", InvoiceStatus::paid},
        {"VOID", InvoiceStatus::voided}, {"OVER_DUE", InvoiceStatus::overDue}, {"OVERDUE", InvoiceStatus::overDue},
        {"void", InvoiceStatus::draft},  {std::nullopt, InvoiceStatus::draft},
    };
    for (const auto& [wire, status] : cases) EXPECT_EQ(invoiceStatusFromWire(wire), status) << wire.value_or("null");
}

}  // namespace
}  // namespace brelo::ordering
