#include "app/database/log_interceptor.h"
#include "app/database/connection.h"

#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class FakeSpan final : public QuerySpan {
public:
    explicit FakeSpan(std::vector<std::string>& log) : _log(log) {}
    bool finished() const override { return _finished; }
    void setData(const std::string& key, const std::string& value) override { _log.push_back(key + "=" + value); }
    void setStatus(const std::string& status) override { _log.push_back("status=" + status); }
    void setError(std::exception_ptr) override { _log.push_back("error"); }
    void finish() override {
        _finished = true;
        _log.push_back("finish");
    }

private:
    std::vector<std::string>& _log;
    bool _finished = false;
};

class LogInterceptorTest : public ::testing::Test {
protected:
    LogInterceptorTest() : connection(dir.stdPath("log.db")) {
        base.runCustom("CREATE TABLE config_items (k TEXT, v TEXT)", {});
        base.runCustom("CREATE TABLE plain (k TEXT)", {});
    }
    Executor& chain(QuerySpanFactory spans = {}) {
        interceptor = std::make_shared<LogInterceptor>([this](const DatabaseTalkerLog& e) { entries.push_back(e); },
                                                       std::move(spans));
        return buildExecutorChain(base, {interceptor}, layers);
    }

    brelo::testing::TempDir dir;
    Connection connection;
    BaseExecutor base{connection};
    std::vector<std::unique_ptr<Executor>> layers;
    std::shared_ptr<LogInterceptor> interceptor;
    std::vector<DatabaseTalkerLog> entries;
};

struct RedactCase {
    std::string sql;
    SqlArgs args;
    std::string expected;
};
void PrintTo(const RedactCase& c, std::ostream* os) { *os << c.sql.substr(0, 40); }

class ArgsForLogTest : public ::testing::TestWithParam<RedactCase> {};

