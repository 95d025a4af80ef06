#include "app/database/outbox_interceptor.h"

#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/generated/tables_core.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/synchronised_tables.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using brelo::testing::wait;

// Sits below the capture and records the statements that reach the connection.
class StatementRecorder final : public Interceptor {
public:
    Rows runSelect(Executor& next, const std::string& sql, const SqlArgs& args) override {
        statements.push_back(sql);
        return next.runSelect(sql, args);
    }
    std::int64_t runInsert(Executor& next, const std::string& sql, const SqlArgs& args) override {
        statements.push_back(sql);
        if (failOutboxInserts && sql.find("INSERT INTO \"sync_outbox\"") == 0) {
            throw SqliteException(13, "disk full (injected)");
        }
        return next.runInsert(sql, args);
    }
    std::int64_t runUpdate(Executor& next, const std::string& sql, const SqlArgs& args) override {
        statements.push_back(sql);
        return next.runUpdate(sql, args);
    }
    std::int64_t runDelete(Executor& next, const std::string& sql, const SqlArgs& args) override {
        statements.push_back(sql);
        return next.runDelete(sql, args);
    }
    void commitTransaction(TransactionExecutor& next) override {
        statements.push_back("COMMIT");
        next.commit();
    }

    std::size_t count(std::string_view prefix) const {
        return static_cast<std::size_t>(std::count_if(statements.begin(), statements.end(), [&](const std::string& s) {
            return s.rfind(prefix, 0) == 0;
        }));
    }

    std::vector<std::string> statements;
    bool failOutboxInserts = false;
};

struct Expected {
    std::string operation;
    std::string rowId;
    std::string payload;  // exact JSON text; empty: not compared
};

class OutboxTest : public ::testing::Test {
protected:
    OutboxTest() {
        outbox = std::make_shared<OutboxInterceptor>([this] { return actor; }, [this] { return deviceId; }, reports,
                                                     &clock);
        outbox->setChangeCallback([this] { ++callbacks; });
        auto options = appDatabaseOptions(dir.stdPath("app.db"));
        options.interceptors = {recorder, outbox};
        db = std::make_unique<Database>(std::move(options));
        // Seed rows as pulled changes: never captured.
        auto task = db->write(
            [](Executor& ex) {
                ex.runInsert("INSERT INTO menu_taxons (id, menu_id, priority) VALUES (?, ?, ?)", {"t1", "m1", 1});
                ex.runInsert("INSERT INTO menu_taxons (id, menu_id, priority) VALUES (?, ?, ?)", {"t2", "m1", 2});
                ex.runInsert("INSERT INTO menu_taxons (id, menu_id, priority) VALUES (?, ?, ?)", {"t3", "m1", 3});
                ex.runInsert("INSERT INTO menu_taxons (id, menu_id, priority) VALUES (?, ?, ?)", {"t4", "m2", 4});
            },
            OutboxInterceptor::applyingDelta());
        wait(std::move(task));
        recorder->statements.clear();
    }

    std::vector<SyncOutboxData> outboxRows() {
        return wait(db->read([](Executor& ex) { return select<SyncOutboxTable>(ex, {}, {}, "acted_at, rowid"); }));
    }
    static std::vector<Expected> summary(const std::vector<SyncOutboxData>& rows, bool withPayload = true) {
        std::vector<Expected> out;
        for (const auto& row : rows) out.push_back({row.operation, row.rowId, withPayload ? row.payload : ""});
        return out;
    }

    brelo::testing::TempDir dir;
    brelo::testing::FakeClock clock;
    std::shared_ptr<MemoryErrorReportSink> reports = std::make_shared<MemoryErrorReportSink>();
    std::shared_ptr<StatementRecorder> recorder = std::make_shared<StatementRecorder>();
    std::shared_ptr<OutboxInterceptor> outbox;
    std::optional<OutboxActor> actor = OutboxActor{"staff-1", "user"};
    std::optional<std::int64_t> deviceId = 42;
    int callbacks = 0;
    std::unique_ptr<Database> db;
};

bool operator==(const Expected& a, const Expected& b) {
    return a.operation == b.operation && a.rowId == b.rowId && (a.payload.empty() || b.payload.empty() || a.payload == b.payload);
}
void PrintTo(const Expected& e, std::ostream* os) { *os << e.operation << " " << e.rowId << " " << e.payload; }

