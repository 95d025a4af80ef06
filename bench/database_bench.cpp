// Budgets (medians): an empty job's round trip (GUI thread → database thread → GUI thread) at
// most 15 µs; a prepared single-row insert + select round trip through the job queue, awaited
// from the GUI thread, at most 1.3× raw SQLite doing the same in the same run; 100,000 row
// inserts in one transaction at least 300,000 rows/s, reported beside raw SQLite doing the
// same inserts in the same run.

#include "bench/bench_support.h"
#include "app/database/database.h"
#include "app/database/generated/tables_core.h"
#include "app/utils/ulid.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

using namespace brelo::db;

using brelo::bench::app;
using brelo::bench::await;

std::unique_ptr<Database> openDatabase(const QTemporaryDir& dir) {
    auto db = std::make_unique<Database>(DatabaseOptions{.path = dir.filePath("bench.db").toStdString()});
    await(db->write([](Executor& ex) {
        ex.runCustom(std::string(SyncOutboxTable::info().createStatement));
        return 0;
    }));
    return db;
}

SyncOutboxCompanion outboxRow(std::int64_t i) {
    return SyncOutboxCompanion::insert("orders", "row-" + std::to_string(i), "insert", R"({"id":"x","total":1250})",
                                       1'700'000'000'000'000 + i);
}

void BM_InsertSelectRoundTrip(benchmark::State& state) {
    app();
    QTemporaryDir dir;
    auto db = openDatabase(dir);
    std::int64_t i = 0;
    for (auto _ : state) {
        auto rows = await(db->write(
            [](Executor& ex, const SyncOutboxCompanion& row) {
                const auto rowId = insert(ex, row);
                return select<SyncOutboxTable>(ex, "rowid = ?", {rowId}).size();
            },
            outboxRow(++i)));
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertSelectRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same round trip on raw SQLite on this thread: what the disk and SQLite cost alone.
void BM_RawInsertSelect(benchmark::State& state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.filePath("raw1.db").toUtf8().constData(), &db);
    for (const auto& setup : connectionSetupStatements()) sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, std::string(SyncOutboxTable::info().createStatement).c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"sync_outbox\" (\"id\", \"target_table\", \"row_id\", \"operation\", "
                       "\"payload\", \"acted_at\") VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"sync_outbox\" WHERE rowid = ?", -1, &sel, nullptr);
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::string id = brelo::newUlid();
        sqlite3_bind_text(ins, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, "orders", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, "row", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, "insert", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 5, R"({"id":"x","total":1250})", -1, SQLITE_STATIC);
        sqlite3_bind_int64(ins, 6, ++i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        sqlite3_bind_int64(sel, 1, sqlite3_last_insert_rowid(db));
        while (sqlite3_step(sel) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(sel, 0));
        sqlite3_reset(sel);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(sel);
    sqlite3_close(db);
}
BENCHMARK(BM_RawInsertSelect)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The bare cost of sending a job and resuming the awaiting coroutine.
void BM_EmptyJobRoundTrip(benchmark::State& state) {
    app();
    QTemporaryDir dir;
    auto db = openDatabase(dir);
    for (auto _ : state) benchmark::DoNotOptimize(await(db->read([](Executor&) { return 1; })));
}
BENCHMARK(BM_EmptyJobRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

constexpr std::int64_t bulkRows = 100'000;

void BM_BulkInsertOneTransaction(benchmark::State& state) {
    app();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = openDatabase(dir);
        state.ResumeTiming();
        await(db->transaction({}, [](Executor& tx) {
            for (std::int64_t i = 0; i < bulkRows; ++i) insert(tx, outboxRow(i));
            return 0;
        }));
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bulkRows);
}
BENCHMARK(BM_BulkInsertOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same rows, bound on one prepared statement of raw SQLite with the same set-up, for the ratio.
void BM_BulkInsertRawSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath("raw.db").toUtf8().constData(), &db);
        for (const auto& setup : connectionSetupStatements()) sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, std::string(SyncOutboxTable::info().createStatement).c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"sync_outbox\" (\"id\", \"target_table\", \"row_id\", \"operation\", "
                           "\"payload\", \"acted_at\") VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &statement, nullptr);
        for (std::int64_t i = 0; i < bulkRows; ++i) {
            const std::string id = brelo::newUlid();
            const std::string rowId = "row-" + std::to_string(i);
            sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, "orders", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 3, rowId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 4, "insert", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 5, R"({"id":"x","total":1250})", -1, SQLITE_STATIC);
            sqlite3_bind_int64(statement, 6, 1'700'000'000'000'000 + i);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bulkRows);
}
BENCHMARK(BM_BulkInsertRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
