#pragma once

// Writes made to fail on purpose, to show that a transaction keeps all or nothing: each listed
// write (for example "INSERT ON orderables") first spends one unit of the `fault_budget` table,
// and a write that finds the budget spent fails with "injected fault". `sql` runs one statement
// on the test's database, as DDL runs there.

#include "app/database/sql_value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brelo::testing {

using SqlRunner = std::function<void(const std::string& statement, const db::SqlArgs& args)>;

// Arms the listed writes with a budget that does not run out.
inline void armWriteFaults(const SqlRunner& sql, const std::vector<std::string>& writes) {
    sql("CREATE TABLE fault_budget (n INTEGER)", {});
    sql("INSERT INTO fault_budget VALUES (1000000)", {});
    for (std::size_t i = 0; i < writes.size(); ++i) {
        sql("CREATE TRIGGER write_fault_" + std::to_string(i) + " BEFORE " + writes[i] +
                " BEGIN UPDATE fault_budget SET n = n - 1; "
                "SELECT RAISE(ABORT, 'injected fault') WHERE (SELECT n FROM fault_budget) < 0; END",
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
