// Budgets: one order line created with its outbox row (a typed insert of an "orderables" row,
// sent as a job, the outbox capture on) at most 0.2 ms, median, measured on the database
// thread; the lines of a 200-line order read as order-line models at most 1 ms, median, on the
// database thread. The time awaited from the GUI thread is reported beside each. The table
// already holds 20,000 lines of 1,000 orders.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/outbox_interceptor.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/domain/order_models.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;

constexpr std::int64_t kOrders = 1'000;
constexpr std::int64_t kLinesPerOrder = 20;
constexpr std::int64_t kNow = 1'767'225'600'000'000;

// A menu-item line as the register creates it: ids in the 36-character UUID form.
OrderablesCompanion newLine(std::int64_t n) {
    auto line = OrderablesCompanion::insert(fmt::format("01890a5d-ac96-774b-bcce-{:012}", n),
                                            fmt::format("01890a5d-ac96-774b-bcce-{:012}", n % kOrders));
    line.salesChannel = std::optional<SalesChannelEnum>(SalesChannelEnum::pos);
    line.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::menuItem);
    line.orderableId = std::optional<std::string>(std::to_string(100 + n % 400));
    line.quantity = std::optional<std::int64_t>(1 + n % 3);
    line.quantityPrecision = std::optional<std::int64_t>(0);
    line.unitCurrency = std::optional<CurrencyEnum>(CurrencyEnum::euro);
    line.unitPrice = std::optional<std::int64_t>(450);
    line.originalUnitPrice = std::optional<std::int64_t>(450);
    line.discountedUnitPrice = std::optional<std::int64_t>(450);
    line.productName = std::optional<std::string>("Flat white");
    line.vatId = std::optional<std::int64_t>(1);
    line.vatAmount = std::optional<std::int64_t>(69);
    line.totalCurrency = std::optional<CurrencyEnum>(CurrencyEnum::euro);
    line.totalAmount = std::optional<std::int64_t>(450);
    line.undiscountedTotal = std::optional<std::int64_t>(450);
    line.discountTotal = std::optional<std::int64_t>(0);
    line.isRefund = std::int64_t{0};
    line.isProcessed = std::int64_t{0};
    line.addons = std::optional<std::vector<std::string>>(std::vector<std::string>{"12", "14"});
    line.posDeviceId = std::optional<std::int64_t>(7);
    line.createdAt = std::optional<std::int64_t>(kNow + n);
    line.updatedAt = std::optional<std::int64_t>(kNow + n);
    return line;
}

struct Lines {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::int64_t next = 0;

    Lines() {
        app();
        auto options = appDatabaseOptions(dir.filePath("order_lines.db").toStdString());
        options.interceptors = {std::make_shared<OutboxInterceptor>([] { return OutboxActor{"staff", "user"}; },
                                                                    [] { return std::optional<std::int64_t>(7); })};
        db = std::make_unique<Database>(std::move(options));
        await(db->write(
            [](Executor& ex, Lines* self) {
                transaction(ex, [self](Executor& tx) {
                    for (std::int64_t i = 0; i < kOrders * kLinesPerOrder; ++i) insert(tx, newLine(++self->next));
                });
                return 0;
            },
            this));
    }
};

Lines& lines() {
    static Lines built;
    return built;
}

// The insert with its outbox row, timed inside its job on the database thread.
void BM_CreateLine_DatabaseThread(benchmark::State& state) {
    auto& fixture = lines();
    for (auto _ : state) {
        const auto line = newLine(++fixture.next);
        const double seconds = await(fixture.db->write(
            [](Executor& ex, const decltype(line)* row) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(insert(ex, *row));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            &line));
        state.SetIterationTime(seconds);
    }
}

// The same job sent from the GUI thread and awaited.
void BM_CreateLine_Awaited(benchmark::State& state) {
    auto& fixture = lines();
    for (auto _ : state) {
        const auto line = newLine(++fixture.next);
        benchmark::DoNotOptimize(await(fixture.db->write(
            [](Executor& ex, const decltype(line)* row) { return insert(ex, *row); }, &line)));
    }
}

// An order of 200 lines among the others, written once.
constexpr const char* kBigOrder = "01890a5d-ac96-774b-bcce-b16000000200";

Lines& linesWithBigOrder() {
    static Lines& fixture = [] () -> Lines& {
        auto& built = lines();
        await(built.db->write([](Executor& ex, Lines* into) {
            transaction(ex, [&built = *into](Executor& tx) {
                for (int i = 0; i < 200; ++i) {
                    auto line = newLine(++built.next);
                    line.orderId = std::string(kBigOrder);
                    insert(tx, line);
                }
            });
            return 0;
        }, &built));
        return built;
    }();
    return fixture;
}

// The order's live lines, oldest first, as models.
std::vector<brelo::order_storage::OrderableModel> bigOrderModels(Executor& ex) {
    const auto rows = daos::OrderablesDao::getByOrderId(ex, kBigOrder);
    std::vector<brelo::order_storage::OrderableModel> models;
    models.reserve(rows.size());
    for (const auto& row : rows) models.push_back(brelo::order_storage::OrderableModel::fromOrderable(row));
    return models;
}

void BM_ReadOrderLineModels_DatabaseThread(benchmark::State& state) {
    auto& fixture = linesWithBigOrder();
    for (auto _ : state) {
        const double seconds = await(fixture.db->read([](Executor& ex) {
            const auto start = std::chrono::steady_clock::now();
            const auto models = bigOrderModels(ex);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (models.size() != 200) throw std::runtime_error("expected 200 lines");
            return elapsed;
        }));
        state.SetIterationTime(seconds);
    }
}

void BM_ReadOrderLineModels_Awaited(benchmark::State& state) {
    auto& fixture = linesWithBigOrder();
    for (auto _ : state) benchmark::DoNotOptimize(await(fixture.db->read(&bigOrderModels)));
}

BENCHMARK(BM_CreateLine_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateLine_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadOrderLineModels_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadOrderLineModels_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
