#include "testing/test_database.h"

#include "app/database/generated/tables_users.h"
#include "app/database/outbox_interceptor.h"
#include "app/database/schema_entities.h"
#include "app/database/synchronised_tables.h"
#include "app/database/table.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

void insertTestPermission(TestDatabase& database, const std::string& id) {
    wait(database.database().write(
        [](db::Executor& ex, const std::string& permission) {
            db::insert(ex, db::PermissionsCompanion::insert(permission));
        },
        id));
}

// Sets a column on every row with raw SQL: the capture cannot tell which rows that wrote. The
// typed API cannot express such a write (its updates name the rows the capture reads back).
void updateEveryTestPermission(TestDatabase& database) {
    wait(database.database().write(
        [](db::Executor& ex) { ex.runUpdate(R"(UPDATE "permissions" SET "name" = 'x')", {}); }));
}

std::vector<std::string> testPermissionIds(TestDatabase& database) {
    const auto rows = wait(database.database().read(
        [](db::Executor& ex) { return db::select<db::PermissionsTable>(ex, {}, {}, "\"id\""); }));
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.id + ":" + row.name.value_or("-"));
    return out;
}

TEST(TestDatabaseTest, TheWholeSchemaHasEveryDeclaredTable) {
    TestDatabase database;
    const auto tables = database.tableNames();
    for (const auto& entity : db::allSchemaEntities()) {
        if (entity.kind == db::SchemaEntityKind::Table && db::declaredTable(entity.name)) {
            EXPECT_THAT(tables, Contains(entity.name));
        }
    }
}

TEST(TestDatabaseTest, ASubsetBuildsOnlyThoseTablesAndTheOutbox) {
    TestDatabase database({.tables = {"menus", "menu_taxons"}});
    // The till's set-up always adds its full-text tables (empty, their sources missing).
    std::vector<std::string> tables = database.tableNames();
    std::erase_if(tables, [](const std::string& name) { return name.rfind("fts_", 0) == 0; });
    EXPECT_THAT(tables, ElementsAre("menu_taxons", "menus", "sync_outbox"));
}

TEST(TestDatabaseTest, AnUndeclaredTableIsRefused) {
    EXPECT_THROW(TestDatabase({.tables = {"menus", "no_such_table"}}), std::invalid_argument);
}

TEST(TestDatabaseTest, WritesPassTheTillsCaptureWithTheActorAndDeviceOfEachJob) {
    FakeClock clock;
    std::optional<std::string> user = "7";
    OutboxResolvers resolvers;
    resolvers.currentPosUserId = [&user] { return user; };
    resolvers.posDeviceId = [] { return std::optional<std::int64_t>(42); };
    TestDatabase database({.tables = {"permissions"}, .clock = &clock, .resolvers = resolvers});
    insertTestPermission(database, "m1");
    user.reset();
    insertTestPermission(database, "m2");

    EXPECT_THAT(database.capturedChanges("permissions"),
                ElementsAre(CapturedChange{"insert", "m1", R"({"id":"m1"})"}, CapturedChange{"insert", "m2", R"({"id":"m2"})"}));
    auto rows = wait(database.database().read([](db::Executor& ex) {
        return ex.runSelect("SELECT actor_type, actor_id, device_id, acted_at FROM sync_outbox ORDER BY row_id", {});
    }));
    ASSERT_EQ(rows.size(), 2u);
    const db::RowView first(rows, 0), second(rows, 1);
    EXPECT_EQ(db::readText(first["actor_type"]), "user");
    EXPECT_EQ(db::readText(first["actor_id"]), "7");
    EXPECT_EQ(db::readInteger(first["device_id"]), 42);
    EXPECT_EQ(db::readInteger(first["acted_at"]), clock.nowMicros());
    EXPECT_TRUE(db::isNull(second["actor_id"]));
    EXPECT_TRUE(database.reports().breadcrumbs().empty());
}

TEST(TestDatabaseTest, AWriteThatCannotBeAttributedToARowFailsTheTest) {
    TestDatabase database({.tables = {"permissions"}});
    insertTestPermission(database, "m1");
    // The capture runs on the database thread: the failure is raised there.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(updateEveryTestPermission(database), "could not be attributed to a row");
    ASSERT_EQ(database.reports().unattributedWrites().size(), 1u);
    EXPECT_EQ(database.reports().unattributedWrites()[0].data["table"], "permissions");
}

TEST(TestDatabaseTest, AnAllowedUnattributedWriteIsOnlyRecorded) {
    TestDatabase database({.tables = {"permissions"}});
    insertTestPermission(database, "m1");
    database.reports().allowUnattributedWrites();
    updateEveryTestPermission(database);
    ASSERT_EQ(database.reports().unattributedWrites().size(), 1u);
    EXPECT_THAT(database.reports().unattributedWrites()[0].data["sql"].get<std::string>(), HasSubstr("UPDATE"));
    EXPECT_THAT(database.capturedChanges("permissions"), ElementsAre(CapturedChange{"insert", "m1", R"({"id":"m1"})"}));
}

