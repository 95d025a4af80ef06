// A change and its outbox row are stored together or not at all, even when the process dies
// at any step: a child process (this test binary again) writes and is killed at an injected
// point; the parent then opens the file and looks.

#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/outbox_interceptor.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace brelo::db {
namespace {

constexpr const char* pointVariable = "BRELO_OUTBOX_CRASH_POINT";
constexpr const char* modeVariable = "BRELO_OUTBOX_CRASH_MODE";
constexpr const char* pathVariable = "BRELO_OUTBOX_CRASH_DB";

[[noreturn]] void die() {
    std::raise(SIGKILL);
    std::abort();
}

// Sits just inside the capture and kills the process at its point.
class Killer final : public Interceptor {
public:
    explicit Killer(std::string point) : _point(std::move(point)) {}

    std::int64_t runInsert(Executor& next, const std::string& sql, const SqlArgs& args) override {
        const bool outbox = sql.rfind("INSERT INTO \"sync_outbox\"", 0) == 0;
        if (outbox && _point == "during_flush" && ++_outboxInserts == _killAtOutboxInsert) die();
        const auto result = next.runInsert(sql, args);
        if (!outbox && _point == "after_write") die();
        return result;
    }
    void commitTransaction(TransactionExecutor& next) override {
        if (_point == "before_commit") die();
        next.commit();
        if (_point == "after_commit") die();
    }
    // In a transaction the flush writes two chunks: die between them.
    void killAtOutboxInsert(int n) { _killAtOutboxInsert = n; }

private:
    std::string _point;
    int _outboxInserts = 0;
    int _killAtOutboxInsert = 1;
};

void runChild(const std::string& mode, const std::string& point, const std::string& path) {
    auto killer = std::make_shared<Killer>(point);
    auto outbox = std::make_shared<OutboxInterceptor>(nullptr, nullptr);
    auto options = appDatabaseOptions(path);
    options.interceptors = {killer, outbox};
    Database db(std::move(options));
    // Opens the file and creates the schema before anything is killed.
    brelo::testing::awaitTask(db.read([](Executor& ex) { return ex.runSelect("SELECT 1", {}).size(); }));
    if (mode == "outside") {
        auto task = db.write([](Executor& ex) { ex.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"only"}); });
        brelo::testing::awaitTask(std::move(task));
    } else {
        killer->killAtOutboxInsert(2);
        auto task = db.transaction({}, [](Executor& tx) {
            for (std::size_t i = 0; i < OutboxInterceptor::flushChunkRows + 10; ++i) {
                tx.runInsert(R"(INSERT INTO "menus" ("id") VALUES (?))", {"m" + std::to_string(i)});
            }
        });
        brelo::testing::awaitTask(std::move(task));
    }
}

// The child: does nothing unless started by the parent below.
TEST(OutboxCrash, Child) {
    const char* point = std::getenv(pointVariable);
    if (!point) GTEST_SKIP() << "runs only as the child of a crash test";
    runChild(std::getenv(modeVariable), point, std::getenv(pathVariable));
    FAIL() << "the child was not killed at " << point;
}

struct CrashCase {
    const char* mode;
    const char* point;
    bool stored;  // row and outbox entry both there (else neither)
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.mode << "_" << c.point; }

class OutboxCrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(OutboxCrashTest, LeavesTheRowAndItsOutboxEntryOrNeither) {
    const CrashCase& c = GetParam();
    brelo::testing::TempDir dir;
    const std::string path = dir.stdPath("app.db");

    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(pointVariable, c.point);
    env.insert(modeVariable, c.mode);
    env.insert(pathVariable, QString::fromStdString(path));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OutboxCrash.Child"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

    Database db(appDatabaseOptions(path));
    const auto counts = brelo::testing::awaitTask(db.read([](Executor& ex) {
        auto count = [&](const char* sql) { return readInteger(ex.runSelect(sql, {}).values.at(0).at(0)); };
        return std::array<std::int64_t, 4>{
            count("SELECT COUNT(*) FROM menus"),
            count("SELECT COUNT(*) FROM sync_outbox"),
            count("SELECT COUNT(*) FROM menus m WHERE NOT EXISTS (SELECT 1 FROM sync_outbox o "
                  "WHERE o.target_table = 'menus' AND o.row_id = m.id)"),
            count("SELECT COUNT(*) FROM sync_outbox o WHERE NOT EXISTS (SELECT 1 FROM menus m WHERE m.id = o.row_id)"),
        };
    }));
    EXPECT_EQ(counts[2], 0) << "rows without their outbox entry";
    EXPECT_EQ(counts[3], 0) << "outbox entries without their row";
    const std::int64_t written = std::string(c.mode) == "outside" ? 1 : OutboxInterceptor::flushChunkRows + 10;
    EXPECT_EQ(counts[0], c.stored ? written : 0);
    EXPECT_EQ(counts[1], c.stored ? written : 0);
}

INSTANTIATE_TEST_SUITE_P(Points, OutboxCrashTest,
                         ::testing::Values(CrashCase{"outside", "after_write", false},
                                           CrashCase{"outside", "during_flush", false},
                                           CrashCase{"outside", "before_commit", false},
                                           CrashCase{"outside", "after_commit", true},
                                           CrashCase{"transaction", "after_write", false},
                                           CrashCase{"transaction", "during_flush", false},
                                           CrashCase{"transaction", "before_commit", false},
                                           CrashCase{"transaction", "after_commit", true}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.mode) + "_" + info.param.point;
                         });

}  // namespace
}  // namespace brelo::db
