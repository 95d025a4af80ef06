#include "app/database/daos/sync/local_queue_dao.h"
#include "app/database/daos/sync/sync_failed_deltas_dao.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/daos/sync/sync_outbox_dao.h"
#include "app/database/daos/sync/sync_outbox_quarantine_dao.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_users.h"
#include "app/database/outbox_interceptor.h"
#include "app/database/table.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/run_in_job.h"
#include "testing/test_database.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using brelo::testing::wait;

using SyncIds = std::vector<std::string>;
using OutboxRowsByTable = std::map<std::string, SyncIds>;
using QueueList = std::vector<JobTypeEnum>;

class SyncDaoTest : public ::testing::Test {
protected:
    // Runs `fn` as a write job and waits for it (see brelo::testing::runInJob).
    template <typename F>
    auto run(F fn, const WriteContext& context = {}) {
        return brelo::testing::runInJob(*db, fn, context);
    }
    // Lets queued watch runs deliver.
    void settle() {
        for (int i = 0; i < 3; ++i) wait(db->read([](Executor&) { return 0; }));
    }

    brelo::testing::FakeClock clock;
    brelo::testing::TestDatabase testDatabase{{.clock = &clock}};
    const std::shared_ptr<AppDatabase>& db = testDatabase.shared();
};

// ---- sync outbox ---------------------------------------------------------------------------

class SyncOutboxDaoTest : public SyncDaoTest {
protected:
    void insertPermission(const std::string& id) {
        run([id](Executor& ex) { insert(ex, PermissionsCompanion::insert(id)); });
    }
    void renamePermission(const std::string& id, const std::string& name) {
        run([id, name](Executor& ex) {
            PermissionsCompanion change;
            change.name = std::optional<std::string>(name);
            update(ex, change, R"("id" = ?)", {id});
        });
    }
    std::vector<std::string> ids(const std::vector<SyncOutboxData>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row.rowId);
        return out;
    }
};

TEST_F(SyncOutboxDaoTest, CountsPendingRowsPerChangedRow) {
    EXPECT_EQ(wait(db->read(&SyncOutboxDao::countPendingRows, OutboxRowsByTable{})), 0);
    insertPermission("m1");
    for (int i = 0; i < 3; ++i) renamePermission("m1", std::to_string(i));
    insertPermission("m2");
    EXPECT_EQ(wait(db->read(&SyncOutboxDao::countPending)), 5);
    EXPECT_EQ(wait(db->read(&SyncOutboxDao::countPendingRows, OutboxRowsByTable{{"permissions", {"m1"}}})), 4);
    EXPECT_EQ(wait(db->read(&SyncOutboxDao::countPendingRows,
                            OutboxRowsByTable{{"permissions", {"m1", "m2"}}, {"orders", {"m1"}}})),
              5);
    EXPECT_EQ(wait(db->read(&SyncOutboxDao::countPendingRows, OutboxRowsByTable{{"orders", {"m1"}}})), 0);
}

TEST_F(SyncOutboxDaoTest, BatchesComeOldestFirstThenInInsertionOrder) {
    // The fake clock stands still: every row has the same acted_at.
    for (const char* id : {"c", "a", "b"}) insertPermission(id);
    clock.setNow(clock.nowMicros() - 10);
    insertPermission("older");
    EXPECT_THAT(ids(wait(db->read(&SyncOutboxDao::getNextBatch, 10))), ElementsAre("older", "c", "a", "b"));
    EXPECT_THAT(ids(wait(db->read(&SyncOutboxDao::getNextBatch, 2))), ElementsAre("older", "c"));
}

