// Budgets: creating a new database at the current schema version (every entity, the
// secondary indexes, the full-text tables and triggers) at most 300 ms (median); opening an
// existing one at most 30 ms (median).

#include "app/database/connection.h"
#include "app/database/schema_migration.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace brelo::db;

void openOnce(const std::string& path) {
    Connection connection(path);
    BaseExecutor executor(connection, schemaSetUp());
    benchmark::DoNotOptimize(executor.runSelect("PRAGMA user_version", {}));
}

void BM_CreateNewDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        openOnce(dir.filePath(QString::number(++n) + ".db").toStdString());
    }
}
BENCHMARK(BM_CreateNewDatabase)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_OpenExistingDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("till.db").toStdString();
    openOnce(path);
    for (auto _ : state) openOnce(path);
}
BENCHMARK(BM_OpenExistingDatabase)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