// ---- statements read as text ---------------------------------------------------------------

enum class Op { Select, Insert, Update, Delete, Custom };

struct TextCase {
    const char* name;
    Op op;
    std::string sql;
    SqlArgs args;
    std::vector<Expected> expected;
    std::size_t breadcrumbs = 0;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class OutboxTextTest : public OutboxTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(OutboxTextTest, CapturesTheWrittenRows) {
    const TextCase& c = GetParam();
    auto task = db->write(
        [](Executor& ex, const TextCase* tc) {
            switch (tc->op) {
            case Op::Select: ex.runSelect(tc->sql, tc->args); break;
            case Op::Insert: ex.runInsert(tc->sql, tc->args); break;
            case Op::Update: ex.runUpdate(tc->sql, tc->args); break;
            case Op::Delete: ex.runDelete(tc->sql, tc->args); break;
            case Op::Custom: ex.runCustom(tc->sql, tc->args); break;
            }
        },
        &c);
    wait(std::move(task));
    const auto rows = outboxRows();
    EXPECT_EQ(summary(rows), c.expected);
    EXPECT_EQ(reports->breadcrumbs.size(), c.breadcrumbs);
    EXPECT_TRUE(reports->reports.empty());
    for (const auto& row : rows) {
        EXPECT_EQ(row.attempts, 0);
        EXPECT_EQ(row.targetTable, c.sql.find("sequences") != std::string::npos ? "sequences"
                                   : c.sql.find("menu_taxons") != std::string::npos ? "menu_taxons"
                                                                                     : "menus");
    }
    EXPECT_EQ(callbacks, c.expected.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, OutboxTextTest,
    ::testing::Values(
        TextCase{"insert", Op::Insert, R"(INSERT INTO "menus" ("id", "name", "location_id") VALUES (?, ?, ?))",
                 {"m9", "Lunch", std::int64_t{3}},
                 {{"insert", "m9", R"({"id":"m9","name":"Lunch","location_id":3})"}}},
        TextCase{"insert_or_replace", Op::Insert, "insert or replace into menus (name, id) values (?, ?)",
                 {"Dinner", "m8"},
                 {{"insert", "m8", R"({"name":"Dinner","id":"m8"})"}}},
        TextCase{"insert_without_id_column", Op::Insert, R"(INSERT INTO "sequences" ("token", "prefix") VALUES (?, ?))",
                 {"tok", "INV"},
                 {{"insert", "tok", R"({"token":"tok","prefix":"INV"})"}}},
        TextCase{"insert_without_arguments", Op::Insert, R"(INSERT INTO "sequences" DEFAULT VALUES)", {}, {}},
        TextCase{"insert_with_constant_reads_the_row", Op::Insert,
                 R"(INSERT INTO "menus" ("id", "name", "status") VALUES (?, ?, 'active'))",
                 {"m7", "Brunch"},
                 {{"insert", "m7",
                   R"({"id":"m7","name":"Brunch","status":"active","location_id":null,"created_at":null,"updated_at":null,"deleted_at":null})"}}},
        TextCase{"update_where_without_id_resolves_three_rows", Op::Update,
                 R"(UPDATE "menu_taxons" SET "priority" = ? WHERE "menu_id" = ?)",
                 {std::int64_t{9}, "m1"},
                 {{"update", "t1", ""}, {"update", "t2", ""}, {"update", "t3", ""}}},
        TextCase{"update_matching_nothing", Op::Update, R"(UPDATE "menus" SET "name" = ? WHERE "id" = ?)",
                 {"x", "absent"},
                 {{"update", "absent", "{}"}}},
        TextCase{"update_setting_id_takes_the_first_id_test", Op::Update,
                 R"(UPDATE "menu_taxons" SET "id" = ?, "priority" = ? WHERE "menu_id" = ? AND "priority" = ?)",
                 {"t9", std::int64_t{5}, "m2", std::int64_t{4}},
                 {{"update", "t9",
                   R"({"id":"t9","taxon_id":null,"menu_id":"m2","priority":5,"active":null,"created_at":null,"updated_at":null,"deleted_at":null})"}}},
        TextCase{"update_of_every_row_leaves_a_breadcrumb", Op::Update, R"(UPDATE "menu_taxons" SET "priority" = 0)", {},
                 {}, 1},
        TextCase{"update_of_no_row_leaves_nothing", Op::Update, R"(UPDATE "menus" SET "name" = 'x')", {}, {}, 0},
        TextCase{"delete_by_id_of_an_absent_row", Op::Delete, R"(DELETE FROM "menus" WHERE "id" = ?)", {"gone"},
                 {{"delete", "gone", R"({"id":"gone"})"}}},
        TextCase{"delete_by_id_list", Op::Delete, R"(DELETE FROM "menu_taxons" WHERE "id" IN (?, ?))", {"t1", "t4"},
                 {{"delete", "t1", R"({"id":"t1"})"}, {"delete", "t4", R"({"id":"t4"})"}}},
        TextCase{"delete_resolved_by_where", Op::Delete, R"(DELETE FROM "menu_taxons" WHERE "menu_id" = ?)", {"m2"},
                 {{"delete", "t4", R"({"id":"t4"})"}}},
        TextCase{"insert_returning", Op::Select, R"(INSERT INTO "menus" ("id", "name") VALUES (?, ?) RETURNING *)",
                 {"m6", "Tea"},
                 {{"insert", "m6", R"({"id":"m6","name":"Tea"})"}}},
        TextCase{"insert_returning_in_lower_case", Op::Select,
                 R"(insert into "menus" ("id", "name") values (?, ?) returning *)", {"m5", "Cake"},
                 {{"insert", "m5", R"({"id":"m5","name":"Cake"})"}}},
        TextCase{"update_returning_in_mixed_case", Op::Select,
                 R"(Update "menu_taxons" Set "active" = 0 Where "menu_id" = ? Returning "id")", {"m2"},
                 {{"update", "t4", ""}}},
        TextCase{"update_returning_takes_returned_ids", Op::Select,
                 R"(UPDATE "menu_taxons" SET "active" = 1 WHERE "menu_id" = ? RETURNING "id")", {"m2"},
                 {{"update", "t4", ""}}},
        TextCase{"delete_returning_is_not_captured", Op::Select, R"(DELETE FROM "menu_taxons" WHERE "id" = ? RETURNING *)",
                 {"t1"}, {}},
        TextCase{"write_to_sync_meta", Op::Insert, R"(INSERT INTO "sync_meta" ("key", "value") VALUES (?, ?))", {"k", "v"},
                 {}},
        TextCase{"write_to_config_items_is_not_synchronised", Op::Delete, R"(DELETE FROM "config_items" WHERE "key" = ?)",
                 {"c"}, {}},
        TextCase{"custom_statement", Op::Custom, R"(DELETE FROM "menu_taxons")", {}, {}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The payload of a written row is the JSON the JSON library writes for its columns in order:
// escapes, text beyond ASCII, large and negative numbers alike; text that is not UTF-8 gives
// the empty payload the library's refusal leads to.
TEST_F(OutboxTest, APayloadIsTheRowAsTheJsonLibraryWritesIt) {
    wait(db->write([](Executor& ex) {
        ex.runInsert(R"(INSERT INTO "menus" ("id", "name") VALUES (?, ?))", {"mj", "start"});
    }));
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"Lunch", 3},
        {"Say \"hi\" \\ back", -9'007'199'254'740'993},
        {"tab\tline\nbell\x01 end\x7f", 0},
        {"Caf\xc3\xa9 \xe2\x98\x95 \xf0\x9f\x8d\x94", std::numeric_limits<std::int64_t>::min()},
        {"bad \xff byte", 1},
    };
    for (const auto& [name, location] : cases) {
        SCOPED_TRACE(name);
        const auto before = outboxRows().size();
        wait(db->write(
            [](Executor& ex, const std::string& newName, std::int64_t newLocation) {
                ex.runUpdate(R"(UPDATE "menus" SET "name" = ?, "location_id" = ? WHERE "id" = ?)",
                             {newName, newLocation, "mj"});
            },
            name, location));
        const auto rows = outboxRows();
        ASSERT_EQ(rows.size(), before + 1);
        // What the library writes for the stored row, columns in order.
        const std::string expected = wait(db->read([](Executor& ex) {
            const Rows stored = ex.runSelect(R"(SELECT * FROM "menus" WHERE "id" = 'mj')", {});
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            for (std::size_t i = 0; i < stored.columns->size(); ++i) {
                const SqlValue& value = stored.values[0][i];
                nlohmann::ordered_json& slot = object[(*stored.columns)[i]];
                if (const auto* integer = std::get_if<std::int64_t>(&value)) slot = *integer;
                else if (const auto* text = std::get_if<std::string>(&value)) slot = *text;
                else slot = nullptr;
            }
            try {
                return object.dump();
            } catch (const nlohmann::json::exception&) {
                return std::string("{}");
            }
        }));
        EXPECT_EQ(rows.back().payload, expected);
    }
}

TEST_F(OutboxTest, AnUpdateResolvedBeforeItShowsTheRowsAfterIt) {
    auto task = db->write([](Executor& ex) {
        ex.runUpdate(R"(UPDATE "menu_taxons" SET "priority" = ? WHERE "menu_id" = ?)", {std::int64_t{9}, "m1"});
    });
    wait(std::move(task));
    for (const auto& row : outboxRows()) {
        EXPECT_EQ(nlohmann::json::parse(row.payload).at("priority"), 9) << row.payload;
    }
}

TEST_F(OutboxTest, ABatchIsCapturedInExecutionOrder) {
    auto task = db->write([](Executor& ex) {
        Batch batch;
        batch.statements = {R"(INSERT INTO "menus" ("id", "name") VALUES (?, ?))", R"(DELETE FROM "menu_taxons" WHERE "id" = ?)"};
        batch.arguments = {{0, {"a", "A"}}, {1, {"t2"}}, {0, {"b", "B"}}};
        ex.runBatched(batch);
    });
    wait(std::move(task));
    EXPECT_THAT(summary(outboxRows(), false),
                ElementsAre(Expected{"insert", "a", ""}, Expected{"delete", "t2", ""}, Expected{"insert", "b", ""}));
}

TEST_F(OutboxTest, AppliedDeltasAreNotCaptured) {
    auto task = db->write(
        [](Executor& ex) {
            ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"d1"});
            ex.runDelete(R"(DELETE FROM "menu_taxons" WHERE "id" = ?)", {"t1"});
        },
        OutboxInterceptor::applyingDelta());
    wait(std::move(task));
    EXPECT_TRUE(outboxRows().empty());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(OutboxTest, AWriteOutsideATransactionSharesASavepointWithItsOutboxRow) {
    auto task = db->write([](Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"s1"}); });
    wait(std::move(task));
    EXPECT_THAT(recorder->statements,
                ElementsAre(R"(INSERT INTO "menus" ("id") VALUES (?))", HasSubstr("INSERT INTO \"sync_outbox\""), "COMMIT"));
}

TEST_F(OutboxTest, ActorAndDeviceComeFromTheResolversOrTheSyncContext) {
    clock.setNow(1'700'000'000'000'000);
    auto local = db->write([](Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"l1"}); });
    wait(std::move(local));
    WriteContext satellite{.actorType = "user", .actorId = "sat-user", .deviceId = 7};
    auto remote = db->write(
        [](Executor& ex) {
            ex.runInsert(R"(INSERT INTO "menus" ("id", "updated_at") VALUES (?, ?))", {"r1", std::int64_t{1'600'000'000'000'000}});
            ex.runInsert(R"(INSERT INTO "menus" ("id", "name") VALUES (?, ?))", {"r2", "no time"});
            ex.runInsert(R"(INSERT INTO "sequences" ("id", "updated_at") VALUES (?, ?))", {"r3", "2024-05-01T10:00:00.250+02:00"});
        },
        satellite);
    wait(std::move(remote));
    actor.reset();
    deviceId.reset();
    auto anonymous = db->write([](Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"n1"}); });
    wait(std::move(anonymous));

    auto rows = wait(db->read([](Executor& ex) { return select<SyncOutboxTable>(ex, {}, {}, "rowid"); }));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].actorType, "user");
    EXPECT_EQ(rows[0].actorId, "staff-1");
    EXPECT_EQ(rows[0].deviceId, 42);
    EXPECT_EQ(rows[0].actedAt, 1'700'000'000'000'000);
    EXPECT_EQ(rows[0].createdAt, 1'700'000'000'000'000);
    EXPECT_EQ(rows[1].actorId, "sat-user");
    EXPECT_EQ(rows[1].deviceId, 7);
    EXPECT_EQ(rows[1].actedAt, 1'600'000'000'000'000);
    EXPECT_EQ(rows[1].createdAt, 1'700'000'000'000'000);
    EXPECT_EQ(rows[2].actedAt, 1'700'000'000'000'000);
    EXPECT_EQ(rows[3].actedAt, 1'714'550'400'250'000);
    EXPECT_EQ(rows[4].actorType, std::nullopt);
    EXPECT_EQ(rows[4].actorId, std::nullopt);
    EXPECT_EQ(rows[4].deviceId, std::nullopt);
}

// ---- transactions --------------------------------------------------------------------------

TEST_F(OutboxTest, ATransactionWritesItsRowsOnceJustBeforeItsCommit) {
    auto task = db->transaction({}, [](Executor& tx) {
        tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"a"});
        tx.runUpdate(R"(UPDATE "menu_taxons" SET "priority" = ? WHERE "id" = ?)", {std::int64_t{1}, "t1"});
        tx.runDelete(R"(DELETE FROM "menu_taxons" WHERE "id" = ?)", {"t2"});
        return readInteger(tx.runSelect("SELECT COUNT(*) FROM sync_outbox", {}).values.at(0).at(0));
    });
    EXPECT_EQ(wait(std::move(task)), 0) << "nothing is written before the commit";
    const auto statements = recorder->statements;
    EXPECT_THAT(summary(outboxRows(), false),
                ElementsAre(Expected{"insert", "a", ""}, Expected{"update", "t1", ""}, Expected{"delete", "t2", ""}));
    EXPECT_EQ(recorder->count("INSERT INTO \"sync_outbox\""), 1u);
    ASSERT_GE(statements.size(), 2u);
    EXPECT_EQ(statements.back(), "COMMIT");
    EXPECT_THAT(statements[statements.size() - 2], HasSubstr("INSERT INTO \"sync_outbox\""));
    EXPECT_EQ(callbacks, 1);
}

TEST_F(OutboxTest, ARolledBackTransactionLeavesNone) {
    auto task = db->transaction({}, [](Executor& tx) {
        tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"a"});
        throw std::runtime_error("changed my mind");
    });
    EXPECT_THROW(wait(std::move(task)), std::runtime_error);
    EXPECT_TRUE(outboxRows().empty());
    EXPECT_EQ(recorder->count("INSERT INTO \"sync_outbox\""), 0u);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(OutboxTest, ANestedRollbackDropsOnlyItsOwnRows) {
    auto task = db->transaction({}, [](Executor& tx) {
        tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"outer-1"});
        try {
            transaction(tx, [](Executor& inner) {
                inner.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"inner-rolled-back"});
                throw std::runtime_error("inner fails");
            });
        } catch (const std::runtime_error&) {
        }
        transaction(tx, [](Executor& inner) { inner.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"inner-kept"}); });
        tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"outer-2"});
    });
    wait(std::move(task));
    EXPECT_THAT(summary(outboxRows(), false),
                ElementsAre(Expected{"insert", "outer-1", ""}, Expected{"insert", "inner-kept", ""},
                            Expected{"insert", "outer-2", ""}));
    EXPECT_EQ(recorder->count("INSERT INTO \"sync_outbox\""), 1u);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(OutboxTest, AFailingFlushRollsTheTransactionBackAndFailsIt) {
    recorder->failOutboxInserts = true;
    auto task = db->transaction({}, [](Executor& tx) { tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"a"}); });
    EXPECT_THROW(wait(std::move(task)), SqliteException);
    auto outside = db->write([](Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"b"}); });
    EXPECT_THROW(wait(std::move(outside)), SqliteException);
    recorder->failOutboxInserts = false;

    const auto menus = wait(db->read([](Executor& ex) { return select<MenusTable>(ex); }));
    EXPECT_TRUE(menus.empty()) << "neither change is stored without its outbox row";
    EXPECT_TRUE(outboxRows().empty());
    ASSERT_EQ(reports->reports.size(), 2u);
    EXPECT_THAT(reports->reports[0].tags, ::testing::Contains(std::pair<std::string, std::string>("flush_row_count", "1")));
    EXPECT_EQ(reports->reports[0].contexts["outbox_flush"]["rows"][0]["row_id"], "a");
    EXPECT_EQ(callbacks, 0);
}

