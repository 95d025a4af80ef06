#include "app/database/migrations/indexes_setup.h"
#include "app/database/schema_migration.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::db {
namespace {

// Passes everything to the connection's executor and notes the statements that change the
// schema.
class RecordingExecutor final : public Executor {
public:
    explicit RecordingExecutor(Executor& next) : _next(next) {}
    Rows runSelect(const std::string& sql, const SqlArgs& args) override { return _next.runSelect(sql, args); }
    std::int64_t runInsert(const std::string& sql, const SqlArgs& args) override { return _next.runInsert(sql, args); }
    std::int64_t runUpdate(const std::string& sql, const SqlArgs& args) override { return _next.runUpdate(sql, args); }
    std::int64_t runDelete(const std::string& sql, const SqlArgs& args) override { return _next.runDelete(sql, args); }
    void runCustom(const std::string& sql, const SqlArgs& args) override {
        statements.push_back(sql);
        _next.runCustom(sql, args);
    }
    void runBatched(const Batch& batch) override { _next.runBatched(batch); }
    std::unique_ptr<TransactionExecutor> beginTransaction() override { return _next.beginTransaction(); }
    bool supportsNestedTransactions() const override { return true; }
    const WriteContext& context() const override { return _next.context(); }
    void notifyUpdates(const std::vector<TableUpdate>& updates) override { _next.notifyUpdates(updates); }

    std::vector<std::string> statements;

private:
    Executor& _next;
};

class ConfigureIndexesTest : public ::testing::Test {
protected:
    std::vector<std::string> indexesOn(const std::string& table) {
        std::vector<std::string> names;
        for (const auto& row :
             base.runSelect("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL "
                            "ORDER BY name",
                            {table})
                 .values) {
            names.push_back(readText(row[0]));
        }
        return names;
    }

    brelo::testing::TempDir dir;
    Connection connection{dir.stdPath("indexes.db")};
    BaseExecutor base{connection};
};

TEST_F(ConfigureIndexesTest, SkipsAnEntryWhoseColumnIsMissingAndCreatesTheOthers) {
    // No customer_segment_id: the first index of price_index cannot be made.
    base.runCustom("CREATE TABLE price_index (id INTEGER PRIMARY KEY, price_list_id TEXT, priceable_type TEXT, "
                   "priceable_id TEXT, location_id INTEGER, sales_channel TEXT, taxon_id INTEGER)",
                   {});
    configureIndexes(base);
    EXPECT_EQ(indexesOn("price_index"),
              (std::vector<std::string>{"idx_lookup", "idx_price_list", "idx_priceable", "idx_taxon_id"}));
    EXPECT_FALSE(indexExists(base, "idx_unique_entry"));
    EXPECT_FALSE(indexExists(base, "idx_user_location")) << "work_sessions does not exist";

    // Once the column is there, the next run picks the entry up.
    base.runCustom("ALTER TABLE price_index ADD COLUMN customer_segment_id TEXT", {});
    configureIndexes(base);
    EXPECT_TRUE(indexExists(base, "idx_unique_entry"));
}

TEST_F(ConfigureIndexesTest, RunningTwiceIssuesTheSameStatementsAndChangesNothing) {
    base.runCustom("CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT, pin TEXT)", {});
    base.runCustom("CREATE TABLE work_sessions (id TEXT PRIMARY KEY, pos_user_id TEXT, pos_location_id INTEGER, "
                   "ended_at INTEGER, started_at INTEGER)",
                   {});
    // An index of the same name on other columns is left as it is.
    base.runCustom("CREATE INDEX idx_location_date ON work_sessions (ended_at)", {});
    RecordingExecutor first(base);
    configureIndexes(first);
    const Rows before = base.runSelect("SELECT name, sql FROM sqlite_master ORDER BY name", {});
    RecordingExecutor second(base);
    configureIndexes(second);
    EXPECT_EQ(second.statements, first.statements);
    EXPECT_FALSE(first.statements.empty());
    EXPECT_EQ(base.runSelect("SELECT name, sql FROM sqlite_master ORDER BY name", {}).values, before.values);
    EXPECT_EQ(readText(base.runSelect("SELECT sql FROM sqlite_master WHERE name = 'idx_location_date'", {}).values[0][0]),
              "CREATE INDEX idx_location_date ON work_sessions (ended_at)");
}

TEST_F(ConfigureIndexesTest, IndexesNamedUniqueAreNotUnique) {
    base.runCustom("CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT, pin TEXT)", {});
    configureIndexes(base);
    ASSERT_TRUE(indexExists(base, "users_email_unique"));
    base.runCustom("INSERT INTO users (id, email) VALUES ('a', 'same@example.org'), ('b', 'same@example.org')", {});
    EXPECT_EQ(readInteger(base.runSelect("SELECT count(*) FROM users", {}).values[0][0]), 2);
}

TEST(AllColumnsExistTest, AnswersPerTableAndColumns) {
    brelo::testing::TempDir dir;
    Connection connection(dir.stdPath("columns.db"));
    BaseExecutor ex(connection);
    ex.runCustom("CREATE TABLE t (a INTEGER, b TEXT)", {});
    EXPECT_TRUE(allColumnsExist(ex, "t", {"b", "a"}));
    EXPECT_FALSE(allColumnsExist(ex, "t", {"a", "c"}));
    EXPECT_FALSE(allColumnsExist(ex, "missing", {"a"}));
    EXPECT_TRUE(allColumnsExist(ex, "t", {}));
}

}  // namespace
}  // namespace brelo::db
