// The entities of the current schema, what a new file holds, and how files of other versions
// are opened.

#include "app/database/app_database.h"
#include "app/database/generated/schema_catalog.h"
#include "app/database/migrations/fts_setup.h"
#include "app/database/migrations/indexes_setup.h"
#include "app/database/schema_entities.h"
#include "app/database/schema_migration.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::db {
namespace {

using ::testing::HasSubstr;

int countOf(SchemaEntityKind kind) {
    const auto& entities = allSchemaEntities();
    return static_cast<int>(
        std::count_if(entities.begin(), entities.end(), [kind](const SchemaEntity& e) { return e.kind == kind; }));
}

TEST(SchemaEntitiesTest, ListsEveryTableViewAndDeclaredIndexInCreationOrder) {
    const auto& entities = allSchemaEntities();
    ASSERT_EQ(entities.size(), 284u);
    EXPECT_EQ(countOf(SchemaEntityKind::Table), 147);
    EXPECT_EQ(countOf(SchemaEntityKind::View), 2);
    EXPECT_EQ(countOf(SchemaEntityKind::Index), 135);
    EXPECT_EQ(entities.front().name, "price_index");
    EXPECT_EQ(entities.back().name, "addon_group_items");
    EXPECT_EQ(entities[2].kind, SchemaEntityKind::View);
    EXPECT_EQ(entities[2].name, "price_candidates");
    EXPECT_EQ(entities[16].name, "membership_plans_status_index");
    EXPECT_EQ(entities[17].name, "memberships_user_id_index");
    EXPECT_EQ(entities[18].name, "segmentables_segmentable_type_segmentable_id_index");
    EXPECT_EQ(entities[18].createStatement,
              "CREATE INDEX segmentables_segmentable_type_segmentable_id_index ON segmentables (segmentable_type, "
              "segmentable_id)");
}

TEST(SchemaEntitiesTest, NamesAreUniqueAndEachIndexAndViewFollowsItsTables) {
    std::set<std::string> seen;
    std::set<std::string> tablesSoFar;
    for (const SchemaEntity& entity : allSchemaEntities()) {
        EXPECT_TRUE(seen.insert(entity.name).second) << "twice: " << entity.name;
        if (entity.kind == SchemaEntityKind::Table) tablesSoFar.insert(entity.name);
        if (entity.kind == SchemaEntityKind::Index) {
            EXPECT_TRUE(tablesSoFar.count(entity.table)) << entity.name;
        }
        for (const auto& read : entity.readTables) {
            EXPECT_TRUE(tablesSoFar.count(read)) << entity.name;
        }
    }
}

TEST(SchemaEntitiesTest, ReplicaTablesRepeatTheOrderIndexesUnderThePrefix) {
    std::map<std::string, std::vector<const SchemaEntity*>> byTable;
    for (const SchemaEntity& e : allSchemaEntities()) {
        if (e.kind == SchemaEntityKind::Index) byTable[e.table].push_back(&e);
    }
    EXPECT_EQ(byTable["orders"].size(), 21u);
    EXPECT_EQ(byTable["orderables"].size(), 17u);
    for (const auto& [replica, source] : std::map<std::string, std::string>{{"local_slave_orders", "orders"},
                                                                            {"local_slave_orderables", "orderables"},
                                                                            {"local_slave_tables", "tables"},
                                                                            {"local_slave_table_groups", "table_groups"}}) {
        const auto& copies = byTable[replica];
        const auto& originals = byTable[source];
        ASSERT_EQ(copies.size(), originals.size()) << replica;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i]->name, "ls_" + originals[i]->name);
            EXPECT_EQ(copies[i]->columns, originals[i]->columns);
        }
    }
    const auto& tableIndexes = byTable["local_slave_tables"];
    EXPECT_EQ(tableIndexes.back()->createStatement,
              "CREATE INDEX ls_idx_tables_group_join ON local_slave_tables (table_group_id, deleted_at)");
}

TEST(SchemaEntitiesTest, EveryDeclaredTableIsInTheCreationOrder) {
    std::set<std::string> tables;
    for (const SchemaEntity& e : allSchemaEntities()) {
        if (e.kind == SchemaEntityKind::Table) tables.insert(e.name);
    }
    for (const TableInfo* table : currentTables()) {
        EXPECT_TRUE(tables.count(std::string(table->name))) << table->name << " is declared but never created";
    }
}