TEST_F(SyncOutboxDaoTest, EntriesAreLimitedAndFilteredByAttempts) {
    run([](Executor& ex) {
        transaction(ex, [](Executor& tx) {
            for (int i = 0; i < 250; ++i) insert(tx, PermissionsCompanion::insert(fmt::format("m{:03}", i)));
        });
    });
    const auto all = wait(db->read(&SyncOutboxDao::getEntries, std::nullopt));
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all.front().rowId, "m000");
    EXPECT_EQ(all.back().rowId, "m099");

    std::vector<std::string> stuck = {all[5].id, all[7].id, "no-such-id"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(wait(db->write(&SyncOutboxDao::incrementAttempts, stuck)), 2);
    const auto five = wait(db->read(&SyncOutboxDao::getEntries, 5));
    EXPECT_THAT(ids(five), ElementsAre("m005", "m007"));
    EXPECT_THAT(wait(db->read(&SyncOutboxDao::getByIds, SyncIds{all[7].id, "missing"})).size(), 1u);
    EXPECT_EQ(wait(db->write(&SyncOutboxDao::deleteBatch, stuck)), 2);
    EXPECT_EQ(wait(db->read(&SyncOutboxDao::countPending)), 248);
}

TEST_F(SyncOutboxDaoTest, PendingOrderLinesAreThoseOfTheOrderStillStored) {
    run(
        [](Executor& ex) {
            const std::pair<const char*, const char*> lines[] = {{"l1", "o1"}, {"l2", "o1"}, {"l3", "o2"}, {"l4", "o1"}};
            for (auto [id, order] : lines) {
                insert(ex, OrderablesCompanion::insert(id, order));
            }
        },
        OutboxInterceptor::applyingDelta());
    run([](Executor& ex) {
        const auto setSalesChannel = [&ex](const char* id, SalesChannelEnum channel) {
            OrderablesCompanion change;
            change.salesChannel = std::optional<SalesChannelEnum>(channel);
            update(ex, change, R"("id" = ?)", {id});
        };
        setSalesChannel("l1", SalesChannelEnum::pos);
        setSalesChannel("l1", SalesChannelEnum::bolt);
        setSalesChannel("l3", SalesChannelEnum::wolt);
        setSalesChannel("l4", SalesChannelEnum::shopify);
        remove<OrderablesTable>(ex, R"("id" = ?)", {"l4"});
        insert(ex, PermissionsCompanion::insert("l2"));  // another table, same row id
    });
    EXPECT_THAT(wait(db->read(&SyncOutboxDao::pendingOrderLineIds, "o1")), ElementsAre("l1"));
}

TEST_F(SyncOutboxDaoTest, WatchesFollowTheOutbox) {
    std::vector<std::optional<std::int64_t>> oldest;
    std::vector<bool> pending;
    std::vector<std::int64_t> stuck;
    auto a = SyncOutboxDao::watchOldestPendingActedAt(*db, [&](const auto& v) { oldest.push_back(v); });
    auto b = SyncOutboxDao::watchHasPendingForTable(*db, "permissions", [&](const bool& v) { pending.push_back(v); });
    auto c = SyncOutboxDao::watchStuckCount(*db, 1, [&](const std::int64_t& v) { stuck.push_back(v); });
    settle();
    insertPermission("m1");
    settle();
    const auto rows = wait(db->read(&SyncOutboxDao::getNextBatch, 1));
    wait(db->write(&SyncOutboxDao::incrementAttempts, SyncIds{rows[0].id}));
    settle();
    wait(db->write(&SyncOutboxDao::deleteBatch, SyncIds{rows[0].id}));
    settle();
    EXPECT_THAT(oldest, ElementsAre(std::nullopt, clock.nowMicros(), std::nullopt));
    EXPECT_THAT(pending, ElementsAre(false, true, false));
    EXPECT_THAT(stuck, ElementsAre(0, 1, 0));
}

// ---- sync meta -----------------------------------------------------------------------------

class SyncMetaDaoTest : public SyncDaoTest {
protected:
    std::shared_ptr<MemoryErrorReportSink> reports = std::make_shared<MemoryErrorReportSink>();
};

