// The delivery board and the web dine-in reads of "orders", on a real database file.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/database/generated/tables_users.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::db::daos {
namespace {

using order_storage::OrdersWatcherDto;
using testing::DaoTest;
using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

constexpr std::int64_t boardEpoch = 1767000000000000;  // before the clock's now

Order boardOrder(const std::string& id, std::int64_t updatedAt, std::int64_t locationId = 5) {
    Order o;
    o.id = id;
    o.orderType = OrderTypeEnum::order;
    o.salesChannel = SalesChannelEnum::pos;
    o.totalCurrency = CurrencyEnum::euro;
    o.posLocationId = locationId;
    o.status = OrderStatusEnum::pending;
    o.paymentStatus = PaymentStatusEnum::notPaid;
    o.fulfilmentStatus = FulfilmentStatusEnum::unfulfilled;
    o.updatedAt = updatedAt;
    return o;
}

// A processed line of `quantity`.
Orderable boardLine(const std::string& id, const std::string& orderId, std::int64_t quantity,
                    std::optional<std::string> parent = std::nullopt) {
    Orderable l;
    l.id = id;
    l.orderId = orderId;
    l.quantity = quantity;
    l.parentOrderableId = std::move(parent);
    l.isProcessed = 1;
    l.salesChannel = SalesChannelEnum::pos;
    return l;
}

Transaction boardPayment(const std::string& id, const std::string& orderId, std::int64_t amount,
                         std::optional<TransactionTypeEnum> type) {
    Transaction t;
    t.id = id;
    t.type = type;
    t.transactionType = TransactionTransactionTypeEnum::order;
    t.transactionId = orderId;
    t.currency = CurrencyEnum::euro;
    t.amount = amount;
    return t;
}

class OrderBoardTest : public DaoTest {
protected:
    std::map<std::string, OrdersWatcherDto> deliveryById(std::int64_t locationId = 5) {
        std::map<std::string, OrdersWatcherDto> out;
        for (auto& row : run([&](Executor& ex) { return OrdersDao::deliveryOrders(ex, locationId); })) {
            out.emplace(row.order.id, row);
        }
        return out;
    }
};

TEST_F(OrderBoardTest, DeliveryRowsCountTopLevelLinesAndPendingKitchenWork) {
    seed(boardOrder("two-and-three", boardEpoch), boardOrder("all-removed", boardEpoch), boardOrder("empty", boardEpoch),
         boardOrder("waiting-add-on", boardEpoch));
    seed(boardLine("a", "two-and-three", 2), boardLine("b", "two-and-three", 3),
         boardLine("c", "two-and-three", 5, std::string("a")), boardLine("d", "all-removed", 2),
         boardLine("e", "waiting-add-on", 1), boardLine("f", "waiting-add-on", 1, std::string("e")));
    run([&](Executor& ex) { return OrderablesDao::remove(ex, clock, "d"); });  // resets the processed flag
    run([&](Executor& ex) { return OrderablesDao::bxgySetKitchenState(ex, clock, std::nullopt, "f", 0, std::nullopt); });

    const auto rows = deliveryById();
    struct Expected {
        std::string order;
        std::int64_t quantity;
        bool unprocessed;
    };
    for (const auto& e : {Expected{"two-and-three", 5, false}, Expected{"all-removed", 0, true},
                          Expected{"empty", 0, false}, Expected{"waiting-add-on", 1, true}}) {
        SCOPED_TRACE(e.order);
        ASSERT_TRUE(rows.contains(e.order));
        EXPECT_EQ(rows.at(e.order).orderablesQty, e.quantity);
        EXPECT_EQ(rows.at(e.order).hasUnprocessedItems, e.unprocessed);
    }
}

TEST_F(OrderBoardTest, DeliveryRowsSumCountedPaymentsAndShowOnlyFiscalReceiptTimes) {
    Order printedNoFiscal = boardOrder("printed-no-fiscal", boardEpoch);
    printedNoFiscal.receiptPrintedAt = boardEpoch + 5;
    seed(boardOrder("paid", boardEpoch), boardOrder("unpaid", boardEpoch), printedNoFiscal,
         boardOrder("untyped", boardEpoch));
    Transaction deleted = boardPayment("p3", "paid", 500, TransactionTypeEnum::purchase);
    deleted.deletedAt = boardEpoch;
    Transaction otherKind = boardPayment("p5", "paid", 70, TransactionTypeEnum::purchase);
    otherKind.transactionType.reset();  // not an order payment
    seed(boardPayment("p1", "paid", 1000, TransactionTypeEnum::purchase),
         boardPayment("p2", "paid", 300, TransactionTypeEnum::refund), deleted,
         boardPayment("p4", "paid", 40, TransactionTypeEnum::adjustment), otherKind,
         boardPayment("p6", "untyped", 250, std::nullopt), boardPayment("p7", "untyped", 50, TransactionTypeEnum::topUp));
    FiscalReceipt older;
    older.id = "f1";
    older.createdAt = boardEpoch + 100;
    FiscalReceipt newer = older;
    newer.id = "f2";
    newer.createdAt = boardEpoch + 200;
    TransactionFiscalReceipt link1;
    link1.id = "tf1";
    link1.transactionId = "p1";
    link1.fiscalReceiptId = "f1";
    TransactionFiscalReceipt link2 = link1;
    link2.id = "tf2";
    link2.transactionId = "p3";  // a deleted payment's receipt still counts
    link2.fiscalReceiptId = "f2";
    seed(older, newer, link1, link2);

    const auto rows = deliveryById();
    EXPECT_EQ(rows.at("paid").transactionsTotal, 1000);
    EXPECT_EQ(rows.at("paid").order.receiptPrintedAt, boardEpoch + 200);
    EXPECT_TRUE(rows.at("paid").hasPrintedReceipt);
    EXPECT_EQ(rows.at("unpaid").transactionsTotal, std::nullopt);
    EXPECT_EQ(rows.at("untyped").transactionsTotal, 300);
    EXPECT_EQ(rows.at("printed-no-fiscal").order.receiptPrintedAt, std::nullopt);
    EXPECT_FALSE(rows.at("printed-no-fiscal").hasPrintedReceipt);
}

TEST_F(OrderBoardTest, DeliveryRowsListLiveUnparkedOrdersOfTheLocationWithTheirJoinedRows) {
    Order parked = boardOrder("parked", boardEpoch + 9);
    parked.parkedAt = boardEpoch;
    Order deleted = boardOrder("deleted", boardEpoch + 9);
    deleted.deletedAt = boardEpoch;
    Order joined = boardOrder("joined", boardEpoch + 2);
    joined.userId = "u1";
    joined.tableId = "T1";
    joined.deliveryTypeId = 3;
    Order noTime = boardOrder("no-update-time", 0);
    noTime.updatedAt.reset();
    seed(parked, deleted, joined, noTime, boardOrder("newest", boardEpoch + 3), boardOrder("elsewhere", boardEpoch, 6));
    User user;
    user.id = "u1";
    user.firstName = "Ada";
    seed(user, TableGroupsCompanion::insert("G1", "Hall", 5),
         TablesCompanion::insert("T1", "Window", 2, TableStatusEnum::occupied, "G1"),
         DeliveryTypesCompanion::insert("Takeaway", 3, DeliveryTypeEnum::takeaway));

    const auto rows = run([](Executor& ex) { return OrdersDao::deliveryOrders(ex, 5); });
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.order.id);
    EXPECT_THAT(ids, ElementsAre("newest", "joined", "no-update-time"));
    const OrdersWatcherDto& withJoins = rows[1];
    ASSERT_TRUE(withJoins.customer && withJoins.table && withJoins.deliveryType);
    EXPECT_EQ(withJoins.customer->firstName, "Ada");
    EXPECT_EQ(withJoins.table->name, "Window");
    EXPECT_EQ(withJoins.deliveryType->type, DeliveryTypeEnum::takeaway);
    EXPECT_FALSE(rows[0].customer || rows[0].table || rows[0].deliveryType);