TEST(SecondaryIndexesTest, ListHas153EntriesWithTheirStatements) {
    const auto& list = secondaryIndexes();
    ASSERT_EQ(list.size(), 153u);
    EXPECT_EQ(secondaryIndexStatement(list[10]),
              "CREATE INDEX IF NOT EXISTS print_route_targets_targetable_type_targetable_id_index ON "
              "print_route_targets (targetable_type, targetable_id);");
    EXPECT_EQ(list[67].table, "meta_fields");
    EXPECT_EQ(list[67].columns, "metable_id, metable_type");
    EXPECT_EQ(list[152].name, "cash_counts_location_id_index");
}

// ---- a new file --------------------------------------------------------------------------

struct Counts {
    int tables = 0;
    int fts = 0;
    int views = 0;
    int indexes = 0;
    int triggers = 0;
    bool operator==(const Counts&) const = default;
};

void PrintTo(const Counts& c, std::ostream* os) {
    *os << "{tables " << c.tables << ", fts " << c.fts << ", views " << c.views << ", indexes " << c.indexes
        << ", triggers " << c.triggers << "}";
}

Counts countIn(Executor& ex) {
    Counts c;
    const Rows kinds = ex.runSelect(
        "SELECT type, count(*) FROM pragma_table_list WHERE schema = 'main' AND name NOT LIKE 'sqlite_%' GROUP BY type",
        {});
    for (const auto& row : kinds.values) {
        const auto type = readText(row[0]);
        const auto n = static_cast<int>(readInteger(row[1]));
        if (type == "table") c.tables = n;
        if (type == "virtual") c.fts = n;
        if (type == "view") c.views = n;
    }
    c.indexes = static_cast<int>(readInteger(
        ex.runSelect("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", {}).values[0][0]));
    c.triggers = static_cast<int>(
        readInteger(ex.runSelect("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'", {}).values[0][0]));
    return c;
}

bool hasColumns(std::string_view table, const std::vector<std::string>& columns) {
    const TableInfo* info = declaredTable(table);
    return info && std::all_of(columns.begin(), columns.end(), [info](const std::string& c) { return info->column(c); });
}

// What a new file must hold with the tables declared so far.
Counts expectedCounts() {
    Counts c;
    std::set<std::string> indexNames;
    for (const SchemaEntity& e : allSchemaEntities()) {
        if (e.kind == SchemaEntityKind::Table && declaredTable(e.name) && !e.name.starts_with("fts_")) ++c.tables;
        if (e.kind == SchemaEntityKind::View &&
            std::all_of(e.readTables.begin(), e.readTables.end(), [](const auto& t) { return declaredTable(t); })) {
            ++c.views;
        }
        if (e.kind == SchemaEntityKind::Index && hasColumns(e.table, e.columns)) indexNames.insert(e.name);
    }
    for (const auto& index : secondaryIndexes()) {
        std::vector<std::string> columns;
        std::string_view rest = index.columns;
        while (!rest.empty()) {
            const auto comma = rest.find(", ");
            columns.emplace_back(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 2);
        }
        if (hasColumns(index.table, columns)) indexNames.insert(std::string(index.name));
    }
    c.indexes = static_cast<int>(indexNames.size());
    c.fts = static_cast<int>(ftsDefinitions().size());
    for (const auto& fts : ftsDefinitions()) {
        if (declaredTable(fts.source)) c.triggers += 3;
    }
    return c;
}

class NewFileTest : public ::testing::Test {
protected:
    brelo::testing::TempDir dir;
    Connection connection{dir.stdPath("till.db")};
    BaseExecutor executor{connection, schemaSetUp()};
};

TEST_F(NewFileTest, HoldsEveryEntityOfTheDeclaredTablesAtTheCurrentVersion) {
    const Counts counts = countIn(executor);
    EXPECT_EQ(counts, expectedCounts());
    EXPECT_EQ(userVersion(executor), 48);
    if (currentTables().size() == 147) {
        EXPECT_EQ(counts, (Counts{145, 3, 2, 277, 9}));
    }
    // No upgrade step queued anything.
    if (declaredTable("sync_meta")) {
        EXPECT_TRUE(executor.runSelect("SELECT 1 FROM sync_meta WHERE key = 'pending_bootstrap_tables'", {}).empty());
    }
}

