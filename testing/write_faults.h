#pragma once

// Writes made to fail on purpose, to show that a transaction keeps all or nothing: each listed
// write (for example "INSERT ON orderables") first spends one unit of the `fault_budget` table,
// and a write that finds the budget spent fails with "injected fault (<the write>)". `sql` runs
// one statement on the test's database, as DDL runs there.

#include "app/database/sql_value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brelo::db {
class Database;
}

namespace brelo::testing {

using SqlRunner = std::function<void(const std::string& statement, const db::SqlArgs& args)>;

// What the text of every failing armed write holds, and its whole text.
inline constexpr const char* kInjectedFault = "injected fault";
inline std::string injectedFaultText(const std::string& write) { return std::string(kInjectedFault) + " (" + write + ")"; }

// Arms the listed writes with a budget that does not run out.
inline void armWriteFaults(const SqlRunner& sql, const std::vector<std::string>& writes) {
    sql("CREATE TABLE fault_budget (n INTEGER)", {});
    sql("INSERT INTO fault_budget VALUES (1000000)", {});
    for (std::size_t i = 0; i < writes.size(); ++i) {
        std::string text = injectedFaultText(writes[i]);
        for (std::size_t quote = text.find('\''); quote != std::string::npos; quote = text.find('\'', quote + 2)) {
            text.insert(quote, 1, '\'');
        }
        sql("CREATE TRIGGER write_fault_" + std::to_string(i) + " BEFORE " + writes[i] +
                " BEGIN UPDATE fault_budget SET n = n - 1; "
                "SELECT RAISE(ABORT, '" + text + "') WHERE (SELECT n FROM fault_budget) < 0; END",
            {});
    }
}

// Takes the faults of `count` armed writes away again.
inline void disarmWriteFaults(const SqlRunner& sql, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) sql("DROP TRIGGER write_fault_" + std::to_string(i), {});
}

// The armed writes that go through before the next one fails.
inline void setWriteFaultBudget(const SqlRunner& sql, std::int64_t writes) {
    sql("UPDATE fault_budget SET n = ?1", {writes});
}

// ---- a fault at each write of an edit ------------------------------------------------------------

// The tables a sale is stored in: its order row, its lines and their checkout fields, the
// applications and allocations of its discounts, and the outbox of its changes.
const std::vector<std::string>& saleTables();
// Every write to a sale's order row, lines, checkout fields, discount applications and
// allocations.
const std::vector<std::string>& saleWrites();

// An edit whose writes must all be stored or none.
struct WriteFaultCase {
    std::string name;  // names the case in every failure
    // Runs the edit, throwing when one of its writes fails.
    std::function<void()> edit;
    // The armed writes the edit makes at the least: so many runs must fail.
    int leastWrites = 1;
    std::vector<std::string> tables = saleTables();
    std::vector<std::string> writes = saleWrites();
    // Rows of `tables` left out of every comparison (as the snapshot writes them:
    // "table|value|value…"); none when empty.
    std::function<bool(const std::string& row)> ignoredRow;
};

// Arms the case's writes and runs its edit with a fault at its first armed write, then at its
// second, … until it gets through (200 runs at the most). Every failed run must fail with the
// injected fault and leave every row of the tables as it was, and the run that gets through must
// change them. Each fault is reported through GoogleTest with the case's name, the fault (its
// place and its write) and the tables it left changed; the walk stops at the first fault that
// changed a table. The faults are disarmed at the end. Answers the number of failed runs.
// The database must hold no armed faults of its own.
int expectEachWriteFaultLeavesTheTables(db::Database& database, const WriteFaultCase& c);

// Makes every write of one kind (for example "INSERT ON discount_allocations") that meets
// `when`, a condition over NEW and OLD, fail with "injected fault", however often it comes:
// for a fault in one part of a transaction that rolls back to a savepoint and goes on (a
// budget spent there is given back by the rollback). `name` names it for the disarming.
inline void armWriteFaultWhen(const SqlRunner& sql, const std::string& name, const std::string& write,
                              const std::string& when) {
    sql("CREATE TRIGGER " + name + " BEFORE " + write + " WHEN " + when +
            " BEGIN SELECT RAISE(ABORT, 'injected fault'); END",
        {});
}

inline void disarmWriteFaultWhen(const SqlRunner& sql, const std::string& name) {
    sql("DROP TRIGGER " + name, {});
}

}  // namespace brelo::testing