TEST_F(SyncMetaDaoTest, IntegersReadZeroOrNoneWhenAbsentAndReportDamage) {
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getLastChangelogId, std::ref(*reports))), 0);
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getPendingChangelogId, std::ref(*reports))), std::nullopt);
    EXPECT_THAT(reports->reports, IsEmpty());
    wait(db->write(&SyncMetaDao::setValue, "last_changelog_id", "abc"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getLastChangelogId, std::ref(*reports))), 0);
    ASSERT_EQ(reports->reports.size(), 1u);
    EXPECT_EQ(reports->reports[0].message, "Corrupt sync_meta int value");
    EXPECT_EQ(reports->reports[0].contexts["sync_meta"]["value"], "abc");
    wait(db->write(&SyncMetaDao::setPendingChangelogId, 77));
    wait(db->write(&SyncMetaDao::setLastAppliedChangelogId, 12));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getPendingChangelogId, std::ref(*reports))), 77);
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getLastAppliedChangelogId, std::ref(*reports))), 12);
    wait(db->write(&SyncMetaDao::clearPendingChangelogId));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getPendingChangelogId, std::ref(*reports))), std::nullopt);
}

TEST_F(SyncMetaDaoTest, SetValueKeepsOneRowPerKeyAndIsNotCaptured) {
    wait(db->write(&SyncMetaDao::setValue, "k", "1"));
    wait(db->write(&SyncMetaDao::setValue, "k", "2"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "k")), "2");
    EXPECT_EQ(wait(db->read([](Executor& ex) { return ex.runSelect("SELECT * FROM sync_meta", {}).size(); })), 1u);
    EXPECT_EQ(wait(db->read([](Executor& ex) { return SyncOutboxDao::countPending(ex); })), 0);
    wait(db->write(&SyncMetaDao::deleteKey, "k"));
    wait(db->write(&SyncMetaDao::deleteKey, "k"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "k")), std::nullopt);
}

TEST_F(SyncMetaDaoTest, IncompleteTablesAreASortedSet) {
    wait(db->write(&SyncMetaDao::markTableDownloaded, std::ref(*reports), "menus"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "incomplete_tables")), std::nullopt);
    wait(db->write(&SyncMetaDao::markTablesIncomplete, std::ref(*reports), SyncIds{"orders", "menus"}));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "incomplete_tables")), R"(["menus","orders"])");
    wait(db->write(&SyncMetaDao::markTableDownloaded, std::ref(*reports), "menus"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "incomplete_tables")), R"(["orders"])");
    wait(db->write(&SyncMetaDao::markTableDownloaded, std::ref(*reports), "orders"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "incomplete_tables")), "[]");

    wait(db->write(&SyncMetaDao::setValue, "incomplete_tables", "not json"));
    const auto all = wait(db->read(&SyncMetaDao::getIncompleteTables, std::ref(*reports)));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 126u);
    ASSERT_EQ(reports->reports.size(), 1u);
    EXPECT_EQ(reports->reports[0].message, "Corrupt sync_meta incomplete_tables value");
}

TEST_F(SyncMetaDaoTest, PendingBootstrapTablesToleratesDamage) {
    EXPECT_THAT(wait(db->read(&SyncMetaDao::getPendingBootstrapTables)), IsEmpty());
    wait(db->write(&SyncMetaDao::setValue, "pending_bootstrap_tables", R"(["orders","menus"])"));
    EXPECT_THAT(wait(db->read(&SyncMetaDao::getPendingBootstrapTables)), ElementsAre("orders", "menus"));
    wait(db->write(&SyncMetaDao::setValue, "pending_bootstrap_tables", R"({"a":1})"));
    EXPECT_THAT(wait(db->read(&SyncMetaDao::getPendingBootstrapTables)), IsEmpty());
    EXPECT_THAT(reports->reports, IsEmpty());
}

