// The write-ahead log's checkpoints run on a thread of their own: commits never checkpoint,
// the log is still checkpointed (and by the committing thread itself when the checkpoint
// thread cannot), closing under load loses nothing, and a database without a file of its
// own starts no thread.

#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/sql_value.h"
#include "app/database/wal_checkpointer.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brelo::db {
namespace {

using brelo::testing::wait;
using namespace std::chrono_literals;

// Each row fills about one page of its own.
void walTestCreateRows(Executor& ex) {
    ex.runCustom("CREATE TABLE rows (id INTEGER PRIMARY KEY, data BLOB NOT NULL)", {});
}

void walTestInsertRows(Executor& ex, std::int64_t first, std::int64_t count) {
    for (std::int64_t id = first; id < first + count; ++id) {
        ex.runInsert("INSERT INTO rows (id, data) VALUES (?, zeroblob(?))", {id, std::int64_t{3000}});
    }
}

struct WalTestRowSummary {
    std::int64_t count = 0;
    std::int64_t idSum = 0;
    std::int64_t bytes = 0;
    bool operator==(const WalTestRowSummary&) const = default;
};

WalTestRowSummary walTestExpectedRows(std::int64_t count) { return {count, count * (count - 1) / 2, count * 3000}; }

WalTestRowSummary walTestReadRows(Executor& ex) {
    const auto row = ex.runSelect("SELECT count(*), coalesce(sum(id), 0), coalesce(sum(length(data)), 0) FROM rows", {})
                         .values.at(0);
    return {readInteger(row.at(0)), readInteger(row.at(1)), readInteger(row.at(2))};
}

void PrintTo(const WalTestRowSummary& s, std::ostream* out) {
    *out << "{" << s.count << " rows, id sum " << s.idSum << ", " << s.bytes << " bytes}";
}

// What a fresh connection to `path` finds in the file.
WalTestRowSummary walTestRowsAfterReopening(const std::string& path) {
    Database reopened(DatabaseOptions{.path = path});
    return wait(reopened.read(&walTestReadRows));
}

// Sends `commits` transactions of `rowsPerCommit` rows each, ids going on from `first`; the
// jobs run in order, the tasks are handed back unawaited.
std::vector<QCoro::Task<void>> walTestSendCommits(Database& db, std::int64_t first, int commits,
                                                   std::int64_t rowsPerCommit) {
    std::vector<QCoro::Task<void>> tasks;
    tasks.reserve(static_cast<std::size_t>(commits));
    for (int i = 0; i < commits; ++i) {
        tasks.push_back(db.transaction({}, &walTestInsertRows, first + i * rowsPerCommit, rowsPerCommit));
    }
    return tasks;
}

void walTestAwaitAll(std::vector<QCoro::Task<void>>& tasks) {
    for (auto& task : tasks) wait(std::move(task));
    tasks.clear();
}

// Polls `done` (at most 20 seconds): the checkpoint thread works on its own time.
template <typename Done>
bool walTestEventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::int64_t walTestFileSize(const std::string& path) { return QFileInfo(QString::fromStdString(path)).size(); }

std::thread::id walTestDatabaseThread(Database& db) {
    return wait(db.read([](Executor&) { return std::this_thread::get_id(); }));
}

// The default VFS wrapped, while it lives, by one that notes the thread of each write to a
// main database file, and that can refuse to open main database files.
class WalTestRecordingVfs {
public:
    WalTestRecordingVfs() {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.pNext = nullptr;
        _vfs.zName = "wal-test-recording";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &WalTestRecordingVfs::open;
        _vfs.xDelete = [](sqlite3_vfs* vfs, const char* name, int syncDir) {
            auto* owner = self(vfs);
            const std::string removed = name ? name : "";
            if (removed.size() > 4 && removed.compare(removed.size() - 4, 4, "-wal") == 0) {
                std::lock_guard lock(owner->_mutex);
                owner->_logRemovers.push_back(std::this_thread::get_id());
            }
            return owner->_real->xDelete(owner->_real, name, syncDir);
        };
        _vfs.xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* result) {
            auto* real = self(vfs)->_real;
            return real->xAccess(real, name, flags, result);
        };
        _vfs.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
            auto* real = self(vfs)->_real;
            return real->xFullPathname(real, name, size, out);
        };
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~WalTestRecordingVfs() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
    }
    WalTestRecordingVfs(const WalTestRecordingVfs&) = delete;
    WalTestRecordingVfs& operator=(const WalTestRecordingVfs&) = delete;

    // The threads of the writes to main database files since the last call.
    std::vector<std::thread::id> takeMainFileWriters() {
        std::lock_guard lock(_mutex);
        return std::exchange(_writers, {});
    }
    // The threads that removed a write-ahead log since the last call.
    std::vector<std::thread::id> takeLogRemovers() {
        std::lock_guard lock(_mutex);
        return std::exchange(_logRemovers, {});
    }
    // While set, opening a main database file fails.
    void refuseMainFileOpens(bool refuse) {
        std::lock_guard lock(_mutex);
        _refuseMainOpens = refuse;
    }