    const auto model = order_storage::DeliveryOrderModels::fromOrdersWatcherDto(withJoins);
    EXPECT_EQ(model.order.id, "joined");
    ASSERT_TRUE(model.customer && model.table);
    EXPECT_EQ(model.customer->firstName, "Ada");
    EXPECT_EQ(model.table->id, "T1");
    EXPECT_EQ(model.deliveryType, withJoins.deliveryType);
}

TEST_F(OrderBoardTest, TheDeliveryWatchRunsAgainAfterAPayment) {
    seed(boardOrder("o1", boardEpoch));
    std::vector<std::vector<OrdersWatcherDto>> seen;
    auto handle = OrdersDao::watchDeliveryOrders(database, 5, [&](const auto& rows) { seen.push_back(rows); });
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back().at(0).transactionsTotal, std::nullopt);
    seed(boardPayment("p1", "o1", 700, TransactionTypeEnum::purchase));
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.back().at(0).transactionsTotal, 700);
}

// ---- web dine-in ---------------------------------------------------------------------------

Orderable webLine(const std::string& id, const std::string& orderId, std::int64_t quantity = 1) {
    Orderable l = boardLine(id, orderId, quantity);
    l.salesChannel = SalesChannelEnum::zelvik;
    l.isProcessed = 0;
    return l;
}