struct DownloadCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;
    bool expected;
};
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class FullyDownloadedTest : public SyncMetaDaoTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(FullyDownloadedTest, Answers) {
    for (const auto& [key, value] : GetParam().stored) wait(db->write(&SyncMetaDao::setValue, key, value));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::isFullyDownloaded, std::ref(*reports))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullyDownloadedTest,
    ::testing::Values(
        DownloadCase{"fresh", {}, false},
        DownloadCase{"bootstrapped", {{"last_changelog_id", "5"}}, true},
        DownloadCase{"bootstrapped_with_empty_incomplete_set", {{"last_changelog_id", "5"}, {"incomplete_tables", "[]"}}, true},
        DownloadCase{"interrupted", {{"last_changelog_id", "5"}, {"pending_changelog_id", "9"}}, false},
        DownloadCase{"running_with_numbering_done",
                     {{"pending_changelog_id", "9"}, {"incomplete_tables", R"(["orders"])"}}, true},
        DownloadCase{"numbering_incomplete",
                     {{"last_changelog_id", "5"}, {"incomplete_tables", R"(["sequence_counters"])"}}, false},
        DownloadCase{"nothing_pulled_yet", {{"incomplete_tables", "[]"}}, false},
        DownloadCase{"numbering_queued_again",
                     {{"last_changelog_id", "5"}, {"pending_bootstrap_tables", R"(["sequences"])"}}, false}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST_F(SyncMetaDaoTest, TimesAreStoredAsUtcText) {
    wait(db->write(&SyncMetaDao::setDeviceLastSyncedAt, 1'714'550'400'250'000));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "device_last_synced_at")), "2024-05-01T08:00:00.250Z");
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getDeviceLastSyncedAt)), 1'714'550'400'250'000);
    wait(db->write(&SyncMetaDao::setServerSyncedAt, 1'714'550'400'250'123));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getValue, "server_synced_at")), "2024-05-01T08:00:00.250123Z");
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getServerSyncedAt)), 1'714'550'400'250'123);
    wait(db->write(&SyncMetaDao::setValue, "server_synced_at", "2024-05-01T10:00:00+02:00"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getServerSyncedAt)), 1'714'550'400'000'000);
    wait(db->write(&SyncMetaDao::setValue, "device_last_synced_at", "yesterday"));
    EXPECT_EQ(wait(db->read(&SyncMetaDao::getDeviceLastSyncedAt)), std::nullopt);
}

// ---- quarantine ----------------------------------------------------------------------------

class QuarantineDaoTest : public SyncDaoTest {
protected:
    SyncOutboxData outboxRow(std::optional<std::int64_t> createdAt = 5) {
        SyncOutboxData row;
        row.id = "ob-1";
        row.targetTable = "orders";
        row.rowId = "o1";
        row.operation = "update";
        row.payload = "{}";
        row.actorType = "user";
        row.actorId = "u1";
        row.deviceId = 3;
        row.actedAt = 4;
        row.attempts = 6;
        row.createdAt = createdAt;
        row.lockedUntil = "never";
        return row;
    }
    std::vector<SyncOutboxQuarantineData> all() {
        return wait(db->read([](Executor& ex) { return SyncOutboxQuarantineDao::listForTarget(ex, std::nullopt); }));
    }
};

TEST_F(QuarantineDaoTest, CopiesTheOutboxRowAndCutsTheBody) {
    wait(db->write(&SyncOutboxQuarantineDao::insertFromOutbox, std::cref(clock), outboxRow(), std::string(4096, 'x'),
                   200));
    wait(db->write(&SyncOutboxQuarantineDao::insertFromOutbox, std::cref(clock), outboxRow(std::nullopt),
                   std::string(4097, 'y'), std::nullopt));
    wait(db->write(&SyncOutboxQuarantineDao::insertFromOutbox, std::cref(clock), outboxRow(), std::nullopt,
                   std::nullopt));
    // 4097 characters of which the last is a two-unit character: cut to 4095 units.
    wait(db->write(&SyncOutboxQuarantineDao::insertFromOutbox, std::cref(clock), outboxRow(),
                   std::string(4095, 'z') + "\xF0\x9F\x98\x80", std::nullopt));
    const auto rows = all();
    ASSERT_EQ(rows.size(), 4u);
    std::set<std::string> ids;
    std::map<char, SyncOutboxQuarantineData> byBody;
    for (const auto& row : rows) {
        ids.insert(row.id);
        EXPECT_EQ(row.sourceOutboxId, "ob-1");
        EXPECT_EQ(row.quarantinedAt, clock.nowMicros());
        EXPECT_EQ(row.attempts, 6);
        EXPECT_EQ(row.deviceId, 3);
        byBody[row.lastErrorBody ? row.lastErrorBody->front() : '-'] = row;
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(byBody['x'].lastErrorBody->size(), 4096u);
    EXPECT_EQ(byBody['x'].lastErrorStatusCode, 200);
    EXPECT_EQ(byBody['y'].lastErrorBody->size(), 4096u);
    EXPECT_EQ(byBody['y'].createdAt, std::nullopt);
    EXPECT_EQ(byBody['z'].lastErrorBody->size(), 4095u);
    EXPECT_EQ(byBody['-'].lastErrorStatusCode, std::nullopt);
    EXPECT_EQ(byBody['-'].createdAt, 5);
}

TEST_F(QuarantineDaoTest, WatchesListByTargetAndLookUpsAnswerNone) {
    std::vector<std::size_t> forOrders, forNothing;
    auto a = SyncOutboxQuarantineDao::watchForTarget(*db, "orders",
                                                     [&](const auto& rows) { forOrders.push_back(rows.size()); });
    auto b = SyncOutboxQuarantineDao::watchForTarget(*db, "no_such_table",
                                                     [&](const auto& rows) { forNothing.push_back(rows.size()); });
    settle();
    wait(db->write(&SyncOutboxQuarantineDao::insertFromOutbox, std::cref(clock), outboxRow(), std::nullopt,
                   std::nullopt));
    settle();
    EXPECT_THAT(forOrders, ElementsAre(0u, 1u));
    EXPECT_THAT(forNothing, ElementsAre(0u));
    EXPECT_EQ(wait(db->read(&SyncOutboxQuarantineDao::getById, "absent")), std::nullopt);
    EXPECT_EQ(wait(db->write(&SyncOutboxQuarantineDao::deleteById, "absent")), 0);
    EXPECT_EQ(wait(db->write(&SyncOutboxQuarantineDao::deleteById, all().at(0).id)), 1);
}

// ---- failed deltas -------------------------------------------------------------------------

class FailedDeltasDaoTest : public SyncDaoTest {
protected:
    FailedChangelogEntry entry(std::int64_t id, std::optional<nlohmann::ordered_json> payload = std::nullopt) {
        return {id, "orders", "o" + std::to_string(id), "update", std::move(payload)};
    }
    std::vector<SyncFailedDelta> all() {
        return wait(db->read([](Executor& ex) { return SyncFailedDeltasDao::listAll(ex); }));
    }
};

TEST_F(FailedDeltasDaoTest, OneRecordPerChangelogIdKeepsItsRetryHistory) {
    wait(db->write(&SyncFailedDeltasDao::upsertFromEntry, std::cref(clock), entry(1), std::string(2049, 'e'), "pull"));
    auto first = all().at(0);
    EXPECT_EQ(first.error.size(), 2048u);
    EXPECT_EQ(first.payload, std::nullopt);
    clock.advance(std::chrono::seconds(1));
    wait(db->write(&SyncFailedDeltasDao::markRetryAttempt, std::cref(clock), first.id));
    wait(db->write(&SyncFailedDeltasDao::markRetryAttempt, std::cref(clock), "absent"));
    clock.advance(std::chrono::seconds(1));
    wait(db->write(&SyncFailedDeltasDao::upsertFromEntry, std::cref(clock), entry(1, nlohmann::ordered_json{{"a", 1}}),
                   "again", "sse"));
    auto second = all();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].id, first.id);
    EXPECT_EQ(second[0].error, "again");
    EXPECT_EQ(second[0].source, "sse");
    EXPECT_EQ(second[0].payload, R"({"a":1})");
    EXPECT_EQ(second[0].failedAt, clock.nowMicros());
    EXPECT_EQ(second[0].retryCount, 1);
    EXPECT_EQ(second[0].lastRetryAt, clock.nowMicros() - 1'000'000);
    wait(db->write(&SyncFailedDeltasDao::upsertFromEntry, std::cref(clock), entry(1), std::string(2048, 'f'), "pull"));
    EXPECT_EQ(all().at(0).payload, std::nullopt);
    EXPECT_EQ(all().at(0).error.size(), 2048u);
    EXPECT_EQ(wait(db->read(&SyncFailedDeltasDao::getById, "absent")), std::nullopt);
    EXPECT_EQ(wait(db->write(&SyncFailedDeltasDao::deleteById, "absent")), 0);
    EXPECT_EQ(wait(db->write(&SyncFailedDeltasDao::deleteById, first.id)), 1);
}

