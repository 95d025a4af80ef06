// The snapshot model and the statements the migrator writes from it.

#include "app/database/schema_history/migrator.h"
#include "app/database/schema_history/snapshot.h"

#include "app/database/connection.h"
#include "app/database/executor.h"
#include "app/database/schema_migration.h"
#include "app/database/sql_value.h"

#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::db::history {
namespace {

using ::testing::HasSubstr;

class SnapshotTest : public ::testing::Test {
protected:
    brelo::testing::TempDir dir;
    Connection connection{dir.stdPath("history.db")};
    BaseExecutor executor{connection};

    std::vector<std::string> columnsOf(const std::string& table) {
        std::vector<std::string> out;
        for (const auto& row : executor.runSelect("SELECT name FROM pragma_table_info(?)", {table}).values) {
            out.push_back(readText(row[0]));
        }
        return out;
    }
    std::int64_t count(const std::string& sql) { return readInteger(executor.runSelect(sql, {}).values[0][0]); }
};

TEST_F(SnapshotTest, BuildsIndexesAtOnceAndEachTableOnItsFirstRead) {
    SchemaSnapshot snapshot(48, executor);
    EXPECT_EQ(snapshot.builtShapes(), 0u);
    EXPECT_EQ(snapshot.indexes().size(), 135u);
    const TableShape& orders = snapshot.table("orders");
    EXPECT_EQ(snapshot.builtShapes(), 1u);
    EXPECT_EQ(&snapshot.table("orders"), &orders);
    EXPECT_EQ(&snapshot.member("orders"), &orders);
    EXPECT_FALSE(orders.columnIndexBuilt());
    EXPECT_EQ(orders.textColumn("id").tableName, "orders");
    EXPECT_TRUE(orders.columnIndexBuilt());
    EXPECT_EQ(&orders.column("id"), &orders.column("id"));
    EXPECT_FALSE(orders.withoutRowid());
    EXPECT_FALSE(orders.strict());

    const auto& entities = snapshot.entities();
    EXPECT_EQ(entities.size(), 284u);
    EXPECT_EQ(snapshot.builtShapes(), 149u);
    EXPECT_EQ(entities.front().name(), "price_index");
    EXPECT_EQ(entities.back().name(), "addon_group_items");
    EXPECT_EQ(&snapshot.entities(), &entities);
}

TEST_F(SnapshotTest, MembersAreTheSqlNamesInLowerCamelCase) {
    EXPECT_EQ(memberName("iso_3166_1"), "iso31661");
    EXPECT_EQ(memberName("z_windows"), "zWindows");
    EXPECT_EQ(memberName("production_message_production_center"), "productionMessageProductionCenter");
    EXPECT_EQ(memberName("vat"), "vat");
    SchemaSnapshot snapshot(48, executor);
    EXPECT_EQ(snapshot.member("iso31662").entityName(), "iso_3166_2");
    EXPECT_EQ(snapshot.member("localSlaveOrderables").entityName(), "local_slave_orderables");
    EXPECT_THROW(snapshot.member("sequentialOrderNumbers"), std::out_of_range);
    EXPECT_THROW(snapshot.table("sequential_order_numbers"), std::out_of_range);
    EXPECT_THROW(snapshot.index("no_such_index"), std::out_of_range);
}

TEST_F(SnapshotTest, ColumnLookupsFailForAMissingColumnOrAnotherValueKind) {
    SchemaSnapshot snapshot(48, executor);
    const TableShape& items = snapshot.table("local_split_cart_items");
    EXPECT_EQ(items.textColumn("id").name, "id");
    EXPECT_EQ(items.realColumn("quantity").constraintText, "NOT NULL");
    EXPECT_THROW(items.integerColumn("id"), ColumnLookupError);
    EXPECT_THROW(items.column("no_such_column"), ColumnLookupError);
    EXPECT_EQ(snapshot.table("menu_sales_channels").integerColumn("id").name, "id");
}

TEST_F(SnapshotTest, TheSharedShapesOfOneSnapshotAreDistinctObjectsBoundToTheirOwnNames) {
    SchemaSnapshot snapshot(48, executor);
    const TableShape& lines = snapshot.member("orderables");
    const TableShape& replica = snapshot.member("localSlaveOrderables");
    EXPECT_NE(&lines, &replica);
    EXPECT_EQ(lines.textColumn("composition_id").tableName, "orderables");
    EXPECT_EQ(replica.textColumn("composition_id").tableName, "local_slave_orderables");
}

TEST_F(SnapshotTest, ACopyHasTheSameColumnsAndConstraintsUnderItsOwnName) {
    SchemaSnapshot snapshot(48, executor);
    const TableShape& orders = snapshot.table("orders");
    const TableShape copy = orders.copyAs("tmp_for_copy_orders");
    ASSERT_EQ(copy.columns().size(), orders.columns().size());
    for (std::size_t i = 0; i < copy.columns().size(); ++i) {
        EXPECT_EQ(copy.columns()[i].name, orders.columns()[i].name);
        EXPECT_EQ(copy.columns()[i].constraintText, orders.columns()[i].constraintText);
        EXPECT_EQ(copy.columns()[i].tableName, "tmp_for_copy_orders");
    }
    EXPECT_EQ(copy.tableConstraints(), orders.tableConstraints());
}

TEST_F(SnapshotTest, ViewsHoldTheirStatementAndResultColumns) {
    SchemaSnapshot snapshot(48, executor);
    const TableShape& view = snapshot.member("priceCandidates");
    EXPECT_TRUE(view.isView());
    EXPECT_THAT(view.createStatement(), ::testing::StartsWith("CREATE VIEW price_candidates AS SELECT"));
    EXPECT_THAT(view.createStatement(), ::testing::EndsWith(";"));
    ASSERT_EQ(view.columns().size(), 13u);
    const ColumnDefinition& startsLine = view.booleanColumn("starts_line");
    EXPECT_FALSE(startsLine.nullable);
    EXPECT_FALSE(startsLine.constraintText.has_value());
    EXPECT_EQ(startsLine.defaultCheck(), "CHECK (\"starts_line\" IN (0, 1))");
    EXPECT_EQ(view.integerColumn("pos_device_id").nullable, true);
}

TEST_F(SnapshotTest, AVersionOutsideTheHistoryHasNoSnapshot) {
    EXPECT_THROW(SchemaSnapshot(2, executor), std::invalid_argument);
    EXPECT_THROW(SchemaSnapshot(49, executor), std::invalid_argument);
    EXPECT_FALSE(hasSnapshot(2));
    EXPECT_TRUE(hasSnapshot(48));
}

TEST_F(SnapshotTest, CreateTableWritesTheColumnsThenTheTableConstraints) {
    SchemaSnapshot snapshot(48, executor);
    EXPECT_EQ(SchemaMigrator::createTableStatement(snapshot.table("local_split_cart_items")),
              "CREATE TABLE IF NOT EXISTS \"local_split_cart_items\" (\"id\" TEXT NOT NULL, \"order_id\" TEXT NOT NULL, "
              "\"orderable_id\" TEXT NOT NULL, \"quantity\" REAL NOT NULL, \"created_at\" INTEGER NULL, \"updated_at\" "
              "INTEGER NULL, PRIMARY KEY(id), UNIQUE(order_id, orderable_id));");
    EXPECT_EQ(SchemaMigrator::dropViewStatement(snapshot.table("price_candidates")),
              "DROP VIEW IF EXISTS \"price_candidates\";");
}

TEST_F(SnapshotTest, AnAddedColumnLandsAfterTheTablesLastColumn) {
    SchemaSnapshot snapshot(48, executor);
    SchemaMigrator migrator(executor, snapshot);
    const TableShape& items = snapshot.table("local_split_cart_items");
    executor.runCustom("CREATE TABLE local_split_cart_items (id TEXT NOT NULL, quantity REAL NOT NULL)", {});
    EXPECT_EQ(SchemaMigrator::addColumnStatement(items, items.textColumn("order_id")),
              "ALTER TABLE \"local_split_cart_items\" ADD COLUMN \"order_id\" TEXT NOT NULL;");
    migrator.addColumn(items, items.integerColumn("created_at"));
    EXPECT_EQ(columnsOf("local_split_cart_items"), (std::vector<std::string>{"id", "quantity", "created_at"}));
    EXPECT_ANY_THROW(migrator.addColumn(items, items.integerColumn("created_at")));
}

TEST_F(SnapshotTest, CreatingAnExistingTableChangesNothingWhileAnExistingIndexFails) {
    SchemaSnapshot snapshot(48, executor);
    SchemaMigrator migrator(executor, snapshot);
    executor.runCustom("CREATE TABLE local_split_cart_items (something TEXT)", {});
    migrator.createTable(snapshot.table("local_split_cart_items"));
    EXPECT_EQ(columnsOf("local_split_cart_items"), std::vector<std::string>{"something"});
    executor.runCustom("CREATE TABLE t2 (order_id TEXT)", {});
    executor.runCustom("CREATE INDEX idx_split_cart_order ON t2 (order_id)", {});
    EXPECT_ANY_THROW(migrator.createIndex(snapshot.index("idx_split_cart_order")));
    EXPECT_NO_THROW(migrator.dropView(snapshot.table("price_candidates")));
}

TEST_F(SnapshotTest, ARebuildKeepsRowsIndexesAndTriggersAndDropsColumnsTheShapeLacks) {
    SchemaSnapshot snapshot(48, executor);
    SchemaMigrator migrator(executor, snapshot);
    executor.runCustom(
        "CREATE TABLE local_split_cart_items (extra TEXT, id TEXT NOT NULL, order_id TEXT NOT NULL, orderable_id TEXT "
        "NOT NULL, quantity REAL NOT NULL, created_at INTEGER, updated_at INTEGER)",
        {});
    executor.runCustom("INSERT INTO local_split_cart_items VALUES ('x', 'a', 'o1', 'l1', 1.5, 10, 20)", {});
    executor.runCustom("INSERT INTO local_split_cart_items VALUES ('y', 'b', 'o1', 'l2', 2, NULL, NULL)", {});
    executor.runCustom("CREATE INDEX idx_split_cart_order ON local_split_cart_items (order_id)", {});
    executor.runCustom("CREATE TABLE audit (id TEXT)", {});
    executor.runCustom(
        "CREATE TRIGGER split_audit AFTER INSERT ON local_split_cart_items BEGIN INSERT INTO audit VALUES (new.id); "
        "END",
        {});
    executor.runCustom("PRAGMA foreign_keys = ON", {});

    migrator.rebuildTable(snapshot.table("local_split_cart_items"));

    EXPECT_EQ(columnsOf("local_split_cart_items"),
              (std::vector<std::string>{"id", "order_id", "orderable_id", "quantity", "created_at", "updated_at"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM local_split_cart_items"), 2);
    EXPECT_EQ(count("SELECT quantity * 10 FROM local_split_cart_items WHERE id = 'a'"), 15);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_split_cart_order'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'split_audit'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tmp_for_copy_local_split_cart_items'"), 0);
    EXPECT_EQ(count("PRAGMA foreign_keys"), 1);
    // The key of the shape holds now.
    EXPECT_ANY_THROW(
        executor.runCustom("INSERT INTO local_split_cart_items VALUES ('a', 'o2', 'l9', 1, NULL, NULL)", {}));
}

TEST_F(SnapshotTest, ARebuildWhoseShapeNamesAMissingColumnLeavesTheTableAsItWas) {
    SchemaSnapshot snapshot(48, executor);
    SchemaMigrator migrator(executor, snapshot);
    executor.runCustom("CREATE TABLE local_split_cart_items (id TEXT NOT NULL, order_id TEXT NOT NULL)", {});
    executor.runCustom("INSERT INTO local_split_cart_items VALUES ('a', 'o1')", {});
    executor.runCustom("CREATE INDEX idx_split_cart_order ON local_split_cart_items (order_id)", {});
    EXPECT_ANY_THROW(migrator.rebuildTable(snapshot.table("local_split_cart_items")));
    EXPECT_EQ(columnsOf("local_split_cart_items"), (std::vector<std::string>{"id", "order_id"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM local_split_cart_items"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_split_cart_order'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'tmp_for_copy_%'"), 0);
}

TEST_F(SnapshotTest, ARebuildKeepsTheViewsThatReadTheTable) {
    SchemaSnapshot snapshot(48, executor);
    SchemaMigrator migrator(executor, snapshot);
    executor.runCustom("CREATE TABLE local_split_cart_items (id TEXT NOT NULL, order_id TEXT NOT NULL, orderable_id "
                       "TEXT NOT NULL, quantity REAL NOT NULL, created_at INTEGER, updated_at INTEGER, old TEXT)",
                       {});
    executor.runCustom("INSERT INTO local_split_cart_items VALUES ('a', 'o1', 'l1', 1, NULL, NULL, 'z')", {});
    executor.runCustom("CREATE VIEW split_orders AS SELECT order_id FROM local_split_cart_items", {});
    migrator.rebuildTable(snapshot.table("local_split_cart_items"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM split_orders"), 1);
}

}  // namespace
}  // namespace brelo::db::history