TEST_F(OutboxTest, ALargeFlushIsWrittenInChunks) {
    const std::size_t rows = OutboxInterceptor::flushChunkRows + 5;
    auto task = db->transaction(
        {},
        [](Executor& tx, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"m" + std::to_string(i)});
            }
        },
        rows);
    wait(std::move(task));
    EXPECT_EQ(outboxRows().size(), rows);
    EXPECT_EQ(recorder->count("INSERT INTO \"sync_outbox\""), 2u);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(OutboxTest, OutboxWatchersFollowCapturedWrites) {
    std::vector<std::int64_t> counts;
    auto handle = db->watch<std::int64_t>(
        {"sync_outbox"}, [](Executor& ex) { return readInteger(ex.runSelect("SELECT COUNT(*) FROM sync_outbox", {}).values.at(0).at(0)); },
        [&](const std::int64_t& n) { counts.push_back(n); });
    auto task = db->write([](Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"w"}); });
    wait(std::move(task));
    auto settle = db->read([](Executor&) { return 0; });
    wait(std::move(settle));
    auto settle2 = db->read([](Executor&) { return 0; });
    wait(std::move(settle2));
    EXPECT_THAT(counts, ElementsAre(0, 1));
}

// ---- typed writes --------------------------------------------------------------------------

const std::string typedId = "01htypedmenu00000000000000";
const std::string conflictId = "01hconflict000000000000000";