private:
    struct File {
        sqlite3_file base;
        WalTestRecordingVfs* owner;
        bool mainFile;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    // The wrapped file follows this header, which keeps it aligned.
    static_assert(sizeof(File) % 8 == 0);

    static WalTestRecordingVfs* self(sqlite3_vfs* vfs) { return static_cast<WalTestRecordingVfs*>(vfs->pAppData); }
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real(); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* owner = self(vfs);
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->base.pMethods = nullptr;
        wrapped->owner = owner;
        wrapped->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (wrapped->mainFile) {
            std::lock_guard lock(owner->_mutex);
            if (owner->_refuseMainOpens) return SQLITE_CANTOPEN;
        }
        const int rc = owner->_real->xOpen(owner->_real, name, wrapped->real(), flags, outFlags);
        if (wrapped->real()->pMethods) wrapped->base.pMethods = &methods;
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        auto* wrapped = reinterpret_cast<File*>(file);
        if (wrapped->mainFile) {
            std::lock_guard lock(wrapped->owner->_mutex);
            wrapped->owner->_writers.push_back(std::this_thread::get_id());
        }
        return real(file)->pMethods->xWrite(real(file), data, amount, offset);
    }

    static inline const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            return real(f)->pMethods->xRead(real(f), data, amount, offset);
        },
        &WalTestRecordingVfs::write,
        [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return real(f)->pMethods->xFetch(real(f), offset, amount, out);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
            return real(f)->pMethods->xUnfetch(real(f), offset, page);
        },
    };

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    std::mutex _mutex;
    std::vector<std::thread::id> _writers;
    std::vector<std::thread::id> _logRemovers;
    bool _refuseMainOpens = false;
};

// About 1,700 pages in 80 commits: the log passes the checkpoint threshold once, and never
// comes near the size at which commits checkpoint themselves.
constexpr int walTestCommits = 80;
constexpr std::int64_t walTestRowsPerCommit = 20;

TEST(WalCheckpointer, ManyCommitsAreCheckpointedByTheThreadAndEveryRowIsThereAfterReopening) {
    brelo::testing::TempDir dir;
    const std::string path = dir.stdPath("till.db");
    {
        // The till's own options: its schema, created on open, and its set-up.
        Database db(appDatabaseOptions(path));
        wait(db.write(&walTestCreateRows));
        EXPECT_TRUE(db.walCheckpointStats().running);
        const auto mainFileBefore = walTestFileSize(path);

        auto tasks = walTestSendCommits(db, 0, walTestCommits, walTestRowsPerCommit);
        walTestAwaitAll(tasks);
        ASSERT_TRUE(walTestEventually([&] { return db.walCheckpointStats().checkpoints >= 1; }))
            << "the log passed " << walCheckpointPages << " pages and was never checkpointed";
        // What the thread checkpointed is in the main file (nearly a thousand pages).
        EXPECT_GE(walTestFileSize(path) - mainFileBefore, 500 * 4096);
        EXPECT_EQ(db.walCheckpointStats().catchUps, 0u);
    }
    EXPECT_EQ(walTestRowsAfterReopening(path), walTestExpectedRows(walTestCommits * walTestRowsPerCommit));
}

// A database file with the rows table, whose file operations the recording layer sees.
class WalCheckpointerOnFile : public ::testing::Test {
protected:
    void SetUp() override { wait(db.write(&walTestCreateRows)); }

    WalTestRecordingVfs vfs;
    brelo::testing::TempDir dir;
    const std::string path = dir.stdPath("till.db");
    Database db{DatabaseOptions{.path = path}};
};

TEST_F(WalCheckpointerOnFile, CommitsNeverCheckpointOnTheDatabaseThreadAndItsConnectionClosesLast) {
    const auto databaseThread = walTestDatabaseThread(db);
    vfs.takeMainFileWriters();

    auto tasks = walTestSendCommits(db, 0, walTestCommits, walTestRowsPerCommit);
    walTestAwaitAll(tasks);
    ASSERT_TRUE(walTestEventually([&] { return db.walCheckpointStats().checkpoints >= 1; }));
    const auto writers = vfs.takeMainFileWriters();
    ASSERT_FALSE(writers.empty()) << "the checkpoint wrote nothing into the main file";
    for (const auto& writer : writers) {
        EXPECT_NE(writer, databaseThread) << "a commit checkpointed the log on the database thread";
    }
    // The checkpoint thread's connection is closed first: the database connection, closing
    // last, is the one that removes the log.
    vfs.takeLogRemovers();
    db.closeConnection();
    EXPECT_EQ(vfs.takeLogRemovers(), std::vector<std::thread::id>{databaseThread});
    EXPECT_EQ(walTestRowsAfterReopening(path), walTestExpectedRows(walTestCommits * walTestRowsPerCommit));
}

