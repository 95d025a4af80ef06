#pragma once

#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/generated/tables.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <utility>

namespace brelo::db::daos::testing {

// A real database file of the current schema in a temporary folder, and a fake clock.
class DaoTest : public ::testing::Test {
protected:
    DaoTest() : database(appDatabaseOptions(dir.stdPath("app.db"))) {}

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