TEST_F(FailedDeltasDaoTest, KeepsTheLatest500) {
    for (std::int64_t i = 1; i <= 501; ++i) {
        clock.advance(std::chrono::microseconds(1));
        wait(db->write(&SyncFailedDeltasDao::upsertFromEntry, std::cref(clock), entry(i), "boom", "pull"));
    }
    const auto rows = all();
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front().changelogId, 501);
    EXPECT_EQ(rows.back().changelogId, 2);
}

// ---- local job queue -----------------------------------------------------------------------

class LocalQueueDaoTest : public SyncDaoTest {
protected:
    QueueDto job(const std::string& id, JobTypeEnum queue = JobTypeEnum::print,
                 std::optional<std::string> key = std::nullopt, bool block = false) {
        QueueDto dto;
        dto.id = id;
        dto.queue = queue;
        dto.payload = R"({"type":"t","data":{}})";
        dto.deduplicationKey = std::move(key);
        dto.shouldBlock = block;
        return dto;
    }
    std::vector<std::string> ids(const LocalQueueDao::Rows& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row.id);
        return out;
    }
};

TEST_F(LocalQueueDaoTest, DeduplicatesOpenJobsAcrossQueues) {
    const auto stored =
        wait(db->write(&LocalQueueDao::insertIfNotExists, std::cref(clock), job("a", JobTypeEnum::print, "k")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->createdAt, clock.nowMicros());
    EXPECT_EQ(stored->updatedAt, clock.nowMicros());
    EXPECT_FALSE(stored->mayHavePrinted);
    EXPECT_EQ(wait(db->write(&LocalQueueDao::insertIfNotExists, std::cref(clock), job("b", JobTypeEnum::print, "k"))),
              std::nullopt);
    EXPECT_EQ(wait(db->write(&LocalQueueDao::insertIfNotExists, std::cref(clock), job("c", JobTypeEnum::sync, "k"))),
              std::nullopt);
    wait(db->write(&LocalQueueDao::markCompleted, std::cref(clock), "a"));
    EXPECT_TRUE(wait(db->write(&LocalQueueDao::insertIfNotExists, std::cref(clock), job("d", JobTypeEnum::sync, "k"))));
    EXPECT_TRUE(wait(db->write(&LocalQueueDao::insertIfNotExists, std::cref(clock), job("e"))));
    EXPECT_TRUE(wait(db->write(&LocalQueueDao::insertIfNotExists, std::cref(clock), job("f"))));
    EXPECT_EQ(wait(db->read([](Executor& ex) { return SyncOutboxDao::countPending(ex); })), 0) << "never synchronised";
}

TEST_F(LocalQueueDaoTest, ReserveIsACompareAndSet) {
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("a")));
    clock.advance(std::chrono::seconds(1));
    EXPECT_THAT(wait(db->write(&LocalQueueDao::reserve, std::cref(clock), "a", 1)), IsEmpty()) << "wrong attempt count";
    const auto claimed = wait(db->write(&LocalQueueDao::reserve, std::cref(clock), "a", 0));
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].reservedAt, clock.nowMicros());
    clock.advance(std::chrono::seconds(1));
    EXPECT_THAT(wait(db->write(&LocalQueueDao::reserve, std::cref(clock), "a", std::nullopt)), IsEmpty())
        << "already claimed";
    const auto row = wait(db->read(&LocalQueueDao::getPendingJobByDeduplicationKey, "none"));
    EXPECT_EQ(row, std::nullopt);
    const auto stored = wait(db->read([](Executor& ex) { return select<LocalQueueTable>(ex); }));
    EXPECT_EQ(stored.at(0).updatedAt, clock.nowMicros() - 1'000'000) << "a failed claim changes nothing";
}

