// Budget: a single-row insert into a synchronised table together with its outbox row, in a
// transaction, costs at most twice the same insert into a table that is not synchronised
// (medians, same run). Measured on the database thread, per transaction.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/outbox_interceptor.h"
#include "app/database/schema_entities.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>

namespace {

using namespace brelo::db;

using brelo::bench::app;
using brelo::bench::await;

constexpr int transactionsPerJob = 200;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    Fixture() {
        app();
        auto options = appDatabaseOptions(dir.filePath("bench.db").toStdString());
        options.interceptors = {std::make_shared<OutboxInterceptor>([] { return OutboxActor{"staff", "user"}; },
                                                                    [] { return std::optional<std::int64_t>(7); })};
        db = std::make_unique<Database>(std::move(options));
        // An unsynchronised table of the same shape as "menus".
        std::string ddl(declaredTable("menus")->createStatement);
        ddl.replace(ddl.find("\"menus\""), 7, "\"local_menus_copy\"");
        await(db->write(
            [](Executor& ex, const std::string& statement) {
                ex.runCustom(statement);
                return 0;
            },
            ddl));
    }

    // Runs `insert(tx, n)` in its own transaction `transactionsPerJob` times in one job and
    // answers the time of one transaction.
    template <typename F>
    std::chrono::duration<double> timed(F insert, std::int64_t& next, const WriteContext& context = {}) {
        return await(db->write(
            context,
            [](Executor& ex, std::int64_t* counter, const F* inserting) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < transactionsPerJob; ++i) {
                    const std::int64_t n = ++*counter;
                    transaction(ex, [&](Executor& tx) { (*inserting)(tx, n); });
                }
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start) / transactionsPerJob;
            },
            &next, &insert));
    }
};

MenusCompanion menu(std::int64_t n) {
    return MenusCompanion::insert(fmt::format("{:026}", n), std::optional<std::string>("Lunch menu"), {},
                                  std::optional<std::int64_t>(12), std::optional<std::int64_t>(1'700'000'000'000'000 + n),
                                  std::optional<std::int64_t>(1'700'000'000'000'000 + n));
}

void run(benchmark::State& state, bool captured, bool typed) {
    Fixture fixture;
    std::int64_t next = 0;
    const std::string table = captured ? "menus" : "local_menus_copy";
    const std::string sql = "INSERT INTO \"" + table +
                            "\" (\"id\", \"name\", \"location_id\", \"created_at\", \"updated_at\") VALUES (?, ?, ?, ?, ?)";
    for (auto _ : state) {
        std::chrono::duration<double> perTransaction{};
        if (typed) {
            // The typed API writes "menus" only; the baseline applies it as a pulled change, which
            // is the same statement without capture.
            perTransaction = fixture.timed([](Executor& tx, std::int64_t n) { insert(tx, menu(n)); }, next,
                                           captured ? WriteContext{} : OutboxInterceptor::applyingDelta());
        } else {
            perTransaction = fixture.timed(
                [&sql](Executor& tx, std::int64_t n) {
                    tx.runInsert(sql, {fmt::format("{:026}", n), "Lunch menu", std::int64_t{12},
                                       std::int64_t{1'700'000'000'000'000 + n}, std::int64_t{1'700'000'000'000'000 + n}});
                },
                next);
        }
        state.SetIterationTime(perTransaction.count());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TypedInsertSynchronised(benchmark::State& state) { run(state, true, true); }
void BM_TypedInsertNotCaptured(benchmark::State& state) { run(state, false, true); }
void BM_SqlInsertSynchronised(benchmark::State& state) { run(state, true, false); }
void BM_SqlInsertUnsynchronisedTable(benchmark::State& state) { run(state, false, false); }

#define OUTBOX_BENCH(name)                                                                                  \
    BENCHMARK(name)->UseManualTime()->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true)->Unit( \
        benchmark::kMicrosecond)
OUTBOX_BENCH(BM_TypedInsertSynchronised);
OUTBOX_BENCH(BM_TypedInsertNotCaptured);
OUTBOX_BENCH(BM_SqlInsertSynchronised);
OUTBOX_BENCH(BM_SqlInsertUnsynchronisedTable);

}  // namespace
