#include "app/data/database_module.h"

#include "app/database/generated/tables_users.h"
#include "app/database/open_failure.h"
#include "app/database/schema_migration.h"
#include "app/database/table.h"
#include "app/utils/error_report_sink.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace brelo {
namespace {

struct Lines final : LogSink {
    std::vector<std::string> lines;
    void log(LogLevel, const std::string& message, std::exception_ptr) override { lines.push_back(message); }
};

// A database file with only a user_version, as an older or newer build would leave it.
void writeVersion(const std::string& path, int version) {
    db::Database plain(db::DatabaseOptions{path, {}, {}, {}});
    auto task = plain.write(
        [](db::Executor& executor, int stamped) {
            executor.runCustom("CREATE TABLE marker (id INTEGER)");
            executor.runCustom("PRAGMA user_version = " + std::to_string(stamped));
        },
        version);
    testing::awaitTask(std::move(task));
}

int plainVersion(const std::string& path) {
    db::Database plain(db::DatabaseOptions{path, {}, {}, {}});
    auto task = plain.read([](db::Executor& executor) { return db::userVersion(executor); });
    return testing::awaitTask(std::move(task));
}

int readVersion(AppDatabase& database) {
    auto task = database.read([](db::Executor& executor) { return db::userVersion(executor); });
    return testing::awaitTask(std::move(task));
}

TEST(ProvideLocalDb, CreatesVersion48AndLogsItsSteps) {
    testing::TempDir dir;
    auto log = std::make_shared<Lines>();
    auto database = testing::awaitTask(provideLocalDb(dir.filePath("brelo_pos.db"), log, nullptr, {}, std::make_shared<NullErrorReportSink>()));
    EXPECT_EQ(readVersion(*database), 48);
    EXPECT_THAT(log->lines, ::testing::ElementsAre("DatabaseModule :: Creating database", "DatabaseModule :: Configuring FTS",
                                                   "DatabaseModule :: Database ready"));
}

TEST(ProvideLocalDb, OpensAnExistingFileAgain) {
    testing::TempDir dir;
    const QString path = dir.filePath("brelo_pos.db");
    {
        auto first = testing::awaitTask(provideLocalDb(path, std::make_shared<Lines>(), nullptr, {}, std::make_shared<NullErrorReportSink>()));
    }
    auto again = testing::awaitTask(provideLocalDb(path, std::make_shared<Lines>(), nullptr, {}, std::make_shared<NullErrorReportSink>()));
    EXPECT_EQ(readVersion(*again), 48);
}

TEST(ProvideLocalDb, RefusesVersionOneAndNewerVersionsWithoutChangingThem) {
    for (int version : {1, 49}) {
        testing::TempDir dir;
        const std::string path = dir.filePath("brelo_pos.db").toStdString();
        writeVersion(path, version);
        auto log = std::make_shared<Lines>();
        try {
            testing::awaitTask(provideLocalDb(QString::fromStdString(path), log, nullptr, {}, std::make_shared<NullErrorReportSink>()));
            ADD_FAILURE() << "version " << version << " opened";
        } catch (const std::exception& e) {
            if (version == 1) EXPECT_STREQ(e.what(), "Unknown migration from 1");
            else EXPECT_THAT(e.what(), ::testing::HasSubstr("49"));
        }
        EXPECT_THAT(log->lines, ::testing::Not(::testing::Contains("DatabaseModule :: Database ready")));
        EXPECT_EQ(plainVersion(path), version);
    }
}

TEST(ResolveWriteContext, FillsTheSignedInActorAndTheDevice) {
    OutboxResolvers resolvers;
    std::optional<std::string> user;
    std::optional<std::int64_t> device;
    resolvers.currentPosUserId = [&user] { return user; };
    resolvers.posDeviceId = [&device] { return device; };

    db::WriteContext before;
    resolveWriteContext(resolvers, before);
    EXPECT_FALSE(before.localActorId.has_value());  // nobody signed in yet
    EXPECT_FALSE(before.localActorType.has_value());
    EXPECT_FALSE(before.localDeviceId.has_value());  // no device record yet

    user = "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10";  // staff ids are UUIDs
    device = 7;
    db::WriteContext after;
    resolveWriteContext(resolvers, after);
    EXPECT_EQ(after.localActorId, "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10");
    EXPECT_EQ(after.localActorType, "user");
    EXPECT_EQ(after.localDeviceId, 7);
    // An ordinary write is not a sync write.
    EXPECT_FALSE(after.actorId.has_value());
    EXPECT_FALSE(after.deviceId.has_value());

    db::WriteContext given;
    given.actorType = "system";
    given.actorId = "sync";
    given.deviceId = 3;
    resolveWriteContext(resolvers, given);
    EXPECT_EQ(given.actorId, "sync");
    EXPECT_EQ(given.deviceId, 3);
}

TEST(ResolveWriteContext, FailingResolversYieldNothing) {
    OutboxResolvers resolvers;
    resolvers.currentPosUserId = []() -> std::optional<std::string> { throw std::runtime_error("client gone"); };
    resolvers.posDeviceId = []() -> std::optional<std::int64_t> { throw std::runtime_error("not ready"); };
    db::WriteContext context;
    resolveWriteContext(resolvers, context);
    EXPECT_FALSE(context.localActorId.has_value());
    EXPECT_FALSE(context.localDeviceId.has_value());
}

TEST(ProvideLocalDb, EveryJobCarriesTheContextResolvedWhenItWasSent) {
    testing::TempDir dir;
    OutboxResolvers resolvers;
    std::string user = "5";
    resolvers.currentPosUserId = [&user] { return std::optional<std::string>(user); };
    auto database = testing::awaitTask(provideLocalDb(dir.filePath("brelo_pos.db"), std::make_shared<Lines>(), nullptr, resolvers, std::make_shared<NullErrorReportSink>()));
    auto first = database->write([](db::Executor& executor) { return executor.context().localActorId; });
    EXPECT_EQ(testing::awaitTask(std::move(first)), "5");
    user = "b72e9d41-06af-4c3e-8f15-a9d0c3e6b284";
    auto second = database->write([](db::Executor& executor) { return executor.context().localActorId; });
    EXPECT_EQ(testing::awaitTask(std::move(second)), "b72e9d41-06af-4c3e-8f15-a9d0c3e6b284");
}

// A local write to a synchronised table leaves its outbox row naming the signed-in staff
// member and the till, acted now; a sync write keeps the actor it was sent with.
TEST(ProvideLocalDb, CapturesLocalWritesWithTheSignedInActorAndTheDevice) {
    testing::TempDir dir;
    OutboxResolvers resolvers;
    resolvers.currentPosUserId = [] { return std::optional<std::string>("3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10"); };
    resolvers.posDeviceId = [] { return std::optional<std::int64_t>(7); };
    auto database = testing::awaitTask(provideLocalDb(dir.filePath("brelo_pos.db"), std::make_shared<Lines>(), nullptr, resolvers, std::make_shared<NullErrorReportSink>()));

    auto local = database->write([](db::Executor& executor) {
        db::insert(executor, db::PermissionsCompanion::insert("p1", std::optional<std::string>("refund"), {}, {},
                                                              std::optional<std::int64_t>(1000)));
    });
    testing::awaitTask(std::move(local));
    db::WriteContext sync;
    sync.actorType = "user";
    sync.actorId = "99";
    sync.deviceId = 3;
    auto remote = database->write(
        [](db::Executor& executor) {
            db::insert(executor, db::PermissionsCompanion::insert("p2", std::optional<std::string>("void"), {}, {},
                                                                  std::optional<std::int64_t>(2000)));
        },
        sync);
    testing::awaitTask(std::move(remote));

    auto read = database->read([](db::Executor& executor) {
        return executor.runSelect(
            "SELECT actor_type, actor_id, device_id, acted_at FROM sync_outbox WHERE target_table = 'permissions' "
            "ORDER BY row_id",
            {});
    });
    const db::Rows rows = testing::awaitTask(std::move(read));
    ASSERT_EQ(rows.size(), 2u);
    const db::RowView first(rows, 0);
    const db::RowView second(rows, 1);
    EXPECT_EQ(db::readText(first["actor_type"]), "user");
    EXPECT_EQ(db::readText(first["actor_id"]), "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10");
    EXPECT_EQ(db::readInteger(first["device_id"]), 7);
    EXPECT_NE(db::readInteger(first["acted_at"]), 1000);  // acted now, not at the row's time
    EXPECT_EQ(db::readText(second["actor_id"]), "99");
    EXPECT_EQ(db::readInteger(second["device_id"]), 3);
    EXPECT_EQ(db::readInteger(second["acted_at"]), 2000);
}

// The failure of the open names the file and its cause.
db::DatabaseOpenError openFailureOf(const QString& path, std::chrono::milliseconds busyTimeout) {
    try {
        testing::awaitTask(provideLocalDb(path, std::make_shared<Lines>(), nullptr, {},
                                          std::make_shared<NullErrorReportSink>(), busyTimeout));
    } catch (const db::DatabaseOpenError& e) {
        return e;
    }
    ADD_FAILURE() << "the database opened";
    return db::DatabaseOpenError(db::OpenFailureKind::other, "", "");
}

TEST(ProvideLocalDb, AFileLockedByAnotherProgramPastTheWaitFailsAsInUse) {
    testing::TempDir dir;
    const QString path = dir.filePath("brelo_pos.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const db::DatabaseOpenError error = openFailureOf(path, std::chrono::milliseconds(200));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(error.kind(), db::OpenFailureKind::inUse);
    EXPECT_EQ(error.path(), path.toStdString());
    EXPECT_THAT(error.what(), ::testing::HasSubstr("database is locked"));
}

TEST(ProvideLocalDb, ANewerFileFailsNamingItsCause) {
    testing::TempDir dir;
    const QString path = dir.filePath("brelo_pos.db");
    writeVersion(path.toStdString(), 49);
    const db::DatabaseOpenError error = openFailureOf(path, db::defaultBusyTimeout);
    EXPECT_EQ(error.kind(), db::OpenFailureKind::newerVersion);
    EXPECT_EQ(error.path(), path.toStdString());
    EXPECT_THAT(error.what(), ::testing::HasSubstr("schema version 49"));
}

TEST(DataManager, IsOneInstance) {
    EXPECT_EQ(&DataManager::instance(), &DataManager::instance());
    EXPECT_EQ(DataManager::instance().dataSource(), DataSourceEnum::primary);
}

}  // namespace
}  // namespace brelo
