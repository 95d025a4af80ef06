#include "testing/test_database.h"

#include "app/database/outbox_interceptor.h"
#include "app/database/schema_entities.h"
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

void insertTestMenu(TestDatabase& database, const std::string& id) {
    wait(database.database().write(
        [id](db::Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {id}); }));
}

// Sets a column on every row: the capture cannot tell which rows that wrote.
void updateEveryTestMenu(TestDatabase& database) {
    wait(database.database().write([](db::Executor& ex) { ex.runUpdate(R"(UPDATE "menus" SET "location_id" = 1)", {}); }));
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
    std::optional<std::int64_t> user = 7;
    OutboxResolvers resolvers;
    resolvers.currentPosUserId = [&user] { return user; };
    resolvers.posDeviceId = [] { return std::optional<std::int64_t>(42); };
    TestDatabase database({.tables = {"menus"}, .clock = &clock, .resolvers = resolvers});
    insertTestMenu(database, "m1");
    user.reset();
    insertTestMenu(database, "m2");

    EXPECT_THAT(database.capturedChanges("menus"),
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
    TestDatabase database({.tables = {"menus"}});
    insertTestMenu(database, "m1");
    // The capture runs on the database thread: the failure is raised there.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(updateEveryTestMenu(database), "could not be attributed to a row");
    ASSERT_EQ(database.reports().unattributedWrites().size(), 1u);
    EXPECT_EQ(database.reports().unattributedWrites()[0].data["table"], "menus");
}

TEST(TestDatabaseTest, AnAllowedUnattributedWriteIsOnlyRecorded) {
    TestDatabase database({.tables = {"menus"}});
    insertTestMenu(database, "m1");
    database.reports().allowUnattributedWrites();
    updateEveryTestMenu(database);
    ASSERT_EQ(database.reports().unattributedWrites().size(), 1u);
    EXPECT_THAT(database.reports().unattributedWrites()[0].data["sql"].get<std::string>(), HasSubstr("UPDATE"));
    EXPECT_THAT(database.capturedChanges("menus"), ElementsAre(CapturedChange{"insert", "m1", R"({"id":"m1"})"}));
}

}  // namespace
}  // namespace brelo::testing