TEST_F(WalCheckpointerOnFile, WhenTheThreadCannotCheckpointCommitsKeepTheLogBounded) {
    // The checkpoint thread's connection can never open the file.
    vfs.refuseMainFileOpens(true);

    // About 9,000 pages: more than twice the size at which commits take over.
    constexpr int commits = 450;
    auto tasks = walTestSendCommits(db, 0, commits, walTestRowsPerCommit);
    walTestAwaitAll(tasks);
    const auto stats = db.walCheckpointStats();
    EXPECT_EQ(stats.checkpoints, 0u);
    EXPECT_GE(stats.catchUps, 1u);
    // A log restarted after a checkpoint is cut back to its size limit when it is over it; it
    // never held many more than walCatchUpPages frames of 4 KiB.
    EXPECT_LT(walTestFileSize(path + "-wal"), std::int64_t{walCatchUpPages + 500} * (4096 + 24));
    db.closeConnection();
    vfs.refuseMainFileOpens(false);
    EXPECT_EQ(walTestRowsAfterReopening(path), walTestExpectedRows(commits * walTestRowsPerCommit));
}

enum class WalTestClose { closeConnection, destroy };

TEST(WalCheckpointer, ClosingUnderLoadLosesNothingAndRemovesTheLog) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        const auto how = attempt % 2 == 0 ? WalTestClose::closeConnection : WalTestClose::destroy;
        SCOPED_TRACE(::testing::Message() << "attempt " << attempt
                                          << (how == WalTestClose::destroy ? " (destroyed)" : " (closed)"));
        brelo::testing::TempDir dir;
        const std::string path = dir.stdPath("till.db");
        // Commits stop at different points of the checkpoint (or before it starts).
        const int commits = walTestCommits + attempt * 7;
        {
            auto db = std::make_unique<Database>(DatabaseOptions{.path = path});
            wait(db->write(&walTestCreateRows));
            auto tasks = walTestSendCommits(*db, 0, commits, walTestRowsPerCommit);
            if (how == WalTestClose::closeConnection) {
                // Runs once every job sent before it has run: the checkpoint thread has just
                // been asked to work.
                db->closeConnection();
                EXPECT_FALSE(db->walCheckpointStats().running);
                EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "-wal"))) << "the log outlived the close";
                walTestAwaitAll(tasks);
                // A later job opens the file again, with its checkpoint thread.
                EXPECT_EQ(wait(db->read(&walTestReadRows)), walTestExpectedRows(commits * walTestRowsPerCommit));
                EXPECT_TRUE(db->walCheckpointStats().running);
            } else {
                walTestAwaitAll(tasks);
                db.reset();
                EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "-wal"))) << "the log outlived the close";
            }
        }
        EXPECT_EQ(walTestRowsAfterReopening(path), walTestExpectedRows(commits * walTestRowsPerCommit));
    }
}

class WalCheckpointerFileless : public ::testing::TestWithParam<const char*> {};

TEST_P(WalCheckpointerFileless, StartsNoThreadAndKeepsEveryRow) {
    const std::string path = GetParam();
    Database db(DatabaseOptions{.path = path});
    wait(db.write(&walTestCreateRows));
    // More than the log's threshold, had there been a log.
    auto tasks = walTestSendCommits(db, 0, walTestCommits, walTestRowsPerCommit);
    walTestAwaitAll(tasks);
    EXPECT_EQ(wait(db.read(&walTestReadRows)), walTestExpectedRows(walTestCommits * walTestRowsPerCommit));
    const auto journalMode = wait(db.read([](Executor& ex) {
        return sqlValueText(ex.runSelect("PRAGMA journal_mode", {}).values.at(0).at(0));
    }));
    EXPECT_NE(journalMode, "wal");
    const auto stats = db.walCheckpointStats();
    EXPECT_FALSE(stats.running);
    EXPECT_EQ(stats.checkpoints, 0u);
    EXPECT_EQ(stats.catchUps, 0u);
    // SQLite's own name, not a file in the working folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / ":memory:"));
}

INSTANTIATE_TEST_SUITE_P(Databases, WalCheckpointerFileless, ::testing::Values(":memory:", ""),
                         [](const auto& info) { return std::string(*info.param ? "InMemory" : "Temporary"); });

}  // namespace
}  // namespace brelo::db
