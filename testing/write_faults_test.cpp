#include "testing/write_faults.h"

#include "app/database/executor.h"
#include "testing/run_in_job.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A tab of lines whose total is stored with them, in tables of the test's own.
class WriteFaultWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.sql("CREATE TABLE tabs (id TEXT PRIMARY KEY, total INTEGER)");
        db.sql("CREATE TABLE tab_lines (id TEXT PRIMARY KEY, amount INTEGER)");
        db.sql("INSERT INTO tabs VALUES ('t1', 0)");
    }

    // A line of `amount` and the tab's new total: in one transaction, or in two jobs when `split`.
    void addLine(const std::string& id, std::int64_t amount, bool split) {
        const auto line = [&](db::Executor& executor) {
            executor.runCustom("INSERT INTO tab_lines VALUES (?1, ?2)", {id, amount});
        };
        const auto total = [](db::Executor& executor) {
            executor.runCustom("UPDATE tabs SET total = (SELECT SUM(amount) FROM tab_lines)", {});
        };
        if (split) {
            runInJob(db.database(), line);
            runInJob(db.database(), total);
            return;
        }
        runInJob(db.database(), [&](db::Executor& executor) {
            db::transaction(executor, [&](db::Executor& tx) {
                line(tx);
                total(tx);
            });
        });
    }

    WriteFaultCase tabCase(std::function<void()> edit, int leastWrites = 2) {
        return {.name = "a line on the tab",
                .edit = std::move(edit),
                .leastWrites = leastWrites,
                .tables = {"tabs", "tab_lines"},
                .writes = {"INSERT ON tab_lines", "UPDATE ON tabs"}};
    }

    // The failures the walk of `c` reports.
    std::vector<std::string> failuresOf(const WriteFaultCase& c, int* faults = nullptr) {
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            const int failed = expectEachWriteFaultLeavesTheTables(db.database(), c);
            if (faults) *faults = failed;
        }
        std::vector<std::string> texts;
        for (int i = 0; i < results.size(); ++i) texts.push_back(results.GetTestPartResult(i).message());
        return texts;
    }

    std::vector<std::string> schemaNames() {
        return runInJob(db.database(), [](db::Executor& executor) {
            std::vector<std::string> names;
            for (const auto& row :
                 executor.runSelect("SELECT name FROM sqlite_master WHERE name LIKE '%fault%' ORDER BY name", {}).values) {
                names.push_back(std::get<std::string>(row.at(0)));
            }
            return names;
        });
    }

    TestDatabase db{TestDatabaseOptions{.tables = {"permissions"}}};
};

TEST_F(WriteFaultWalkTest, AnEditInOneTransactionPassesEveryFaultAndIsDisarmedAfter) {
    int faults = 0;
    EXPECT_THAT(failuresOf(tabCase([&] { addLine("l1", 300, false); }), &faults), IsEmpty());
    EXPECT_EQ(faults, 2) << "a fault at the line, then at the total";
    EXPECT_THAT(schemaNames(), IsEmpty()) << "the triggers and the budget are gone";
    addLine("l2", 200, false);
}

TEST_F(WriteFaultWalkTest, AnEditSplitOverTwoJobsIsReportedWithItsFaultAndTable) {
    const auto failures = failuresOf(tabCase([&] { addLine("l1", 300, true); }));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("a line on the tab: the fault at armed write 2 (UPDATE ON tabs) left the stored "
                                       "rows changed:\n  table tab_lines (0 rows before, 1 after)\n"
                                       "    a row after:  tab_lines|l1|300"));
    EXPECT_THAT(failures[0], ::testing::Not(HasSubstr("table tabs")));
    EXPECT_THAT(schemaNames(), IsEmpty());
}

TEST_F(WriteFaultWalkTest, FewerWritesThanTheCaseSaysOrAnotherFailureAreReported) {
    EXPECT_THAT(failuresOf(tabCase([&] { addLine("l1", 300, false); }, 3)),
                ElementsAre(HasSubstr("a line on the tab: fewer armed writes failed than the edit makes")));
    EXPECT_THAT(failuresOf(tabCase([] {})),
                ElementsAre(HasSubstr("fewer armed writes failed"), HasSubstr("changed none of the tables")));
    const auto refused = failuresOf(tabCase([] { throw std::runtime_error("refused"); }));
    ASSERT_GE(refused.size(), 2u);
    EXPECT_THAT(refused.front(), HasSubstr("a line on the tab: run 1 (0 armed writes let through): the edit failed otherwise: refused"));
    EXPECT_THAT(refused.back(), HasSubstr("changed none of the tables"));
    EXPECT_THAT(schemaNames(), IsEmpty());
}

}  // namespace
}  // namespace brelo::testing
