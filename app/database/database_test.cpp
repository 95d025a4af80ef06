#include "app/database/database.h"
#include "app/database/log_interceptor.h"
#include "app/database/sync_stamp.h"
#include "app/utils/clock.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <qcoro/qcorotask.h>
#include <QtCore/QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <numeric>
#include <stdexcept>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using brelo::testing::wait;

class DatabaseTest : public ::testing::Test {
protected:
    std::unique_ptr<Database> open(DatabaseOptions options = {}) {
        if (options.path.empty()) options.path = dir.stdPath("db/app.db");
        return std::make_unique<Database>(std::move(options));
    }
    static void createItems(Executor& ex) {
        ex.runCustom("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    }
    static std::int64_t insertItem(Executor& ex, const std::string& name) {
        const auto id = ex.runInsert("INSERT INTO items (name) VALUES (?)", {name});
        ex.notifyUpdates({{"items", UpdateKind::Insert}});
        return id;
    }
    static std::int64_t countItems(Executor& ex) {
        return std::get<std::int64_t>(ex.runSelect("SELECT COUNT(*) FROM items", {}).values.at(0).at(0));
    }

    brelo::testing::TempDir dir;
};

TEST_F(DatabaseTest, ConcurrentFirstJobsOpenOnceAndCreateTheFolder) {
    std::atomic<int> opens = 0;
    auto db = open({.onOpen = [&](Connection&) { ++opens; }});
    auto a = db->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); });
    auto b = db->read([](Executor& ex) { return ex.runSelect("SELECT 2", {}).size(); });
    auto c = db->write([](Executor& ex) { createItems(ex); });
    EXPECT_EQ(wait(std::move(a)), 1u);
    EXPECT_EQ(wait(std::move(b)), 1u);
    wait(std::move(c));
    EXPECT_EQ(opens.load(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("db/app.db")));
}

TEST_F(DatabaseTest, SetUpValuesReadBack) {
    auto db = open();
    auto values = wait(db->read([](Executor& ex) {
        std::vector<std::string> out;
        for (const char* pragma : {"journal_mode", "busy_timeout", "synchronous", "journal_size_limit", "cache_size",
                                   "temp_store", "mmap_size", "threads", "foreign_keys"}) {
            out.push_back(sqlValueText(ex.runSelect(std::string("PRAGMA ") + pragma, {}).values.at(0).at(0)));
        }
        return out;
    }));
    EXPECT_THAT(values, ElementsAre("wal", "30000", "1", "6291456", "-64000", "2", "268435456", "4", "0"));
}

TEST_F(DatabaseTest, AFileThatCannotBeOpenedFailsTheJobAndStaysClosed) {
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto db = open({.path = dir.stdPath("blocker/app.db")});
    try {
        wait(db->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); }));
        FAIL() << "expected the open to fail";
    } catch (const SqliteException& e) {
        EXPECT_THAT(e.what(), HasSubstr("blocker"));
    }
    // Still closed: the next job tries again and fails the same way.
    EXPECT_THROW(wait(db->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); })),
                 SqliteException);
}

TEST_F(DatabaseTest, AFailingSetUpStatementFailsTheJobAndLeavesTheFileClosed) {
    QFile garbage(dir.filePath("garbage.db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    auto db = open({.path = dir.stdPath("garbage.db")});
    try {
        wait(db->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); }));
        FAIL() << "expected the set-up to fail";
    } catch (const SqliteException& e) {
        // The first set-up statement fails: each of them reads the file's header.
        EXPECT_THAT(e.what(), HasSubstr("Database set-up \"PRAGMA"));
        EXPECT_THAT(e.what(), HasSubstr("file is not a database"));
    }
    // The file can be replaced and the next job opens it.
    ASSERT_TRUE(QFile::remove(dir.filePath("garbage.db")));
    EXPECT_EQ(wait(db->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); })), 1u);
}

