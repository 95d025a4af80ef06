#include "app/database/generated/schema_catalog.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_core.h"
#include "app/database/generated/tables_device.h"
#include "app/database/connection.h"
#include "app/database/log_interceptor.h"

#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct GoldenDdl {
    const TableInfo* table;
    std::string expected;
};
void PrintTo(const GoldenDdl& c, std::ostream* os) { *os << c.table->name; }

class GoldenDdlTest : public ::testing::TestWithParam<GoldenDdl> {};

TEST_P(GoldenDdlTest, CreationStatementIsExactAndRuns) {
    EXPECT_EQ(GetParam().table->createStatement, GetParam().expected);
    brelo::testing::TempDir dir;
    Connection connection(dir.stdPath("ddl.db"));
    connection.open();
    EXPECT_NO_THROW(connection.execute(std::string(GetParam().table->createStatement), {}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GoldenDdlTest,
    ::testing::Values(
        GoldenDdl{&SyncOutboxTable::info(),
                  R"(CREATE TABLE IF NOT EXISTS "sync_outbox" ("id" TEXT NOT NULL, "target_table" TEXT NOT NULL, )"
                  R"("row_id" TEXT NOT NULL, "operation" TEXT NOT NULL, "payload" TEXT NOT NULL, "actor_type" TEXT NULL, )"
                  R"("actor_id" TEXT NULL, "device_id" INTEGER NULL, "acted_at" INTEGER NOT NULL, )"
                  R"("attempts" INTEGER NOT NULL DEFAULT 0, "created_at" INTEGER NULL, "locked_until" TEXT NULL, )"
                  R"(PRIMARY KEY ("id"));)"},
        GoldenDdl{&ConfigNamespacesTable::info(),
                  R"(CREATE TABLE IF NOT EXISTS "config_namespaces" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                  R"("name" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL);)"},
        GoldenDdl{&ConfigItemsTable::info(),
                  R"(CREATE TABLE IF NOT EXISTS "config_items" ("namespace_id" INTEGER NOT NULL REFERENCES )"
                  R"(config_namespaces (id), "key" TEXT NOT NULL, "value_json" TEXT NOT NULL, "created_at" INTEGER NOT )"
                  R"(NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("namespace_id", "key"));)"},
        GoldenDdl{&DeviceTopologiesTable::info(),
                  R"(CREATE TABLE IF NOT EXISTS "device_topologies" ("id" TEXT NOT NULL, "location_id" INTEGER NOT NULL, )"
                  R"("name" TEXT NOT NULL, "master_selection_strategy" TEXT NOT NULL, "master_identifier" TEXT NULL, )"
                  R"("auth_token" TEXT NULL, "token_issued_at" INTEGER NULL, "is_active" INTEGER NOT NULL CHECK )"
                  R"(("is_active" IN (0, 1)), "configuration" TEXT NULL, "created_at" INTEGER NULL, "updated_at" )"
                  R"(INTEGER NULL, "deleted_at" INTEGER NULL, PRIMARY KEY ("id"), UNIQUE (location_id));)"}));

// A database with the declared tables, used synchronously on the test's thread.
class TableTest : public ::testing::Test {
protected:
    TableTest() : connection(dir.stdPath("t.db")) {
        layers.clear();
        executor = &buildExecutorChain(base, {std::make_shared<LogInterceptor>([this](const DatabaseTalkerLog& e) {
                                           if (e.operationType()) statements.push_back(*e.statement());
                                       })},
                                       layers);
        for (const auto* table : currentTables()) base.runCustom(std::string(table->createStatement), {});
    }

    DeviceTopology topology() {
        DeviceTopology row;
        row.id = "01hzyf3m0000000000000000ab";
        row.locationId = 4;
        row.name = "Main";
        row.masterSelectionStrategy = "ip_address";
        row.masterIdentifier = "10.0.0.2";
        row.isActive = true;
        return row;
    }

    brelo::testing::TempDir dir;
    Connection connection;
    BaseExecutor base{connection};
    std::vector<std::unique_ptr<Executor>> layers;
    Executor* executor = nullptr;
    std::vector<std::string> statements;
};

TEST_F(TableTest, AnAbsentUlidKeyIsGeneratedAndAGivenOneKept) {
    auto record = SyncOutboxCompanion::insert("orders", "o1", "insert", "{}", 1'700'000'000'000'000);
    insert(*executor, record);
    record.id = "01hzyf3m0000000000000000zz";
    insert(*executor, record);
    auto rows = select<SyncOutboxTable>(*executor, "", {}, "rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id.size(), 26u);
    EXPECT_EQ(rows[0].id, lowerAscii(rows[0].id));
    EXPECT_EQ(rows[1].id, "01hzyf3m0000000000000000zz");
    EXPECT_EQ(rows[0].attempts, 0);  // the SQL default
    EXPECT_EQ(rows[0].actedAt, 1'700'000'000'000'000);
}

TEST_F(TableTest, InsertModesAndDefaultValues) {
    static constexpr ColumnInfo columns[] = {
        {"id", "id", ColumnKind::Integer, false, false, ClientDefault::None, true, false},
        {"n", "n", ColumnKind::Integer, false, true, ClientDefault::None, false, false},
    };
    const TableInfo counters{"counters", "CounterData", "CountersCompanion", columns, {"id"},
                             R"(CREATE TABLE "counters" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "n" INTEGER NOT NULL DEFAULT 7))",
                             false};
    base.runCustom(std::string(counters.createStatement), {});
    EXPECT_EQ(insertColumns(*executor, counters, {}, [] { return std::string("CountersCompanion()"); }), 1);
    EXPECT_THAT(statements.back(), HasSubstr(R"(INSERT INTO "counters" DEFAULT VALUES)"));
    insertColumns(*executor, counters, {{"id", SqlValue{std::int64_t{1}}}, {"n", SqlValue{std::int64_t{9}}}}, [] { return std::string("r"); },
                  InsertMode::InsertOrReplace);
    insertColumns(*executor, counters, {{"id", SqlValue{std::int64_t{1}}}, {"n", SqlValue{std::int64_t{3}}}}, [] { return std::string("r"); },
                  InsertMode::InsertOrIgnore);
    EXPECT_EQ(std::get<std::int64_t>(executor->runSelect("SELECT n FROM counters WHERE id = 1", {}).values[0][0]), 9);
    EXPECT_THROW(insertColumns(*executor, counters, {{"id", SqlValue{std::int64_t{1}}}}, [] { return std::string("r"); }), SqliteException);
}

TEST_F(TableTest, UpsertOfARowRecordNeverWritesNullButASlotPresentAsNullDoes) {
    insert(*executor, topology());
    auto changed = topology();
    changed.masterIdentifier = std::nullopt;
    changed.name = "Renamed";
    upsert(*executor, changed);
    auto row = select<DeviceTopologiesTable>(*executor).at(0);
    EXPECT_EQ(row.name, "Renamed");
    EXPECT_EQ(row.masterIdentifier, "10.0.0.2");

    DeviceTopologiesCompanion clear;
    clear.id = topology().id;
    clear.locationId = 4;
    clear.name = "Main";
    clear.masterSelectionStrategy = "ip_address";
    clear.isActive = false;
    clear.masterIdentifier = std::optional<std::string>();
    upsert(*executor, clear);
    row = select<DeviceTopologiesTable>(*executor).at(0);
    EXPECT_EQ(row.masterIdentifier, std::nullopt);
    EXPECT_FALSE(row.isActive);
    EXPECT_EQ(select<DeviceTopologiesTable>(*executor).size(), 1u);
}

TEST_F(TableTest, AnEmptyUpdateRunsNothingAndReportsZero) {
    insert(*executor, topology());
    const auto before = statements.size();
    EXPECT_EQ(update(*executor, DeviceTopologiesCompanion{}, "id = ?", {topology().id}), 0);
    EXPECT_EQ(statements.size(), before);
    DeviceTopologiesCompanion rename;
    rename.name = "Bar";
    EXPECT_EQ(update(*executor, rename, "id = ?", {topology().id}), 1);
    EXPECT_EQ(remove<DeviceTopologiesTable>(*executor, "location_id = ?", {std::int64_t{4}}), 1);
}

TEST_F(TableTest, ValidationListsEveryFailureInColumnOrder) {
    SyncOutboxCompanion record;
    record.operation = "insert";
    record.actedAt = 5;
    record.payload = Value<std::string>::expression("'{}'");
    try {
        insert(*executor, record);
        FAIL() << "expected InvalidDataException";
    } catch (const InvalidDataException& e) {
        EXPECT_EQ(e.message(),
                  "Sorry, SyncOutboxCompanion(id: Value.absent(), targetTable: Value.absent(), rowId: Value.absent(), "
                  "operation: Value(insert), payload: Value('{}'), actorType: Value.absent(), actorId: "
                  "Value.absent(), deviceId: Value.absent(), actedAt: Value(5), attempts: Value.absent(), createdAt: "
                  "Value.absent(), lockedUntil: Value.absent(), rowid: Value.absent()) cannot be used for that "
                  "because: \n• targetTable: This value was required, but isn't present\n• rowId: This value was "
                  "required, but isn't present\n");
        EXPECT_EQ(e.toString().rfind("InvalidDataException: Sorry, ", 0), 0u);
    }
    EXPECT_TRUE(select<SyncOutboxTable>(*executor).empty());
    // As an update the absent columns are fine; a null on a NOT NULL column is not.
    EXPECT_TRUE(validateIntegrity(SyncOutboxTable::info(), record.toColumns(), false).empty());
    EXPECT_THAT(validateIntegrity(SyncOutboxTable::info(), {{"row_id", SqlValue{}}}, false),
                ElementsAre(ValidationFailure{"rowId", "This column is not nullable and doesn't have a default value. "
                                                       "Null fields thus can't be inserted."}));
}

// A plain INTEGER key is SQLite's row id: an insert may leave it out and gets the next one,
// while a given id is kept (the back office's ids).
TEST_F(TableTest, ARowidKeyMayBeLeftOutOnInsert) {
    EXPECT_EQ(insert(*executor, ProductClassesCompanion::insert(40, "warranty")), 40);
    EXPECT_EQ(insert(*executor, ProductClassesCompanion::insert({}, "spare")), 41);
    const auto rows = select<ProductClassesTable>(*executor, "", {}, "id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, 41);
    EXPECT_EQ(rows[1].slug, "spare");

    const TableInfo& info = ProductClassesTable::info();
    EXPECT_TRUE(validateIntegrity(info, {}, true).empty());
    // Without the mark the same key would be a missing required value.
    std::vector<ColumnInfo> unmarked(info.columns.begin(), info.columns.end());
    unmarked[0].rowidAlias = false;
    TableInfo plain = info;
    plain.columns = unmarked;
    EXPECT_THAT(validateIntegrity(plain, {}, true),
                ElementsAre(ValidationFailure{"id", "This value was required, but isn't present"}));
}

struct LengthCase {
    std::string text;
    std::string failure;  // empty when accepted
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.text.size() << " characters"; }

class LengthRuleTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthRuleTest, TextLengthRules) {
    static constexpr ColumnInfo columns[] = {
        {"id", "id", ColumnKind::Text, false, false, ClientDefault::None, false, false, 26, 26},
        {"note", "note", ColumnKind::Text, true, false, ClientDefault::None, false, false, -1, 255},
    };
    const TableInfo table{"t", "T", "TCompanion", columns, {"id"}, "", true};
    auto failures = validateIntegrity(table, {{"id", SqlValue{GetParam().text}}, {"note", SqlValue{}}}, true);
    if (GetParam().failure.empty()) {
        EXPECT_TRUE(failures.empty());
    } else {
        EXPECT_THAT(failures, ElementsAre(ValidationFailure{"id", GetParam().failure}));
    }
    auto tooLong = validateIntegrity(table, {{"id", SqlValue{std::string(26, 'a')}}, {"note", SqlValue{std::string(256, 'x')}}}, true);
    EXPECT_THAT(tooLong, ElementsAre(ValidationFailure{"note", "Must at most be 255 characters long."}));
}

INSTANTIATE_TEST_SUITE_P(Texts, LengthRuleTest,
                         ::testing::Values(LengthCase{std::string(26, 'a'), ""},
                                           LengthCase{std::string(27, 'a'), "Must at most be 26 characters long."},
                                           LengthCase{std::string(25, 'a'), "Must at least be 26 characters long."},
                                           LengthCase{"0123456789012345678901234é", ""}));

TEST_F(TableTest, ReadingFollowsTheColumnKindsAndFailsOnNullForNotNull) {
    auto rows = executor->runSelect(
        "SELECT 'x' AS \"p.id\", 4.9 AS \"p.location_id\", 'n' AS \"p.name\", 's' AS \"p.master_selection_strategy\", "
        "2 AS \"p.is_active\", '7' AS \"p.token_issued_at\"",
        {});
    auto row = DeviceTopologiesTable::map(RowView(rows, 0), "p");
    EXPECT_EQ(row.id, "x");
    EXPECT_EQ(row.locationId, 4);
    EXPECT_TRUE(row.isActive);
    EXPECT_EQ(row.tokenIssuedAt, 7);
    EXPECT_EQ(row.masterIdentifier, std::nullopt);
    // Without the prefix nothing is found, and the NOT NULL id fails the read.
    EXPECT_THROW(DeviceTopologiesTable::map(RowView(rows, 0)), std::invalid_argument);
    auto nullName = executor->runSelect("SELECT 'x' AS id, 1 AS location_id, NULL AS name, 's' AS "
                                        "master_selection_strategy, 1 AS is_active",
                                        {});
    EXPECT_THROW(DeviceTopologiesTable::map(RowView(nullName, 0)), std::invalid_argument);
}

// A "SELECT *" is read by position; any other column list (another order, fewer columns, or
// the same rows given another list after a first read) by name.
TEST_F(TableTest, ARowIsReadByPositionOnlyWhileItsColumnsAreTheTablesInOrder) {
    insert(*executor, topology());
    const auto all = executor->runSelect("SELECT * FROM device_topologies", {});
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(all, 0)), topology());

    auto reordered = executor->runSelect(
        "SELECT name, master_identifier, is_active, master_selection_strategy, location_id, id, token_issued_at,"
        " created_at, updated_at, deleted_at FROM device_topologies",
        {});
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(reordered, 0)), topology());

    const auto extra = executor->runSelect("SELECT *, rowid AS \"__rowid\", 'x' AS name FROM device_topologies", {});
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(extra, 0)), topology()) << "the table's columns first, others after";

    const auto fewer =
        executor->runSelect("SELECT id, location_id, name, master_selection_strategy, is_active FROM device_topologies", {});
    const auto partial = DeviceTopologiesTable::map(RowView(fewer, 0));
    EXPECT_EQ(partial.name, "Main");
    EXPECT_EQ(partial.masterIdentifier, std::nullopt);

    // Under a prefix, after other columns, as a join names them; a column of the prefix
    // standing earlier is the one a lookup by name finds, so the row is then read by name.
    const std::string prefixed =
        "p.id AS \"p.id\", p.location_id AS \"p.location_id\", p.name AS \"p.name\","
        " p.master_selection_strategy AS \"p.master_selection_strategy\", p.master_identifier AS \"p.master_identifier\","
        " p.auth_token AS \"p.auth_token\", p.token_issued_at AS \"p.token_issued_at\", p.is_active AS \"p.is_active\","
        " p.configuration AS \"p.configuration\", p.created_at AS \"p.created_at\", p.updated_at AS \"p.updated_at\","
        " p.deleted_at AS \"p.deleted_at\"";
    const auto joined = executor->runSelect("SELECT 1 AS other, " + prefixed + " FROM device_topologies AS p", {});
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(joined, 0), "p"), topology());
    const auto shadowed =
        executor->runSelect("SELECT 'Side' AS \"p.name\", " + prefixed + " FROM device_topologies AS p", {});
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(shadowed, 0), "p").name, "Side");

    // The rows of the full select, read once by position, then given the reordered list.
    auto swapped = all;
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(swapped, 0)), topology());
    swapped.columns = reordered.columns;
    swapped.values = reordered.values;
    EXPECT_EQ(DeviceTopologiesTable::map(RowView(swapped, 0)), topology());
}

