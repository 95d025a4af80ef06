// Reads kept while the data stands still: served again only when no row changed since, on
// this connection (a rolled-back change included) or by another program.

#include "app/database/connection.h"
#include "app/database/database.h"
#include "app/database/read_memo.h"

#include "testing/await_task.h"
#include "testing/run_in_job.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using brelo::testing::runInJob;
using brelo::testing::wait;

class ReadMemoTest : public ::testing::Test {
public:
    void SetUp() override {
        database = std::make_unique<Database>(DatabaseOptions{.path = dir.stdPath("memo.db")});
        wait(database->write([](Executor& ex) {
            ex.runCustom("CREATE TABLE memo_items (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
            ex.runCustom("CREATE TABLE memo_notes (id INTEGER PRIMARY KEY, note TEXT NOT NULL)");
            ex.runInsert("INSERT INTO memo_items (name) VALUES ('first')", {});
        }));
    }

    // The names, through the memo (the read does not look at the notes); `reads` counts the
    // reads that reached the table.
    std::vector<std::string> names(Executor& ex) {
        static const std::vector<std::string_view> notRead{"memo_notes"};
        return memoisedRead<std::vector<std::string>>(
            ex, "names",
            [this](Executor& inner) {
                ++reads;
                std::vector<std::string> out;
                for (const auto& row : inner.runSelect("SELECT name FROM memo_items ORDER BY id", {}).values) {
                    out.push_back(std::get<std::string>(row[0]));
                }
                return out;
            },
            notRead);
    }
    std::vector<std::string> readNames() {
        return wait(database->read([](Executor& ex, ReadMemoTest* test) { return test->names(ex); }, this));
    }

    brelo::testing::TempDir dir;
    std::unique_ptr<Database> database;
    int reads = 0;
};

struct MemoCase {
    const char* name;
    std::function<void(ReadMemoTest&)> between;
    bool kept;
    std::vector<std::string> expected;
};
void PrintTo(const MemoCase& c, std::ostream* os) { *os << c.name; }

class ReadMemoCaseTest : public ReadMemoTest, public ::testing::WithParamInterface<MemoCase> {
public:
    void insideRolledBack() {
        EXPECT_THROW(wait(database->transaction(
                         {},
                         [](Executor& tx, ReadMemoCaseTest* test) {
                             tx.runInsert("INSERT INTO memo_items (name) VALUES ('ghost')", {});
                             EXPECT_THAT(test->names(tx), ElementsAre("first", "ghost"));
                             throw std::runtime_error("undone");
                         },
                         this)),
                     std::runtime_error);
    }
    void byAnotherProgram() {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(dir.stdPath("memo.db").c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "INSERT INTO memo_items (name) VALUES ('elsewhere')", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
};

const MemoCase kMemoCases[] = {
    {"OtherReadsInBetweenKeepIt",
     [](ReadMemoTest& t) { wait(t.database->read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); })); },
     true, {"first"}},
    {"AChangeToATableTheReadIgnoresKeepsIt",
     [](ReadMemoTest& t) {
         wait(t.database->write([](Executor& ex) { ex.runInsert("INSERT INTO memo_notes (note) VALUES ('n')", {}); }));
     },
     true, {"first"}},
    {"AChangeToBothTablesReadsAgain",
     [](ReadMemoTest& t) {
         wait(t.database->write([](Executor& ex) {
             ex.runInsert("INSERT INTO memo_notes (note) VALUES ('n')", {});
             ex.runInsert("INSERT INTO memo_items (name) VALUES ('second')", {});
         }));
     },
     false, {"first", "second"}},
    {"AnInsertReadsAgain",
     [](ReadMemoTest& t) {
         wait(t.database->write([](Executor& ex) { ex.runInsert("INSERT INTO memo_items (name) VALUES ('second')", {}); }));
     },
     false, {"first", "second"}},
    {"AnUpdateOfTheSameCountReadsAgain",
     [](ReadMemoTest& t) {
         wait(t.database->write([](Executor& ex) { ex.runUpdate("UPDATE memo_items SET name = 'renamed'", {}); }));
     },
     false, {"renamed"}},
    // Read inside the transaction after its write, then rolled back: the change count stays
    // where the write took it, and only the rollback tells the kept read is wrong.
    {"AReadKeptInsideARolledBackTransactionIsNotServed",
     [](ReadMemoTest& t) { static_cast<ReadMemoCaseTest&>(t).insideRolledBack(); }, false, {"first"}},
    {"AChangeByAnotherProgramReadsAgain", [](ReadMemoTest& t) { static_cast<ReadMemoCaseTest&>(t).byAnotherProgram(); },
     false, {"first", "elsewhere"}},
};