TEST_F(LocalQueueDaoTest, FailuresMoveTheJobBetweenStates) {
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("a")));
    wait(db->write(&LocalQueueDao::reserve, std::cref(clock), "a", 0));
    auto failed = wait(db->write(&LocalQueueDao::fail, std::cref(clock), std::chrono::seconds(3), "a"));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].attempts, 1);
    EXPECT_EQ(failed[0].reservedAt, std::nullopt);
    EXPECT_EQ(failed[0].availableAt, clock.nowMicros() + 3'000'000);
    EXPECT_FALSE(failed[0].mayHavePrinted);

    auto givenUp = wait(db->write(&LocalQueueDao::failWithoutRetry, std::cref(clock), "a", true));
    EXPECT_EQ(givenUp.at(0).attempts, 2);
    EXPECT_EQ(givenUp.at(0).availableAt, std::nullopt);
    EXPECT_TRUE(givenUp.at(0).mayHavePrinted);

    EXPECT_EQ(
        wait(db->write(&LocalQueueDao::setAvailableAt, std::cref(clock), clock.nowMicros(), "a")).at(0).availableAt,
        clock.nowMicros());
    EXPECT_EQ(wait(db->write(&LocalQueueDao::incrementAttempts, std::cref(clock), "a")).at(0).availableAt,
              clock.nowMicros());
    EXPECT_EQ(wait(db->write(&LocalQueueDao::setAvailableAt, std::cref(clock), std::nullopt, "a")).at(0).availableAt,
              std::nullopt);
    EXPECT_EQ(wait(db->write(&LocalQueueDao::updatePayload, std::cref(clock), "a", "{}")).at(0).payload, "{}");
    EXPECT_THAT(wait(db->write(&LocalQueueDao::clearReservationAndAvailability, std::cref(clock), "gone")), IsEmpty());
    EXPECT_EQ(wait(db->write(&LocalQueueDao::destroy, "gone")), 0);
}

