// The operations the upgrade steps share, and the all-or-nothing run of one step.

#include "app/database/schema_history/upgrade_helpers.h"
#include "app/database/schema_history/upgrade_driver.h"

#include "app/database/connection.h"
#include "app/database/schema_migration.h"
#include "app/database/sql_value.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::db::history {
namespace {

class UpgradeHelpersTest : public ::testing::Test {
protected:
    brelo::testing::TempDir dir;
    Connection connection{dir.stdPath("helpers.db")};
    BaseExecutor executor{connection};

    void SetUp() override { executor.runCustom("CREATE TABLE sync_meta (key TEXT PRIMARY KEY, value TEXT)", {}); }

    std::optional<std::string> queued() {
        const Rows rows = executor.runSelect("SELECT value FROM sync_meta WHERE key = 'pending_bootstrap_tables'", {});
        if (rows.empty()) return std::nullopt;
        return readText(rows.values[0][0]);
    }
};

struct QueueCase {
    const char* name;
    std::optional<std::string> stored;
    std::vector<std::string> given;
    std::string expected;
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class QueueTest : public UpgradeHelpersTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueTest, MergesTheNamesKeepingTheStoredOnesFirstAndEachOnce) {
    const QueueCase& c = GetParam();
    if (c.stored) {
        executor.runCustom("INSERT INTO sync_meta (key, value) VALUES ('pending_bootstrap_tables', ?)", {*c.stored});
    }
    queuePendingBootstrap(executor, c.given);
    EXPECT_EQ(queued(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueueTest,
    ::testing::Values(QueueCase{"AfterStoredNames", R"(["a","b"])", {"b", "c"}, R"(["a","b","c"])"},
                      QueueCase{"WithoutARow", std::nullopt, {"b", "c"}, R"(["b","c"])"},
                      QueueCase{"OverAValueThatIsNotJson", "not json", {"b", "c"}, R"(["b","c"])"},
                      QueueCase{"OverAnEmptyValue", "", {"b"}, R"(["b"])"},
                      QueueCase{"OverAListWithANumberKeepsTheNamesBeforeIt", R"(["a",7,"z"])", {"b"}, R"(["a","b"])"},
                      QueueCase{"NothingGivenStillWritesTheRow", std::nullopt, {}, "[]"},
                      QueueCase{"RepeatedGivenNamesOnce", std::nullopt, {"b", "b", "a"}, R"(["b","a"])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeHelpersTest, TheOutboxColumnIsRenamedOnlyWhereItHasTheOldName) {
    executor.runCustom("CREATE TABLE sync_outbox (id INTEGER, table_name TEXT)", {});
    executor.runCustom("INSERT INTO sync_outbox VALUES (1, 'orders')", {});
    executor.runCustom("CREATE TABLE sync_outbox_quarantine (id INTEGER, target_table TEXT)", {});
    renameOutboxColumnIfNeeded(executor, "sync_outbox");
    renameOutboxColumnIfNeeded(executor, "sync_outbox_quarantine");
    renameOutboxColumnIfNeeded(executor, "no_such_table");
    EXPECT_EQ(readText(executor.runSelect("SELECT target_table FROM sync_outbox", {}).values[0][0]), "orders");
    EXPECT_FALSE(columnExists(executor, "sync_outbox", "table_name"));
    EXPECT_TRUE(columnExists(executor, "sync_outbox_quarantine", "target_table"));
}

TEST_F(UpgradeHelpersTest, AColumnThatIsThereIsNotAddedAgain) {
    SchemaSnapshot snapshot(48, executor);
    SchemaMigrator migrator(executor, snapshot);
    const TableShape& printers = snapshot.table("printers");
    migrator.createTable(printers);
    EXPECT_FALSE(addColumnIfMissing(migrator, printers, printers.column("paper_size"), "paper_size"));
    executor.runCustom("ALTER TABLE printers DROP COLUMN paper_size", {});
    EXPECT_TRUE(addColumnIfMissing(migrator, printers, printers.column("paper_size"), "paper_size"));
    EXPECT_TRUE(columnExists(executor, "printers", "paper_size"));
}

// A step that fails part-way leaves nothing of its work behind, and its version unstored.
TEST_F(UpgradeHelpersTest, AFailingStepLeavesNoPartOfItsWork) {
    executor.runCustom("PRAGMA user_version = 40", {});
    UpgradeSteps steps;
    steps[40] = [](SchemaMigrator& migrator, SchemaSnapshot&) {
        migrator.database().runCustom("CREATE TABLE half_done (id INTEGER)", {});
        throw std::runtime_error("stopped");
    };
    EXPECT_THROW(upgrade(executor, 40, 41, steps), std::runtime_error);
    EXPECT_FALSE(tableExists(executor, "half_done"));
    EXPECT_EQ(userVersion(executor), 40);
}

}  // namespace
}  // namespace brelo::db::history