TEST_P(ArgsForLogTest, RedactsStatementsOnHiddenTables) {
    EXPECT_EQ(sqlArgsText(LogInterceptor::argsForLog(GetParam().sql, GetParam().args)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgsForLogTest,
    ::testing::Values(
        RedactCase{"SELECT * FROM config_namespaces JOIN config_items ON 1 WHERE a = ? AND b = ?",
                   {std::string("x"), std::int64_t{2}}, "[[REDACTED], [REDACTED]]"},
        RedactCase{"SELECT * FROM config_items", {}, "[]"},
        RedactCase{"INSERT INTO device_topologies (id) VALUES (?)", {std::string("t")}, "[[REDACTED]]"},
        RedactCase{"INSERT INTO sync_outbox (target_table, payload) VALUES (?, ?)",
                   {std::string("device_topologies"), std::string("{token}")}, "[[REDACTED], [REDACTED]]"},
        RedactCase{"SELECT * FROM users WHERE email = ?", {std::string("a@b.c")}, "[[REDACTED]]"},
        RedactCase{"UPDATE addresses SET phone = ?", {std::string("+356")}, "[[REDACTED]]"},
        RedactCase{"SELECT * FROM companies WHERE vat = ?", {std::string("MT1")}, "[[REDACTED]]"},
        RedactCase{"SELECT * FROM orders WHERE id = ? AND n = ?", {std::string("o1"), SqlValue{}}, "[o1, null]"}));

TEST_F(LogInterceptorTest, LogsEachStatementWithItsDurationAndDescription) {
    auto& ex = chain();
    ex.runSelect("SELECT * FROM plain", {});
    ex.runInsert("INSERT INTO plain (k) VALUES (?)", {std::string("a")});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(entries[0].message(), StartsWith("Duration: 0:00:00."));
    EXPECT_THAT(entries[0].message(), HasSubstr(" :: SELECT: SELECT * FROM plain (Args: [])"));
    EXPECT_EQ(entries[1].operationType(), "INSERT");
    EXPECT_EQ(entries[1].statement(), "INSERT INTO plain (k) VALUES (?) (Args: [a])");
    EXPECT_EQ(entries[1].key(), "database");
    EXPECT_EQ(entries[1].title(), "Database");
}

// The entry keeps the statement as it ran and writes its texts where it is read; the
// arguments of a hidden table stay out of it either way.
TEST_F(LogInterceptorTest, AnEntryReadElsewhereShowsWhatRanWithHiddenArgumentsRedacted) {
    auto& ex = chain();
    ex.runSelect("SELECT * FROM plain WHERE k = ?", {std::string("visible")});
    EXPECT_THROW(ex.runSelect("SELECT * FROM users WHERE email = ?", {std::string("a@b.c")}), SqliteException);
    ASSERT_EQ(entries.size(), 2u);
    const auto moved = std::move(entries);
    EXPECT_EQ(moved[0].statement(), "SELECT * FROM plain WHERE k = ? (Args: [visible])");
    EXPECT_THAT(moved[0].message(), HasSubstr(" :: SELECT: SELECT * FROM plain WHERE k = ? (Args: [visible])"));
    EXPECT_EQ(moved[1].statement(), "SELECT * FROM users WHERE email = ? (Args: [[REDACTED]])");
    EXPECT_THAT(moved[1].message(), Not(HasSubstr("a@b.c")));
    ASSERT_TRUE(moved[1].args());
    EXPECT_EQ(sqlArgsText(*moved[1].args()), "[[REDACTED]]");
}

TEST_F(LogInterceptorTest, AFailingStatementIsLoggedAndItsErrorReachesTheCaller) {
    std::vector<std::string> spanLog;
    auto& ex = chain([&](const std::string& op, const std::string& label) {
        spanLog.push_back(op + " " + label);
        return std::make_unique<FakeSpan>(spanLog);
    });
    EXPECT_THROW(ex.runSelect("SELECT * FROM missing", {}), SqliteException);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_THAT(entries[0].message(), HasSubstr("SELECT: SELECT * FROM missing (Args: [])"));
    EXPECT_THAT(spanLog, ElementsAre("db.sql.query SELECT", "db.system=sqlite", "db.operation=SELECT",
                                     "db.statement=SELECT * FROM missing (Args: [])", "status=internal_error", "error",
                                     "finish"));
}

TEST_F(LogInterceptorTest, SpanStatementsAreCutAt500CharactersButTheLogKeepsAll) {
    std::vector<std::string> spanLog;
    auto& ex = chain([&](const std::string&, const std::string&) { return std::make_unique<FakeSpan>(spanLog); });
    std::string sql = "SELECT 1 AS a";
    while (sql.size() < 800) sql += " -- padding";
    ex.runSelect(sql, {});
    EXPECT_EQ(*entries[0].statement(), sql + " (Args: [])");
    EXPECT_EQ(spanLog[2], "db.statement=" + sql.substr(0, 500) + "...");
}

TEST_F(LogInterceptorTest, ABrokenSpanFactoryOnlyDropsTheSpan) {
    auto& ex = chain([](const std::string&, const std::string&) -> std::unique_ptr<QuerySpan> {
        throw std::runtime_error("tracing down");
    });
    EXPECT_EQ(ex.runSelect("SELECT 1", {}).size(), 1u);
    EXPECT_EQ(entries.size(), 1u);
}

TEST_F(LogInterceptorTest, TransactionsAndBatchesAreLoggedInOrder) {
    auto& ex = chain();
    transaction(ex, [](Executor& tx) {
        tx.runInsert("INSERT INTO plain (k) VALUES (?)", {std::string("a")});
        tx.runInsert("INSERT INTO plain (k) VALUES (?)", {std::string("b")});
    });
    Batch batch{{"INSERT INTO plain (k) VALUES (?)", "DELETE FROM plain WHERE k = ?", "UPDATE plain SET k = ?"}, {}};
    for (int i = 0; i < 10; ++i) batch.arguments.push_back({static_cast<std::size_t>(i % 3), {std::string("x")}});
    ex.runBatched(batch);
    std::vector<std::string> kinds;
    for (const auto& e : entries) kinds.push_back(e.operationType().value_or(e.message()));
    EXPECT_THAT(kinds, ElementsAre("Database SQL: Beginning transaction", "INSERT", "INSERT", "COMMIT", "BATCHED"));
    EXPECT_EQ(*entries[3].statement(), "Transaction commit");
    EXPECT_EQ(*entries[4].statement(), "Statements (Count: 3)");
}

TEST(DatabaseTalkerLogTest, DurationFormat) {
    EXPECT_EQ(DatabaseTalkerLog("M", std::nullopt, std::nullopt, std::nullopt, std::chrono::microseconds(4213)).message(),
              "Duration: 0:00:00.004213 :: M");
    EXPECT_EQ(DatabaseTalkerLog("M").message(), "M");
    EXPECT_EQ(durationText(std::chrono::microseconds(3'723'000'001)), "1:02:03.000001");
}

}  // namespace
}  // namespace brelo::db
