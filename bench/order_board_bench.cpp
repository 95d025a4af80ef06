// Budget: the two watched board reads that run again after every line write of a sale, each at
// most 3 ms, median, measured inside their job on the database thread:
// - the delivery board of a location with 200 open orders of 20 lines each (with payments
//   and fiscal receipts);
// - the table grid of a location with 60 tables in 6 groups and 100 open table orders.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/data/tables_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;

constexpr std::int64_t kNow = 1'767'225'600'000'000;
constexpr std::int64_t kLocation = 5;

std::string boardId(const char* kind, std::int64_t n) { return fmt::format("01890a5d-ac96-774b-{}-{:012}", kind, n); }

Order openOrder(std::int64_t n, std::optional<std::string> tableId) {
    Order o;
    o.id = boardId("0000", n);
    o.orderType = OrderTypeEnum::order;
    o.salesChannel = SalesChannelEnum::pos;
    o.totalCurrency = CurrencyEnum::euro;
    o.posLocationId = kLocation;
    o.status = OrderStatusEnum::pending;
    o.paymentStatus = PaymentStatusEnum::partiallyPaid;
    o.fulfilmentStatus = FulfilmentStatusEnum::unfulfilled;
    o.subTotal = 9000;
    o.totalAmount = 9000;
    o.userId = boardId("user", n % 40);
    o.deliveryTypeId = 1 + n % 3;
    o.tableId = std::move(tableId);
    o.createdAt = kNow + n;
    o.updatedAt = kNow + n;
    return o;
}

Orderable orderLine(std::int64_t order, std::int64_t n) {
    Orderable l;
    l.id = boardId("1111", order * 100 + n);
    l.orderId = boardId("0000", order);
    l.salesChannel = SalesChannelEnum::pos;
    l.orderableType = OrderableTypeEnum::menuItem;
    l.quantity = 1 + n % 3;
    l.unitPrice = 450;
    l.totalAmount = 450;
    l.productName = "Flat white";
    l.parentOrderableId = n % 5 == 4 ? std::optional<std::string>(boardId("1111", order * 100 + n - 1)) : std::nullopt;
    l.isProcessed = n % 7 == 0 ? 0 : 1;
    l.course = 1 + n % 3;
    l.firedAt = n % 2 == 0 ? std::optional<std::int64_t>(kNow) : std::nullopt;
    l.createdAt = kNow + n;
    return l;
}

std::unique_ptr<Database> openBoardDatabase(QTemporaryDir& dir, const char* file) {
    app();
    return std::make_unique<Database>(appDatabaseOptions(dir.filePath(file).toStdString()));
}

struct DeliveryBoard {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = openBoardDatabase(dir, "delivery_board.db");

    DeliveryBoard() {
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                for (std::int64_t t = 1; t <= 3; ++t) {
                    insert(tx, DeliveryTypesCompanion::insert(fmt::format("Type {}", t), t, DeliveryTypeEnum::delivery));
                }
                for (std::int64_t n = 0; n < 200; ++n) {
                    insert(tx, openOrder(n, std::nullopt));
                    for (std::int64_t l = 0; l < 20; ++l) insert(tx, orderLine(n, l));
                    Transaction payment;
                    payment.id = boardId("2222", n);
                    payment.type = TransactionTypeEnum::purchase;
                    payment.transactionType = TransactionTransactionTypeEnum::order;
                    payment.transactionId = boardId("0000", n);
                    payment.amount = 4000;
                    insert(tx, payment);
                    FiscalReceipt receipt;
                    receipt.id = boardId("3333", n);
                    receipt.createdAt = kNow + n;
                    insert(tx, receipt);
                    TransactionFiscalReceipt link;
                    link.id = boardId("4444", n);
                    link.transactionId = payment.id;
                    link.fiscalReceiptId = receipt.id;
                    insert(tx, link);
                }
            });
            return 0;
        }));
    }
};

struct TableGridBoard {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = openBoardDatabase(dir, "table_grid.db");

    TableGridBoard() {
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                for (std::int64_t g = 0; g < 6; ++g) {
                    insert(tx, TableGroupsCompanion::insert(fmt::format("group-{}", g), fmt::format("Room {}", g),
                                                            kLocation, {}, {}, {}, std::optional<std::int64_t>(g)));
                }
                for (std::int64_t t = 0; t < 60; ++t) {
                    insert(tx, TablesCompanion::insert(fmt::format("table-{:02}", t), fmt::format("T{}", t), 4,
                                                       TableStatusEnum::occupied, fmt::format("group-{}", t % 6), {},
                                                       TableTypeEnum::table,
                                                       std::optional<std::string>(boardId("0000", t)), {}, {}, {},
                                                       std::optional<std::int64_t>(t)));
                }
                for (std::int64_t n = 0; n < 100; ++n) {
                    insert(tx, openOrder(n, fmt::format("table-{:02}", n % 60)));
                    for (std::int64_t l = 0; l < 20; ++l) insert(tx, orderLine(n, l));
                }
            });
            return 0;
        }));
    }
};

template <typename Board, typename Read>
void timeRead(benchmark::State& state, Board& board, Read read) {
    for (auto _ : state) {
        const double seconds = await(board.db->read(
            [](Executor& ex, const Read* timed) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize((*timed)(ex));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            &read));
        state.SetIterationTime(seconds);
    }
}

void BM_DeliveryBoard_200Orders(benchmark::State& state) {
    static DeliveryBoard board;
    timeRead(state, board, [](Executor& ex) { return brelo::db::daos::OrdersDao::deliveryOrders(ex, kLocation); });
}

void BM_TableGrid_60Tables_100Orders(benchmark::State& state) {
    static TableGridBoard board;
    timeRead(state, board, [](Executor& ex) {
        return brelo::db::daos::TablesWithTableGroupsDao::watchedTableWithGroups(ex, kLocation);
    });
}

BENCHMARK(BM_DeliveryBoard_200Orders)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableGrid_60Tables_100Orders)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
