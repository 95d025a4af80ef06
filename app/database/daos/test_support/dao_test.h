#pragma once

#include "app/database/database.h"
#include "app/database/table.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/run_in_job.h"
#include "testing/test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace brelo::db::daos::testing {

// A real database file of the current schema in a temporary folder, opened through the
// till's chain (brelo::testing::TestDatabase), and a fake clock for the access objects.
class DaoTest : public ::testing::Test {
protected:
    // The captured changes of `table`, oldest first: operation, row id and payload.
    std::vector<std::tuple<std::string, std::string, std::string>> outbox(const std::string& table) {
        return testDatabase.capturedChanges(table);
    }

    // Runs `fn` as a write job and waits for it (see brelo::testing::runInJob).
    template <typename F>
    auto run(F&& fn) {
        return brelo::testing::runInJob(database, std::forward<F>(fn));
    }
    // Inserts records through the typed table API.
    template <typename... Records>
    void seed(const Records&... records) {
        run([&](Executor& executor) { (insert(executor, records), ...); });
    }
    // Raw SQL outside the typed API (DDL, tables that are not synchronised); refuses a write
    // to a synchronised table (see brelo::testing::TestDatabase::sql).
    void sql(const std::string& statement, const SqlArgs& args = {}) { testDatabase.sql(statement, args); }
    // A value the typed API cannot write into the synchronised `table`; say at each call why.
    void storeUnrepresentableValue(std::string_view table, const std::string& statement, const SqlArgs& args = {}) {
        testDatabase.storeUnrepresentableValue(table, statement, args);
    }

    brelo::testing::FakeClock clock;
    brelo::testing::TestDatabase testDatabase;
    Database& database = testDatabase.database();
};

// A 26-character id ending in `tail`.
inline std::string id26(const std::string& tail) { return std::string(26 - tail.size(), '0') + tail; }

}  // namespace brelo::db::daos::testing
