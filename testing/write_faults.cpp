#include "testing/write_faults.h"

#include "app/database/database.h"
#include "testing/run_in_job.h"
#include "testing/table_rows_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <sstream>

namespace brelo::testing {

const std::vector<std::string>& saleTables() {
    static const std::vector<std::string> tables{"orders",
                                                 "orderables",
                                                 "orderables_checkout_fields",
                                                 "discount_applications",
                                                 "discount_allocations",
                                                 "sync_outbox"};
    return tables;
}

const std::vector<std::string>& saleWrites() {
    static const std::vector<std::string> writes{"INSERT ON orders",
                                                 "UPDATE ON orders",
                                                 "INSERT ON orderables",
                                                 "UPDATE ON orderables",
                                                 "DELETE ON orderables",
                                                 "INSERT ON orderables_checkout_fields",
                                                 "INSERT ON discount_applications",
                                                 "UPDATE ON discount_applications",
                                                 "DELETE ON discount_applications",
                                                 "INSERT ON discount_allocations",
                                                 "UPDATE ON discount_allocations",
                                                 "DELETE ON discount_allocations"};
    return writes;
}

// Named for this file alone: the library builds its files in batches.
namespace fault_walk {

constexpr int kMostRuns = 200;
constexpr std::int64_t kUnlimited = 1000000;

std::vector<std::string> snapshotOf(db::Database& database, const WriteFaultCase& c) {
    auto rows = runInJob(database, [&c](db::Executor& executor) { return tableRowsSnapshot(executor, c.tables); });
    if (c.ignoredRow) std::erase_if(rows, c.ignoredRow);
    return rows;
}

std::vector<std::string> rowsOfTable(const std::vector<std::string>& rows, const std::string& table) {
    std::vector<std::string> out;
    const std::string prefix = table + "|";
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out),
                 [&prefix](const std::string& row) { return row.starts_with(prefix); });
    std::sort(out.begin(), out.end());
    return out;
}

// The tables whose rows differ, each with a row it lost and a row it gained.
std::string differences(const std::vector<std::string>& tables, const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
    std::ostringstream out;
    for (const auto& table : tables) {
        const auto was = rowsOfTable(before, table);
        const auto is = rowsOfTable(after, table);
        if (was == is) continue;
        std::vector<std::string> lost;
        std::vector<std::string> gained;
        std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(lost));
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(gained));
        out << "\n  table " << table << " (" << was.size() << " rows before, " << is.size() << " after)";
        if (!lost.empty()) out << "\n    a row before: " << lost.front();
        if (!gained.empty()) out << "\n    a row after:  " << gained.front();
    }
    return out.str();
}

// The fault a failed run met: the armed write its text names, or the run alone.
std::string faultOf(int budget, const std::string& failure) {
    const std::string opening = std::string(kInjectedFault) + " (";
    const std::size_t start = failure.find(opening);
    if (start == std::string::npos) {
        return "run " + std::to_string(budget + 1) + " (" + std::to_string(budget) + " armed writes let through)";
    }
    const std::size_t from = start + opening.size();
    const std::size_t end = failure.find(')', from);
    return "the fault at armed write " + std::to_string(budget + 1) + " (" +
           failure.substr(from, end == std::string::npos ? std::string::npos : end - from) + ")";
}

}  // namespace fault_walk

int expectEachWriteFaultLeavesTheTables(db::Database& database, const WriteFaultCase& c) {
    using namespace fault_walk;
    const SqlRunner sql = [&database](const std::string& statement, const db::SqlArgs& args) {
        runInJob(database, [&](db::Executor& executor) { executor.runCustom(statement, args); });
    };
    // Disarmed however the walk ends.
    struct Armed {
        const SqlRunner& sql;
        std::size_t count;
        ~Armed() {
            try {
                disarmWriteFaults(sql, count);
                sql("DROP TABLE fault_budget", {});
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the write faults could not be disarmed: " << error.what();
            }
        }
    };
    armWriteFaults(sql, c.writes);
    const Armed armed{sql, c.writes.size()};

    const auto before = snapshotOf(database, c);
    int faults = 0;
    bool through = false;
    for (int budget = 0; budget < kMostRuns && !through; ++budget) {
        setWriteFaultBudget(sql, budget);
        try {
            c.edit();
            through = true;
        } catch (const std::exception& error) {
            ++faults;
            const std::string failure = error.what();
            const std::string fault = faultOf(budget, failure);
            EXPECT_NE(failure.find(kInjectedFault), std::string::npos)
                << c.name << ": " << fault << ": the edit failed otherwise: " << failure;
            setWriteFaultBudget(sql, kUnlimited);
            const auto after = snapshotOf(database, c);
            if (after != before) {
                ADD_FAILURE() << c.name << ": " << fault << " left the stored rows changed:"
                              << differences(c.tables, before, after);
                return faults;
            }
        }
    }
    EXPECT_TRUE(through) << c.name << ": the edit still failed with " << kMostRuns << " armed writes let through";
    EXPECT_GE(faults, c.leastWrites) << c.name << ": fewer armed writes failed than the edit makes";
    const auto after = snapshotOf(database, c);
    EXPECT_NE(after, before) << c.name << ": the edit that got through changed none of the tables";
    return faults;
}

}  // namespace brelo::testing