TEST_F(TableTest, JsonTextAndColumnForms) {
    SyncOutboxData row;
    row.id = "a";
    row.targetTable = "orders";
    row.rowId = "r";
    row.operation = "delete";
    row.payload = R"({"id":"r"})";
    row.deviceId = 3;
    row.actedAt = -1'500;  // microseconds: JSON millis round towards minus infinity
    row.attempts = 2;
    row.createdAt = 1'700'000'000'123'456;
    EXPECT_EQ(row.toJson().dump(),
              R"({"id":"a","targetTable":"orders","rowId":"r","operation":"delete","payload":"{\"id\":\"r\"}",)"
              R"("actorType":null,"actorId":null,"deviceId":3,"actedAt":-2,"attempts":2,"createdAt":1700000000123,)"
              R"("lockedUntil":null})");
    EXPECT_EQ(row.toString(),
              R"(SyncOutboxData(id: a, targetTable: orders, rowId: r, operation: delete, payload: {"id":"r"}, )"
              R"(actorType: null, actorId: null, deviceId: 3, actedAt: -1500, attempts: 2, )"
              R"(createdAt: 1700000000123456, lockedUntil: null))");
    EXPECT_EQ(row.toColumns(true).size(), 9u);
    EXPECT_EQ(row.toColumns(false).size(), 12u);
    auto copy = row;
    EXPECT_EQ(copy, row);
    copy.lockedUntil = "x";
    EXPECT_NE(copy, row);
}

TEST_F(TableTest, CompositeKeysAndAutoIncrement) {
    const auto id = insert(*executor, ConfigNamespacesCompanion::insert("pos"));
    EXPECT_EQ(id, 1);
    insert(*executor, ConfigItemsCompanion::insert(id, "k", "1"));
    insert(*executor, ConfigItemsCompanion::insert(id, "k2", "2"));
    EXPECT_THROW(insert(*executor, ConfigItemsCompanion::insert(id, "k", "3")), SqliteException);
    auto items = select<ConfigItemsTable>(*executor, "namespace_id = ?", {id}, "key");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_GT(items[0].createdAt, 1'600'000'000'000'000);  // client default: now
    EXPECT_EQ(select<ConfigNamespacesTable>(*executor).at(0).name, "pos");
}

}  // namespace
}  // namespace brelo::db
