// Opening the till's database under bad conditions: a refused file is never written, a file
// locked by another connection is waited for, two openers of one new file both find it
// created, and a full disk keeps its own error through every rollback.

#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/open_failure.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QtCore/QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace brelo::db {
namespace {

using ::testing::HasSubstr;
using brelo::testing::wait;
using namespace std::chrono_literals;

// A connection of another program, on the plain SQLite interface.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& path) {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    }
    ~OtherProgram() { sqlite3_close(_db); }
    void run(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }

private:
    sqlite3* _db = nullptr;
};

QByteArray bytesOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

int versionOfFile(Database& database) {
    return wait(database.read([](Executor& executor) { return userVersion(executor); }));
}

// ---- a refused file is never written ---------------------------------------------------------

class RefusedFileBytes : public ::testing::TestWithParam<int> {};

TEST_P(RefusedFileBytes, StayAsTheyWere) {
    brelo::testing::TempDir dir;
    const std::string path = dir.stdPath("till.db");
    {
        // Written as another build would leave it, in SQLite's default journal mode.
        OtherProgram other(path);
        other.run("CREATE TABLE marker (id INTEGER PRIMARY KEY, name TEXT)");
        other.run("INSERT INTO marker (name) VALUES ('a'), ('b')");
        other.run("PRAGMA user_version = " + std::to_string(GetParam()));
    }
    const QByteArray before = bytesOf(path);
    ASSERT_FALSE(before.isEmpty());
    {
        Database database(appDatabaseOptions(path));
        EXPECT_ANY_THROW(versionOfFile(database));
    }
    EXPECT_EQ(bytesOf(path), before) << "the refused file was written";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "-wal")));
}

INSTANTIATE_TEST_SUITE_P(Versions, RefusedFileBytes, ::testing::Values(1, -1, 49, 2147483647));

// ---- a locked file is waited for ---------------------------------------------------------------

// Another program holds `path` locked for writing for `hold`, from a thread of its own, from
// construction (once the lock is taken) until `hold` has passed; joined on destruction.
class LockHolder {
public:
    LockHolder(const std::string& path, std::chrono::milliseconds hold) {
        std::promise<void> locked;
        auto taken = locked.get_future();
        _thread = std::thread([path, hold, &locked] {
            OtherProgram other(path);
            other.run("BEGIN EXCLUSIVE");
            locked.set_value();
            std::this_thread::sleep_for(hold);
            other.run("COMMIT");
        });
        taken.wait();
    }
    ~LockHolder() { _thread.join(); }

private:
    std::thread _thread;
};

TEST(LockedDatabaseFile, ALockHeldForSecondsIsWaitedOut) {
    for (const bool existing : {false, true}) {
        brelo::testing::TempDir dir;
        const std::string path = dir.stdPath("till.db");
        if (existing) {
            Database first(appDatabaseOptions(path));
            ASSERT_EQ(versionOfFile(first), 48);
        }
        LockHolder other(path, 2500ms);
        const auto start = std::chrono::steady_clock::now();
        Database database(appDatabaseOptions(path));
        int version = -1;
        EXPECT_NO_THROW(version = versionOfFile(database)) << (existing ? "an existing file" : "a new file");
        EXPECT_EQ(version, 48);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);
    }
}

TEST(LockedDatabaseFile, ALockHeldPastTheTimeoutFailsAsInUse) {
    brelo::testing::TempDir dir;
    const std::string path = dir.stdPath("till.db");
    LockHolder other(path, 1500ms);
    DatabaseOptions options = appDatabaseOptions(path);
    options.busyTimeout = 200ms;
    Database database(std::move(options));
    try {
        versionOfFile(database);
        FAIL() << "opened a file locked by another program";
    } catch (...) {
        EXPECT_EQ(classifyOpenFailure(std::current_exception()), OpenFailureKind::inUse);
    }
}

// ---- two openers of one new file ---------------------------------------------------------------

TEST(TwoOpenersOfANewFile, BothEndAtTheCurrentVersion) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        brelo::testing::TempDir dir;
        const std::string path = dir.stdPath("data/brelo_pos.db");
        Database first(appDatabaseOptions(path));
        Database second(appDatabaseOptions(path));
        // Both sent before either is awaited: the two database threads open at once.
        auto a = first.read([](Executor& executor) { return userVersion(executor); });
        auto b = second.read([](Executor& executor) { return userVersion(executor); });
        EXPECT_EQ(wait(std::move(a)), 48) << "attempt " << attempt;
        EXPECT_EQ(wait(std::move(b)), 48) << "attempt " << attempt;
        EXPECT_TRUE(wait(second.read([](Executor& executor) { return tableExists(executor, "sync_outbox"); })));
    }
}

// ---- a full disk --------------------------------------------------------------------------------

struct FullDiskCase {
    const char* name;
    bool nested;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, KeepsTheOriginalError) {
    brelo::testing::TempDir dir;
    Database database(DatabaseOptions{.path = dir.stdPath("full.db")});
    wait(database.write([](Executor& executor) {
        executor.runCustom("CREATE TABLE blobs (data BLOB)", {});
        // Writes fail with SQLITE_FULL once the file would grow past 20 pages.
        executor.runCustom("PRAGMA max_page_count = 20", {});
    }));
    const bool nested = GetParam().nested;
    auto fill = [](Executor& tx) {
        for (int i = 0; i < 100; ++i) tx.runInsert("INSERT INTO blobs (data) VALUES (zeroblob(3000))", {});
    };
    auto job = database.transaction(
        {},
        [](Executor& tx, bool inSavepoint, decltype(fill) filling) {
            if (inSavepoint) transaction(tx, filling);
            else filling(tx);
        },
        nested, fill);
    try {
        wait(std::move(job));
        FAIL() << "the inserts did not fill the file";
    } catch (const SqliteException& e) {
        EXPECT_THAT(e.what(), HasSubstr("database or disk is full"));
        EXPECT_EQ(e.code() & 0xff, SQLITE_FULL);
    }
    // The database is usable afterwards and nothing of the failed transaction stayed.
    EXPECT_EQ(wait(database.read([](Executor& executor) {
                  return readInteger(executor.runSelect("SELECT count(*) FROM blobs", {}).values[0][0]);
              })),
              0);
}

INSTANTIATE_TEST_SUITE_P(Transactions, FullDisk,
                         ::testing::Values(FullDiskCase{"transaction", false}, FullDiskCase{"savepoint", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- closing ------------------------------------------------------------------------------------

TEST(ClosingTheConnection, LeavesEverythingInTheMainFile) {
    brelo::testing::TempDir dir;
    const std::string path = dir.stdPath("till.db");
    Database database(appDatabaseOptions(path));
    wait(database.write([](Executor& executor) {
        executor.runCustom("CREATE TABLE kept (value TEXT)", {});
        executor.runInsert("INSERT INTO kept (value) VALUES ('written')", {});
    }));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path + "-wal")));
    database.closeConnection();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "-wal")));
    // A copy of the main file alone holds the write.
    const std::string copy = dir.stdPath("copy.db");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(path), QString::fromStdString(copy)));
    Database copied(DatabaseOptions{.path = copy});
    EXPECT_EQ(wait(copied.read([](Executor& executor) {
                  return readText(executor.runSelect("SELECT value FROM kept", {}).values.at(0).at(0));
              })),
              "written");
    // A later job opens the file again.
    EXPECT_EQ(versionOfFile(database), 48);
}

}  // namespace
}  // namespace brelo::db