TEST_F(LocalQueueDaoTest, WatchesShowOpenJobsOldestFirstAndTheBlockingFlag) {
    std::vector<std::vector<std::string>> open;
    std::vector<bool> blocking;
    auto a = LocalQueueDao::watchAll(*db, {}, [&](const LocalQueueDao::Rows& rows) { open.push_back(ids(rows)); });
    auto b = LocalQueueDao::watchShouldBlock(*db, [&](const bool& v) { blocking.push_back(v); });
    settle();
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("p1", JobTypeEnum::print)));
    clock.advance(std::chrono::seconds(1));
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("s1", JobTypeEnum::sync, std::nullopt, true)));
    settle();
    wait(db->write(&LocalQueueDao::markCompleted, std::cref(clock), "s1"));
    settle();
    EXPECT_EQ(open.back(), std::vector<std::string>{"p1"});
    EXPECT_THAT(open, ::testing::Contains(std::vector<std::string>{"p1", "s1"}));
    EXPECT_THAT(blocking, ElementsAre(false, true, false));
    EXPECT_FALSE(wait(db->read(&LocalQueueDao::shouldBlock)));
}

TEST_F(LocalQueueDaoTest, DeletesByQueueOrCompletion) {
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("p1", JobTypeEnum::print)));
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("p2", JobTypeEnum::print)));
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("s1", JobTypeEnum::sync)));
    EXPECT_EQ(wait(db->write(&LocalQueueDao::cleanupCompletedJobs)), 0);
    wait(db->write(&LocalQueueDao::markCompleted, std::cref(clock), "p2"));
    EXPECT_EQ(wait(db->write(&LocalQueueDao::cleanupCompletedJobs)), 1);
    EXPECT_EQ(wait(db->write(&LocalQueueDao::deleteAll, QueueList{JobTypeEnum::sync})), 1);
    wait(db->write(&LocalQueueDao::insert, std::cref(clock), job("s2", JobTypeEnum::sync)));
    wait(db->write(&LocalQueueDao::markCompleted, std::cref(clock), "s2"));
    EXPECT_EQ(wait(db->write(&LocalQueueDao::deleteAll, QueueList{})), 2);
}

}  // namespace
}  // namespace brelo::db