TEST_P(ReadMemoCaseTest, ServesTheKeptReadOnlyWhileNothingChanged) {
    const auto& c = GetParam();
    EXPECT_THAT(readNames(), ElementsAre("first"));
    EXPECT_THAT(readNames(), ElementsAre("first"));
    ASSERT_EQ(reads, 1) << "a second read with nothing changed is served from the memo";
    c.between(*this);
    const int before = reads;
    EXPECT_THAT(readNames(), ElementsAreArray(c.expected));
    EXPECT_EQ(reads > before, !c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadMemoCaseTest, ::testing::ValuesIn(kMemoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadMemoTest, KeysAndTypesAreKeptApart) {
    const auto counted = [](Executor& ex, const std::string& key) {
        return memoisedRead<std::int64_t>(ex, key, [](Executor& inner) {
            return std::get<std::int64_t>(inner.runSelect("SELECT COUNT(*) FROM memo_items", {}).values.at(0).at(0));
        });
    };
    EXPECT_THAT(readNames(), ElementsAre("first"));
    // The same key for another type is another entry, not the kept names read as a number.
    EXPECT_EQ(wait(database->read(counted, std::string("names"))), 1);
    EXPECT_EQ(wait(database->read(counted, std::string("other"))), 1);
    EXPECT_THAT(readNames(), ElementsAre("first"));
    EXPECT_EQ(reads, 1);
}

TEST_F(ReadMemoTest, AReadThatChangedTheDataIsNotServedAgain) {
    int runs = 0;
    const auto touching = [&](Executor& ex) {
        return memoisedRead<int>(ex, "touching", [&](Executor& inner) {
            inner.runInsert("INSERT INTO memo_items (name) VALUES ('side effect')", {});
            return ++runs;
        });
    };
    runInJob(*database, touching);
    EXPECT_EQ(runInJob(*database, touching), 2);
}

// A kept read the data has moved on from is brought up to date from the rows written since,
// when every one of them is known; otherwise it is read again whole.
TEST_F(ReadMemoTest, AStaleReadIsRefreshedFromTheRowsWrittenSinceWhenAllAreKnown) {
    std::vector<std::string> refreshed;  // what each refresh was told, "kind table rowid"
    int fullReads = 0;
    const auto count = [&] {
        return runInJob(*database, [&](Executor& ex) {
            return *memoisedRefreshed<std::int64_t>(
                ex, "count",
                [&](Executor& inner) {
                    ++fullReads;
                    return readInteger(inner.runSelect("SELECT COUNT(*) FROM memo_items", {}).values.at(0).at(0));
                },
                [&](Executor& inner, const std::int64_t&, const std::vector<RowChange>& changes) -> std::optional<std::int64_t> {
                    std::string told;
                    for (const auto& change : changes) {
                        const char* kind = change.kind == RowChange::Kind::insert   ? "insert"
                                           : change.kind == RowChange::Kind::update ? "update"
                                                                                    : "remove";
                        told += fmt::format("{}{} {} {}", told.empty() ? "" : ", ", kind, change.table, change.rowid);
                    }
                    refreshed.push_back(told);
                    return readInteger(inner.runSelect("SELECT COUNT(*) FROM memo_items", {}).values.at(0).at(0));
                });
        });
    };
    const auto write = [&](const std::string& sql) {
        wait(database->write([](Executor& ex, const std::string& statement) { ex.runCustom(statement, {}); }, sql));
    };

    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(fullReads, 1);
    EXPECT_TRUE(refreshed.empty());

    write("INSERT INTO memo_items (id, name) VALUES (5, 'five')");
    write("UPDATE memo_items SET name = 'one' WHERE id = 1");
    write("INSERT INTO memo_notes (id, note) VALUES (2, 'n')");
    write("DELETE FROM memo_items WHERE id = 5");
    EXPECT_EQ(count(), 1);
    EXPECT_THAT(refreshed, ElementsAre("insert memo_items 5, update memo_items 1, insert memo_notes 2, remove memo_items 5"));
    EXPECT_EQ(fullReads, 1);

    // Emptied at once (SQLite reports no row) or more rows than the log keeps: read whole.
    write("INSERT INTO memo_items (id, name) VALUES (6, 'six')");
    write("DELETE FROM memo_items");
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(fullReads, 2);
    wait(database->write([](Executor& ex) {
        for (std::size_t i = 0; i <= Connection::rowChangeLogSize; ++i) {
            ex.runInsert("INSERT INTO memo_items (name) VALUES ('many')", {});
        }
    }));
    EXPECT_EQ(count(), static_cast<std::int64_t>(Connection::rowChangeLogSize) + 1);
    EXPECT_EQ(fullReads, 3);
    EXPECT_EQ(refreshed.size(), 1u);
}

TEST(ReadMemo, TheLeastRecentlyUsedEntryGoesAndAStaleOneIsDropped) {
    ReadMemo memo(2);
    const DataVersion now{.connection = 1, .changes = 5};
    const DataVersion later{.connection = 1, .changes = 6};
    memo.keep("a", now, std::make_shared<const int>(1));
    memo.keep("b", now, std::make_shared<const int>(2));
    ASSERT_TRUE(memo.find("a", now));  // "a" used last: "b" goes next
    memo.keep("c", now, std::make_shared<const int>(3));
    EXPECT_FALSE(memo.find("b", now));
    EXPECT_EQ(*static_cast<const int*>(memo.find("a", now).get()), 1);
    EXPECT_FALSE(memo.find("c", later));
    EXPECT_EQ(memo.size(), 1u);
    EXPECT_FALSE(memo.find("c", now)) << "a stale entry is dropped, not kept for an older version";
}

TEST(ReadMemo, WithoutAMemoTheReadAlwaysRuns) {
    class PlainExecutor final : public Executor {
    public:
        Rows runSelect(const std::string&, const SqlArgs&) override { return {}; }
        std::int64_t runInsert(const std::string&, const SqlArgs&) override { return 0; }
        std::int64_t runUpdate(const std::string&, const SqlArgs&) override { return 0; }
        std::int64_t runDelete(const std::string&, const SqlArgs&) override { return 0; }
        void runCustom(const std::string&, const SqlArgs&) override {}
        void runBatched(const Batch&) override {}
        std::unique_ptr<TransactionExecutor> beginTransaction() override { return nullptr; }
        bool supportsNestedTransactions() const override { return false; }
        const WriteContext& context() const override { return _context; }
        void notifyUpdates(const std::vector<TableUpdate>&) override {}

    private:
        WriteContext _context;
    } plain;
    int runs = 0;
    for (int i = 0; i < 2; ++i) memoisedRead<int>(plain, "k", [&](Executor&) { return ++runs; });
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace brelo::db