TEST_F(OrderBoardTest, WebDineInCountsLinesOfOpenTableOrdersAndListsUnsentOnes) {
    Order open = boardOrder("open", boardEpoch);
    open.tableId = "T1";
    Order paid = open;
    paid.id = "paid";
    paid.paymentStatus = PaymentStatusEnum::paid;
    Order noStatus = open;
    noStatus.id = "no-status";
    noStatus.status.reset();
    Order ghost = open;
    ghost.id = "ghost";
    ghost.tableId = "T-missing";
    Order noTable = open;
    noTable.id = "no-table";
    noTable.tableId.reset();
    seed(open, paid, noStatus, ghost, noTable);
    seed(TableGroupsCompanion::insert("G1", "Hall", 5),
         TablesCompanion::insert("T1", "Window", 2, TableStatusEnum::occupied, "G1"));
    Orderable addOn = webLine("open-add-on", "open");
    addOn.parentOrderableId = "open-3";
    Orderable refund = webLine("open-refund", "open");
    refund.isRefund = 1;
    Orderable sent = webLine("open-sent", "open");
    sent.isProcessed = 1;
    Orderable tillLine = webLine("open-pos", "open");
    tillLine.salesChannel = SalesChannelEnum::pos;
    seed(webLine("open-3", "open", 3), addOn, refund, sent, tillLine, webLine("paid-1", "paid"),
         webLine("no-status-1", "no-status"), webLine("ghost-1", "ghost"), webLine("no-table-1", "no-table"));

    const auto counts = run([](Executor& ex) { return OrdersDao::webDineInItemCountsByTable(ex); });
    EXPECT_THAT(counts, UnorderedElementsAre(Pair("T1", 2), Pair("T-missing", 1)));

    std::vector<std::string> lines;
    for (const auto& line : run([](Executor& ex) { return OrdersDao::unprintedWebDineInLines(ex); })) {
        lines.push_back(line.orderableId + (line.isParentLine ? " parent " : " child ") + line.tableId.value_or("-") +
                        " " + line.tableName.value_or("-"));
    }
    EXPECT_THAT(lines, UnorderedElementsAre("open-3 parent T1 Window", "open-add-on child T1 Window",
                                            "paid-1 parent T1 Window", "ghost-1 parent - -"));
}

}  // namespace
}  // namespace brelo::db::daos