TEST_F(OutboxTest, TypedWritesHandOverTheirValuesWithoutExtraReads) {
    auto inserted = db->write([](Executor& ex) {
        insert(ex, MenusCompanion::insert(typedId, std::optional<std::string>("Menu"), {}, std::optional<std::int64_t>(5)));
    });
    wait(std::move(inserted));
    EXPECT_EQ(recorder->count("SELECT"), 0u) << "the payload comes from the typed values";

    auto updated = db->write([](Executor& ex) {
        MenusCompanion change;
        change.name = std::optional<std::string>("Renamed");
        update(ex, change, "\"id\" = ?", {typedId});
        MenuTaxonsCompanion priority;
        priority.priority = std::optional<std::int64_t>(0);
        update(ex, priority, "\"menu_id\" = ?", {"m1"});
        remove<MenuTaxonsTable>(ex, "\"id\" = ?", {"t4"});
    });
    wait(std::move(updated));
    const auto rows = outboxRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].operation, "insert");
    EXPECT_EQ(rows[0].rowId, typedId);
    EXPECT_EQ(rows[0].payload, R"({"id":"01htypedmenu00000000000000","name":"Menu","location_id":5})");
    EXPECT_EQ(rows[1].operation, "update");
    EXPECT_EQ(nlohmann::json::parse(rows[1].payload).at("name"), "Renamed");
    EXPECT_THAT(summary({rows.begin() + 2, rows.end()}, false),
                ElementsAre(Expected{"update", "t1", ""}, Expected{"update", "t2", ""}, Expected{"update", "t3", ""},
                            Expected{"delete", "t4", R"({"id":"t4"})"}));
}

