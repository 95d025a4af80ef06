#pragma once

#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/table.h"
#include "app/database/outbox_interceptor.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace brelo::db::daos::testing {

// A real database file of the current schema in a temporary folder, with the outbox capture
// the till runs with, and a fake clock.
class DaoTest : public ::testing::Test {
protected:
    DaoTest() : database(options(dir.stdPath("app.db"))) {}

    static DatabaseOptions options(const std::string& path) {
        DatabaseOptions out = appDatabaseOptions(path);
        out.interceptors.push_back(std::make_shared<OutboxInterceptor>(nullptr, nullptr));
        return out;
    }
    // The captured changes of `table`, oldest first: operation, row id and payload.
    std::vector<std::tuple<std::string, std::string, std::string>> outbox(const std::string& table) {
        auto task = database.read([table](Executor& executor) {
            return executor.runSelect(
                "SELECT operation, row_id, payload FROM sync_outbox WHERE target_table = ? ORDER BY id", {table});
        });
        const Rows rows = brelo::testing::awaitTask(std::move(task));
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowView row(rows, i);
            out.emplace_back(readText(row["operation"]), readText(row["row_id"]), readText(row["payload"]));
        }
        return out;
    }

    // Runs `fn` as a write job and waits for it.
    template <typename F>
    auto run(F&& fn) {
        auto task = database.write(std::forward<F>(fn));
        return brelo::testing::awaitTask(std::move(task));
    }
    template <typename T>
    T wait(QCoro::Task<T>&& task) {
        return brelo::testing::awaitTask(std::move(task));
    }
    // Inserts records through the typed table API.
    template <typename... Records>
    void seed(const Records&... records) {
        run([&](Executor& executor) { (insert(executor, records), ...); });
    }
    void sql(const std::string& statement, const SqlArgs& args = {}) {
        run([&](Executor& executor) { executor.runCustom(statement, args); });
    }

    brelo::testing::TempDir dir;
    brelo::testing::FakeClock clock;
    Database database;
};

// A 26-character id ending in `tail`.
inline std::string id26(const std::string& tail) { return std::string(26 - tail.size(), '0') + tail; }

}  // namespace brelo::db::daos::testing