TEST(TestDatabaseTest, TheSynchronisedTablesAStatementWritesAreThoseOfTheSchemaCatalogue) {
    ASSERT_TRUE(db::isSynchronisedTable("permissions"));
    ASSERT_FALSE(db::isSynchronisedTable("config_items"));
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {R"(INSERT INTO permissions (id) VALUES ('p'))", {"permissions"}},
        {R"(insert or replace into "permissions" (id) values ('p'))", {"permissions"}},
        {"REPLACE INTO `permissions` (id) VALUES ('p')", {"permissions"}},
        {"UPDATE OR IGNORE main.[permissions] SET name = 'x'", {"permissions"}},
        {"  update\n  permissions set name = 'x' where id = ?", {"permissions"}},
        {R"(DELETE FROM "main"."permissions" WHERE id = 'p')", {"permissions"}},
        {"INSERT INTO config_items (namespace_id, key, value_json) SELECT 1, id, '{}' FROM permissions", {}},
        {"WITH old AS (SELECT id FROM menus) DELETE FROM permissions WHERE id IN (SELECT id FROM old)",
         {"permissions"}},
        {"UPDATE menus SET name = 'x'; DELETE FROM permissions; UPDATE menus SET name = 'y'", {"menus", "permissions"}},
        {"SELECT updated_at, deleted_at FROM permissions", {}},
        {"CREATE TABLE legacy AS SELECT * FROM permissions", {}},
        {"DROP TABLE permissions", {}},
        {"DELETE FROM config_items", {}},
        {"PRAGMA user_version = 3", {}},
    };
    for (const auto& [statement, tables] : cases) {
        EXPECT_EQ(TestDatabase::synchronisedTablesWrittenBy(statement), tables) << statement;
    }
}

TEST(TestDatabaseTest, RawSqlThatWritesASynchronisedTableIsRefusedAndNotRun) {
    TestDatabase database({.tables = {"permissions", "config_items"}});
    insertTestPermission(database, "p1");
    for (const std::string statement : {
             R"(INSERT INTO permissions (id) VALUES ('p2'))",
             R"(UPDATE "permissions" SET name = 'x' WHERE id = 'p1')",
             "DELETE FROM permissions",
         }) {
        SCOPED_TRACE(statement);
        EXPECT_NONFATAL_FAILURE(database.sql(statement), "writes the synchronised table \"permissions\"");
    }
    EXPECT_THAT(testPermissionIds(database), ElementsAre("p1:-"));

    // Other tables, reads and DDL pass, uncaptured as before.
    database.sql("INSERT INTO config_items (namespace_id, key, value_json, created_at, updated_at) VALUES (1, 'k', '{}', 0, 0)");
    database.sql("CREATE TABLE legacy AS SELECT * FROM permissions");
    database.sql("SELECT name FROM permissions");
    const auto items = wait(database.database().read(
        [](db::Executor& ex) { return ex.runSelect("SELECT (SELECT count(*) FROM config_items), (SELECT count(*) FROM legacy)", {}); }));
    EXPECT_EQ(db::readInteger(items.values.at(0).at(0)), 1);
    EXPECT_EQ(db::readInteger(items.values.at(0).at(1)), 1);
    EXPECT_THAT(database.capturedChanges("permissions"), ElementsAre(CapturedChange{"insert", "p1", R"({"id":"p1"})"}));
}

TEST(TestDatabaseTest, AnUnrepresentableValueIsStoredOnlyIntoTheTableItNames) {
    TestDatabase database({.tables = {"permissions", "config_items"}});
    insertTestPermission(database, "p1");
    database.storeUnrepresentableValue("permissions", R"(UPDATE permissions SET name = ? WHERE id = 'p1')",
                                       {std::string("raw")});
    EXPECT_THAT(testPermissionIds(database), ElementsAre("p1:raw"));
    // Stored as a raw statement: the capture leaves it alone.
    EXPECT_EQ(database.capturedChanges("permissions").size(), 1u);

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"menus", "UPDATE permissions SET name = 'y'"},
        {"permissions", "UPDATE permissions SET name = 'y'; UPDATE menus SET name = 'y'"},
        {"config_items", "INSERT INTO config_items (namespace_id, key, value_json) VALUES (1, 'k', '{}')"},
        {"permissions", "SELECT 1"},
    };
    for (const auto& [table, statement] : refused) {
        SCOPED_TRACE(statement);
        EXPECT_NONFATAL_FAILURE(database.storeUnrepresentableValue(table, statement), "writes only the synchronised table");
    }
    EXPECT_THAT(testPermissionIds(database), ElementsAre("p1:raw"));
}

}  // namespace
}  // namespace brelo::testing