TEST_F(OutboxTest, TypedConflictsCaptureTheStoredRowOrNothing) {
    auto task = db->write([](Executor& ex) {
        insert(ex, MenusCompanion::insert(conflictId, std::optional<std::string>("First")));
        // Ignored: nothing stored, nothing captured.
        insert(ex, MenusCompanion::insert(conflictId, std::optional<std::string>("Ignored")), InsertMode::InsertOrIgnore);
        // An upsert that updates: the stored row, with the columns it kept.
        MenusCompanion upserted = MenusCompanion::insert(conflictId);
        upserted.locationId = std::optional<std::int64_t>(8);
        upsert(ex, upserted);
    });
    wait(std::move(task));
    const auto rows = outboxRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].operation, "insert");
    EXPECT_EQ(nlohmann::json::parse(rows[1].payload).at("name"), "First");
    EXPECT_EQ(nlohmann::json::parse(rows[1].payload).at("location_id"), 8);
}

TEST(SynchronisedTables, HoldsTheFixedSet) {
    EXPECT_EQ(synchronisedTableList().size(), 126u);
    EXPECT_TRUE(isSynchronisedTable("orders"));
    EXPECT_TRUE(isSynchronisedTable("targets"));
    EXPECT_FALSE(isSynchronisedTable("Orders"));
    EXPECT_FALSE(isSynchronisedTable("sync_outbox"));
    EXPECT_FALSE(isSynchronisedTable("local_slave_orders"));
}

}  // namespace
}  // namespace brelo::db