TEST_F(NewFileTest, DeclaredTablesAreCreatedFromTheirDeclarations) {
    for (const TableInfo* table : currentTables()) {
        if (table->name.starts_with("fts_")) continue;  // replaced by the full-text table
        const Rows rows = executor.runSelect("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
                                             {std::string(table->name)});
        ASSERT_EQ(rows.size(), 1u) << table->name;
        // The stored text is the statement without "IF NOT EXISTS" and the final ";".
        std::string expected(table->createStatement);
        expected.erase(expected.find("IF NOT EXISTS "), 14);
        expected.pop_back();
        EXPECT_EQ(readText(rows.values[0][0]), expected);
    }
}

TEST_F(NewFileTest, ASecondOpenRunsNoSchemaStatementAndChangesNothing) {
    // SQLite's own entries (the statistics table, automatic indexes) left out.
    const std::string entries =
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
    const Rows before = executor.runSelect(entries, {});
    // A table dropped behind the schema's back stays dropped: a file at the current version
    // is not created again.
    executor.runCustom("DROP TABLE sync_meta", {});
    connection.close();
    const Rows after = executor.runSelect(entries, {});
    EXPECT_EQ(after.size() + 1, before.size());
    EXPECT_FALSE(tableExists(executor, "sync_meta"));
    EXPECT_EQ(userVersion(executor), 48);
}

// ---- files of other versions ---------------------------------------------------------------

class VersionTest : public ::testing::Test {
protected:
    // A file holding one table and the given version.
    void writeFile(int version) {
        Connection raw(path);
        raw.open();
        raw.execute("CREATE TABLE marker (id INTEGER)", {});
        raw.execute("PRAGMA user_version = " + std::to_string(version), {});
    }
    std::vector<std::string> tables() {
        Connection raw(path);
        raw.open();
        std::vector<std::string> names;
        for (const auto& row : raw.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {}).values) {
            names.push_back(readText(row[0]));
        }
        return names;
    }
    int storedVersion() {
        Connection raw(path);
        raw.open();
        return static_cast<int>(readInteger(raw.select("PRAGMA user_version", {}).values[0][0]));
    }

    brelo::testing::TempDir dir;
    std::string path = dir.stdPath("old.db");
};

TEST_F(VersionTest, VersionOneFailsAsAnUnknownMigration) {
    writeFile(1);
    Connection connection(path);
    BaseExecutor executor(connection, schemaSetUp());
    try {
        executor.runSelect("SELECT 1", {});
        FAIL() << "opened a version-1 file";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown migration from 1");
    }
    EXPECT_EQ(tables(), std::vector<std::string>{"marker"});
    EXPECT_EQ(storedVersion(), 1);
}

TEST_F(VersionTest, ANewerFileFailsWithoutChange) {
    writeFile(49);
    Connection connection(path);
    BaseExecutor executor(connection, schemaSetUp());
    try {
        executor.runSelect("SELECT 1", {});
        FAIL() << "opened a version-49 file";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("schema version 49"));
    }
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(tables(), std::vector<std::string>{"marker"});
    EXPECT_EQ(storedVersion(), 49);
}

TEST_F(VersionTest, AnOlderFileGoesToTheUpgradeHook) {
    writeFile(40);
    std::vector<int> calls;
    Connection connection(path);
    BaseExecutor executor(connection, schemaSetUp([&calls](Executor& ex, int from) {
        calls.push_back(from);
        ex.runCustom("CREATE TABLE upgraded (id INTEGER)", {});
    }));
    executor.runSelect("SELECT 1", {});
    EXPECT_EQ(calls, std::vector<int>{40});
    EXPECT_EQ(userVersion(executor), 48);
    EXPECT_TRUE(tableExists(executor, "upgraded"));
    EXPECT_FALSE(tableExists(executor, "sync_outbox")) << "an upgraded file is not created afresh";
}

TEST_F(VersionTest, AnOlderFileWithoutUpgradeStepsFails) {
    writeFile(2);
    Connection connection(path);
    BaseExecutor executor(connection, schemaSetUp());
    EXPECT_THROW(executor.runSelect("SELECT 1", {}), std::invalid_argument);
    EXPECT_EQ(storedVersion(), 2);
}

TEST(AppDatabaseTest, TheFirstJobFindsTheSchemaCreated) {
    brelo::testing::TempDir dir;
    Database db(appDatabaseOptions(dir.stdPath("app.db")));
    auto task = db.read([](Executor& ex) { return std::make_pair(userVersion(ex), tableExists(ex, "sync_outbox")); });
    const auto [version, outbox] = brelo::testing::awaitTask(std::move(task));
    EXPECT_EQ(version, 48);
    EXPECT_TRUE(outbox);
}

}  // namespace
}  // namespace brelo::db
