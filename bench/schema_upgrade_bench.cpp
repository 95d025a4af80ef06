// Budget: opening a version-3 till database with 1,000 rows in every table, which upgrades it
// step by step to the current version, at most 2 s (median).

#include "app/database/connection.h"
#include "app/database/schema_history/migrator.h"
#include "app/database/schema_history/snapshot.h"
#include "app/database/schema_history/upgrade_driver.h"
#include "app/database/schema_migration.h"
#include "app/database/sql_value.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using namespace brelo::db;

// A version-3 file with `rows` rows in every table.
void writeVersionThree(const std::string& path, int rows) {
    Connection connection(path);
    connection.open();
    BaseExecutor executor(connection);
    history::SchemaSnapshot snapshot(3, executor);
    history::SchemaMigrator(executor, snapshot).createAll();
    executor.runCustom("PRAGMA foreign_keys = OFF", {});
    transaction(executor, [rows](Executor& tx) {
        const Rows tables =
            tx.runSelect("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", {});
        for (const auto& table : tables.values) {
            const std::string name = readText(table[0]);
            const std::string sql = readText(table[1]);
            const Rows info = tx.runSelect("PRAGMA table_info(\"" + name + "\")", {});
            std::string columns;
            std::string values;
            for (const auto& column : info.values) {
                std::string type = readText(column[2]);
                std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
                if (!columns.empty()) {
                    columns += ", ";
                    values += ", ";
                }
                columns += "\"" + readText(column[1]) + "\"";
                if (readText(column[1]) == "deleted_at") {
                    values += "NULL";
                } else if (type.find("INT") != std::string::npos) {
                    // Flags (checked to be 0 or 1) alternate; other numbers are unique per row.
                    const std::string columnName = readText(column[1]);
                    const bool flag = sql.find(columnName + " IN (0, 1)") != std::string::npos ||
                                      sql.find(columnName + "\" IN (0, 1)") != std::string::npos;
                    values += flag ? "value % 2" : "value";
                } else if (type.find("REAL") != std::string::npos) {
                    values += "value * 1.5";
                } else {
                    values += "printf('01HZX%021d', value)";
                }
            }
            tx.runCustom("WITH RECURSIVE series(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM series WHERE "
                         "value < " +
                             std::to_string(rows) + ") INSERT INTO \"" + name + "\" (" + columns + ") SELECT " +
                             values + " FROM series",
                         {});
        }
        tx.runCustom("PRAGMA user_version = 3", {});
    });
}

void BM_UpgradeVersionThreeWithThousandRowsPerTable(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string seed = dir.filePath("seed.db").toStdString();
    writeVersionThree(seed, 1000);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = dir.filePath(QString::number(++n) + ".db");
        QFile::copy(QString::fromStdString(seed), copy);
        state.ResumeTiming();
        Connection connection(copy.toStdString());
        BaseExecutor executor(connection, schemaSetUp(history::stepByStep(history::upgradeSteps())));
        benchmark::DoNotOptimize(executor.runSelect("PRAGMA user_version", {}));
    }
}
BENCHMARK(BM_UpgradeVersionThreeWithThousandRowsPerTable)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