TEST_F(DatabaseTest, AFailingOpenHookStaysFailedForTheLifeOfTheConnection) {
    int calls = 0;
    auto db = open({.onOpen = [&](Connection&) {
        if (++calls == 1) throw std::runtime_error("upgrade failed");
    }});
    // Every later job fails with the same error; the creation or upgrade is never tried again.
    for (int job = 0; job < 3; ++job) {
        try {
            wait(db->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); }));
            FAIL() << "job " << job << " ran after a failed set-up";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "upgrade failed") << "job " << job;
        }
    }
    EXPECT_THROW(wait(db->transaction({}, [](Executor& ex) { ex.runCustom("SELECT 1", {}); })), std::runtime_error);
    EXPECT_EQ(calls, 1);
}

TEST_F(DatabaseTest, TransactionsCommitOrRollBackAndNestAsSavepoints) {
    auto db = open();
    wait(db->write([](Executor& ex) { createItems(ex); }));
    EXPECT_THROW(wait(db->transaction({}, [](Executor& tx) {
                     insertItem(tx, "lost");
                     throw std::runtime_error("no");
                 })),
                 std::runtime_error);
    wait(db->transaction({}, [](Executor& tx) {
        insertItem(tx, "kept");
        try {
            transaction(tx, [](Executor& inner) {
                insertItem(inner, "inner lost");
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        transaction(tx, [](Executor& inner) { insertItem(inner, "inner kept"); });
    }));
    auto names = wait(db->read([](Executor& ex) {
        std::vector<std::string> out;
        for (const auto& row : ex.runSelect("SELECT name FROM items ORDER BY id", {}).values) {
            out.push_back(std::get<std::string>(row[0]));
        }
        return out;
    }));
    EXPECT_THAT(names, ElementsAre("kept", "inner kept"));
}

TEST_F(DatabaseTest, InterleavingCoroutinesNeverShareATransaction) {
    auto db = open();
    wait(db->write([](Executor& ex) { createItems(ex); }));
    int finished = 0;
    auto worker = [&](std::string name, bool fail) -> QCoro::Task<void> {
        for (int i = 0; i < 20; ++i) {
            try {
                // g++ 12 destroys non-trivial temporaries of a co_await expression twice: the
                // task is a named local, and the job's values travel as its arguments.
                auto task = db->transaction(
                    {},
                    [](Executor& tx, const std::string& item, bool failing) {
                        insertItem(tx, item);
                        insertItem(tx, item);
                        if (failing) throw std::runtime_error("rolled back");
                    },
                    name, fail && i % 2 == 0);
                co_await std::move(task);
            } catch (const std::runtime_error&) {
            }
        }
        ++finished;
    };
    auto a = worker("a", false);
    auto b = worker("b", true);
    wait(std::move(a));
    wait(std::move(b));
    EXPECT_EQ(finished, 2);
    auto counts = wait(db->read([](Executor& ex) {
        auto rows = ex.runSelect("SELECT name, COUNT(*) FROM items GROUP BY name ORDER BY name", {});
        std::vector<std::int64_t> out;
        for (const auto& row : rows.values) out.push_back(std::get<std::int64_t>(row[1]));
        return out;
    }));
    EXPECT_THAT(counts, ElementsAre(40, 20));
}

TEST_F(DatabaseTest, PreparedStatementsAreCachedUpToTheCacheSize) {
    Connection connection(dir.stdPath("cache.db"));
    connection.open();
    const int distinct = static_cast<int>(Connection::statementCacheSize) + 6;
    for (int i = 0; i < distinct; ++i) connection.select("SELECT ?+" + std::to_string(i), {std::int64_t{i}});
    EXPECT_EQ(connection.cachedStatements(), Connection::statementCacheSize);
    connection.execute("CREATE TABLE t (x)", {});
    EXPECT_EQ(connection.cachedStatements(), Connection::statementCacheSize);
    // A cached statement answers again after others pushed it around.
    const std::string last = "SELECT ?+" + std::to_string(distinct - 1);
    EXPECT_EQ(std::get<std::int64_t>(connection.select(last, {std::int64_t{1}}).values[0][0]), distinct);
}

// A cached select hands out the column names of its last run again while they are unchanged,
// and builds them anew once `SELECT *` answers other columns (more of them, or renamed ones).
// SQLite prepares the statement again on the first step after the schema changed, so the run
// right after each change is left out here.
TEST_F(DatabaseTest, CachedSelectSharesUnchangedColumnNamesAndRebuildsChangedOnes) {
    Connection connection(dir.stdPath("columns.db"));
    connection.open();
    connection.execute("CREATE TABLE t (a INTEGER, b TEXT)", {});
    connection.execute("INSERT INTO t (a, b) VALUES (?, ?)", {std::int64_t{1}, std::string("x")});
    const std::string sql = "SELECT * FROM t WHERE a = ?";
    const auto first = connection.select(sql, {std::int64_t{1}});
    const auto again = connection.select(sql, {std::int64_t{1}});
    EXPECT_THAT(*again.columns, ElementsAre("a", "b"));
    EXPECT_EQ(first.columns, again.columns);  // shared, not rebuilt

    // The first select after each change already names the new columns.
    connection.execute("ALTER TABLE t ADD COLUMN c TEXT", {});
    const auto grown = connection.select(sql, {std::int64_t{1}});
    EXPECT_THAT(*grown.columns, ElementsAre("a", "b", "c"));
    EXPECT_EQ(RowView(grown, 0)["b"], SqlValue{std::string("x")});
    EXPECT_EQ(RowView(grown, 0)["c"], SqlValue{});

    // Same count, other names.
    connection.execute("ALTER TABLE t RENAME COLUMN b TO d", {});
    const auto renamed = connection.select(sql, {std::int64_t{1}});
    EXPECT_THAT(*renamed.columns, ElementsAre("a", "d", "c"));
    EXPECT_EQ(RowView(renamed, 0)["d"], SqlValue{std::string("x")});
    EXPECT_EQ(RowView(renamed, 0)["b"], SqlValue{});
    // What an earlier select answered keeps its own names.
    EXPECT_THAT(*first.columns, ElementsAre("a", "b"));
}

TEST_F(DatabaseTest, WatchEmitsOnSubscribeAndAfterCommitsOnly) {
    auto db = open();
    wait(db->write([](Executor& ex) { createItems(ex); }));
    std::vector<std::int64_t> seen;
    auto watch = db->watch<std::int64_t>({"items"}, countItems, [&](const std::int64_t& n) { seen.push_back(n); });
    wait(db->read([](Executor&) { return 0; }));
    EXPECT_THAT(seen, ElementsAre(0));

    EXPECT_THROW(wait(db->transaction({}, [](Executor& tx) {
                     insertItem(tx, "x");
                     throw std::runtime_error("rollback");
                 })),
                 std::runtime_error);
    wait(db->read([](Executor&) { return 0; }));
    const auto runsAfterRollback = db->watchRuns();
    EXPECT_EQ(runsAfterRollback, 1u);

    wait(db->transaction({}, [](Executor& tx) { insertItem(tx, "y"); }));
    wait(db->read([](Executor&) { return 0; }));
    EXPECT_THAT(seen, ElementsAre(0, 1));

    // A write to another table, and raw SQL that declares nothing, wake nobody.
    wait(db->write([](Executor& ex) {
        ex.runCustom("INSERT INTO items (name) VALUES ('silent')");
        ex.notifyUpdates({{"other", UpdateKind::Insert}});
    }));
    wait(db->read([](Executor&) { return 0; }));
    EXPECT_EQ(db->watchRuns(), 2u);
}

TEST_F(DatabaseTest, TenWritesInABurstCauseOneRerunAndEqualResultsAreNotEmitted) {
    auto db = open();
    wait(db->write([](Executor& ex) { createItems(ex); }));
    std::vector<std::int64_t> seen;
    auto watch = db->watch<std::int64_t>({"items"}, countItems, [&](const std::int64_t& n) { seen.push_back(n); });
    wait(db->read([](Executor&) { return 0; }));
    std::vector<QCoro::Task<std::int64_t>> writes;
    for (int i = 0; i < 10; ++i) writes.push_back(db->write([](Executor& ex) { return insertItem(ex, "n"); }));
    for (auto& w : writes) wait(std::move(w));
    wait(db->read([](Executor&) { return 0; }));
    wait(db->read([](Executor&) { return 0; }));
    EXPECT_EQ(db->watchRuns(), 2u);
    EXPECT_THAT(seen, ElementsAre(0, 10));

    // An update that changes nothing the query sees re-runs it but emits nothing.
    wait(db->write([](Executor& ex) {
        ex.runUpdate("UPDATE items SET name = name", {});
        ex.notifyUpdates({{"items", UpdateKind::Update}});
    }));
    wait(db->read([](Executor&) { return 0; }));
    EXPECT_EQ(db->watchRuns(), 3u);
    EXPECT_THAT(seen, ElementsAre(0, 10));
}

TEST_F(DatabaseTest, ATableListenerHearsEachCommittedJobThatChangedItsTableUntilDropped) {
    auto db = open();
    wait(db->write([](Executor& ex) { createItems(ex); }));
    int calls = 0;
    auto listener = db->watchTable("items", [&] { ++calls; });
    wait(db->read([](Executor&) { return 0; }));
    EXPECT_EQ(calls, 0) << "listening reads nothing and calls nobody";

    // Two rows in one job: one call. A rolled-back write and another table: none.
    wait(db->write([](Executor& ex) {
        insertItem(ex, "a");
        insertItem(ex, "b");
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(wait(db->transaction({}, [](Executor& tx) {
                     insertItem(tx, "x");
                     throw std::runtime_error("rollback");
                 })),
                 std::runtime_error);
    wait(db->write([](Executor& ex) { ex.notifyUpdates({{"other", UpdateKind::Insert}}); }));
    EXPECT_EQ(calls, 1);

    // A listener that drops another one (and itself) while it runs: the dropped one is not
    // called, and later jobs call nobody.
    std::unique_ptr<WatchHandle> second;
    int secondCalls = 0;
    listener = db->watchTable("items", [&] {
        ++calls;
        second.reset();
        listener.reset();
    });
    second = db->watchTable("items", [&] { ++secondCalls; });
    wait(db->write([](Executor& ex) { insertItem(ex, "c"); }));
    wait(db->write([](Executor& ex) { insertItem(ex, "d"); }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(db->watchRuns(), 0u);
}

// Records the order in which each layer sees operations.
class Recorder final : public Interceptor {
public:
    Recorder(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    Rows runSelect(Executor& next, const std::string& sql, const SqlArgs& args) override {
        _log.push_back(_name + " select");
        return next.runSelect(sql, args);
    }
    void commitTransaction(TransactionExecutor& next) override {
        _log.push_back(_name + " commit");
        next.commit();
    }

private:
    std::string _name;
    std::vector<std::string>& _log;
};

TEST_F(DatabaseTest, TheLastInterceptorSeesOperationsFirstInsideTransactionsToo) {
    std::vector<std::string> log;
    auto db = open({.interceptors = {std::make_shared<Recorder>("log", log), std::make_shared<Recorder>("outbox", log)}});
    wait(db->transaction({}, [](Executor& tx) { tx.runSelect("SELECT 1", {}); }));
    EXPECT_THAT(log, ElementsAre("outbox select", "log select", "outbox commit", "log commit"));
}

TEST(ExecutorChain, AnEmptyListAnswersTheBaseExecutor) {
    brelo::testing::TempDir dir;
    Connection connection(dir.stdPath("x.db"));
    BaseExecutor base(connection);
    std::vector<std::unique_ptr<Executor>> layers;
    EXPECT_EQ(&buildExecutorChain(base, {}, layers), &base);
    EXPECT_TRUE(layers.empty());
}

TEST_F(DatabaseTest, WriteContextTravelsWithTheJob) {
    auto db = open();
    WriteContext context{.applyingDelta = true, .actorType = "user", .actorId = "u1", .deviceId = 7};
    auto seen = wait(db->transaction(context, [](Executor& tx) {
        return std::make_pair(tx.context().applyingDelta, tx.context().actorId.value_or(""));
    }));
    EXPECT_EQ(seen, std::make_pair(true, std::string("u1")));
    EXPECT_FALSE(wait(db->read([](Executor& ex) { return ex.context().applyingDelta; })));
}

// ---- the one-line form: a function and its arguments ----------------------------------------

struct OneLineFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Counts live instances: a copy or destruction too many shows as a count that is not zero.
struct OneLineTracked {
    static inline int alive = 0;
    std::string text;
    explicit OneLineTracked(std::string t) : text(std::move(t)) { ++alive; }
    OneLineTracked(const OneLineTracked& other) : text(other.text) { ++alive; }
    OneLineTracked(OneLineTracked&& other) noexcept : text(std::move(other.text)) { ++alive; }
    ~OneLineTracked() { --alive; }
};

class OneLineTest : public DatabaseTest {
protected:
    void SetUp() override { wait(db->write([](Executor& ex) { createItems(ex); })); }

    static std::vector<std::string> names(Executor& ex) {
        std::vector<std::string> out;
        for (const auto& row : ex.runSelect("SELECT name FROM items ORDER BY id", {}).values) {
            out.push_back(std::get<std::string>(row[0]));
        }
        return out;
    }
    static std::int64_t insertThenFail(Executor& ex, const std::string& name) {
        insertItem(ex, name);
        throw OneLineFailure("failed after the insert");
    }
    static std::string takeOwned(Executor&, std::unique_ptr<std::string> owned) { return *owned; }
    static std::string joinTracked(Executor&, const std::string& a, const OneLineTracked& b) { return a + b.text; }
    static bool applyingDelta(Executor& ex, int) { return ex.context().applyingDelta; }

    // Holds the database thread inside a job until `release()`, so that what the caller does
    // after sending a job happens before the job runs.
    QCoro::Task<void> holdTheThread() {
        return db->read([](Executor&, std::promise<void>* held) { held->get_future().wait(); }, &released);
    }
    void release() { released.set_value(); }

    std::unique_ptr<Database> db = open();
    std::promise<void> released;
};

TEST_F(OneLineTest, ArgumentsAreCopiedWhenTheJobIsSent) {
    auto held = holdTheThread();
    std::string name = "as sent";
    auto task = db->write(&insertItem, name);
    name = "changed after sending";
    release();
    wait(std::move(held));
    EXPECT_EQ(wait(std::move(task)), 1);
    EXPECT_THAT(wait(db->read(&OneLineTest::names)), ElementsAre("as sent"));
}

TEST_F(OneLineTest, MoveOnlyArgumentsAreMovedIntoTheJob) {
    auto owned = std::make_unique<std::string>("owned");
    auto task = db->read(&OneLineTest::takeOwned, std::move(owned));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(wait(std::move(task)), "owned");
}

TEST_F(OneLineTest, TemporaryArgumentsInsideCoAwaitAreDestroyedOnce) {
    OneLineTracked::alive = 0;
    auto caller = [this]() -> QCoro::Task<std::string> {
        co_return co_await db->read(&OneLineTest::joinTracked, std::string("a"), OneLineTracked("b"));
    };
    EXPECT_EQ(wait(caller()), "ab");
    EXPECT_EQ(OneLineTracked::alive, 0);
}

TEST_F(OneLineTest, AnErrorReachesTheAwaitingCallerForEveryForm) {
    using Send = std::function<QCoro::Task<std::int64_t>(Database&)>;
    const std::pair<const char*, Send> forms[] = {
        {"read", [](Database& db) { return db.read(&OneLineTest::insertThenFail, std::string("r")); }},
        {"write", [](Database& db) { return db.write(&OneLineTest::insertThenFail, std::string("w")); }},
        {"write with a context",
         [](Database& db) { return db.write(WriteContext{}, &OneLineTest::insertThenFail, std::string("c")); }},
        {"transaction", [](Database& db) { return db.transaction({}, &OneLineTest::insertThenFail, std::string("t")); }},
    };
    for (const auto& [form, send] : forms) {
        SCOPED_TRACE(form);
        EXPECT_THROW(wait(send(*db)), OneLineFailure);
    }
    // Outside a transaction the insert before the failure stays; inside one it is rolled back.
    EXPECT_THAT(wait(db->read(&OneLineTest::names)), ElementsAre("r", "w", "c"));
}

TEST_F(OneLineTest, ATransactionCommitsWhatTheFunctionWrote) {
    EXPECT_EQ(wait(db->transaction({}, &insertItem, std::string("kept"))), 1);
    EXPECT_THAT(wait(db->read(&OneLineTest::names)), ElementsAre("kept"));
}

TEST_F(OneLineTest, TheContextTravelsWithTheJob) {
    EXPECT_TRUE(wait(db->write(WriteContext{.applyingDelta = true}, &OneLineTest::applyingDelta, 0)));
    EXPECT_TRUE(wait(db->transaction(WriteContext{.applyingDelta = true}, &OneLineTest::applyingDelta, 0)));
    EXPECT_FALSE(wait(db->write(&OneLineTest::applyingDelta, 0)));
}

static int signalDone(Executor&, std::promise<void>* done) {
    done->set_value();
    return 1;
}

TEST_F(OneLineTest, ACompletionMayWaitInANestedLoopForALaterOne) {
    auto held = holdTheThread();
    std::promise<void> secondRan;
    auto first = db->read(&DatabaseTest::countItems);
    auto second = db->read(&signalDone, &secondRan);
    std::optional<int> seenInside;
    auto awaitFirst = [&]() -> QCoro::Task<void> {
        co_await std::move(first);
        seenInside = wait(std::move(second));  // a nested event loop inside a completion
    };
    auto running = awaitFirst();
    release();
    // Both completions are ready before any is delivered: they arrive together.
    secondRan.get_future().wait();
    wait(std::move(running));
    EXPECT_EQ(seenInside, 1);
}

TEST_F(OneLineTest, JobsRunAndCompleteInTheOrderSent) {
    auto held = holdTheThread();
    std::vector<QCoro::Task<std::int64_t>> tasks;
    for (int i = 0; i < 40; ++i) tasks.push_back(db->write(&insertItem, std::to_string(i)));
    std::vector<std::int64_t> completed;
    auto collect = [&]() -> QCoro::Task<void> {
        for (auto& task : tasks) completed.push_back(co_await std::move(task));
    };
    release();
    wait(std::move(held));
    wait(collect());
    std::vector<std::int64_t> expected(40);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(completed, expected);
    const auto stored = wait(db->read(&OneLineTest::names));
    ASSERT_EQ(stored.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(stored[static_cast<std::size_t>(i)], std::to_string(i));
}

}  // namespace
}  // namespace brelo::db

namespace brelo::db {
namespace {

class FixedClock final : public Clock {
public:
    explicit FixedClock(std::int64_t micros) : _micros(micros) {}
    std::int64_t nowMicros() const override { return _micros; }
    QTimeZone localZone() const override { return QTimeZone::utc(); }
    std::unique_ptr<TimerHandle> startSingleShot(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    std::unique_ptr<TimerHandle> startPeriodic(std::chrono::milliseconds, std::function<void()>) override { return {}; }

private:
    std::int64_t _micros;
};

TEST(SyncStamp, CutsToTheWholeSecond) {
    EXPECT_EQ(syncStampNow(FixedClock(36'930'999'999)), 36'930'000'000);  // 10:15:30.999999
    EXPECT_EQ(syncStampNow(FixedClock(-1)), -1'000'000);
}

}  // namespace
}  // namespace brelo::db
