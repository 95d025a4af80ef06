#pragma once

// The one way tests build a database: a real SQLite file in a temporary folder, opened through
// the till's own chain (`localDbOptions`: the schema set-up, the statement log under the
// outbox capture, the write context of each job), with the whole schema or only chosen tables.
//
// The outbox capture reports to a recording sink that fails the running test when a write to
// a synchronised table could not be attributed to a row: such a change would never reach the
// back office.

#include "app/data/database_module.h"
#include "app/database/sql_value.h"
#include "app/utils/error_report_sink.h"
#include "testing/temp_dir.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {
class Interceptor;
class OutboxInterceptor;
}  // namespace brelo::db

namespace brelo::testing {

// The error sink of a test database's outbox capture. Keeps what the capture reports; a
// write it could not attribute to a row fails the running test unless allowed. Called on the
// database thread.
class RecordingOutboxSink final : public ErrorReportSink {
public:
    void addBreadcrumb(ErrorBreadcrumb breadcrumb) noexcept override;
    void captureException(ErrorReport report) noexcept override;

    // For tests that make such writes on purpose: they are kept without failing.
    void allowUnattributedWrites(bool allow = true);

    std::vector<ErrorBreadcrumb> breadcrumbs() const;
    std::vector<ErrorReport> reports() const;
    // The breadcrumbs of writes that could not be attributed to a row.
    std::vector<ErrorBreadcrumb> unattributedWrites() const;
    void clear();

    // Whether the capture's breadcrumb tells of a write it could not attribute to a row.
    static bool isUnattributedWrite(const ErrorBreadcrumb& breadcrumb);

private:
    mutable std::mutex _mutex;
    bool _allowUnattributed = false;
    std::vector<ErrorBreadcrumb> _breadcrumbs;
    std::vector<ErrorReport> _reports;
};

struct TestDatabaseOptions {
    // The tables to create (with their indexes, and the views over them only); empty: the
    // whole schema. `sync_outbox` always comes: the outbox capture writes there.
    std::vector<std::string> tables;
    // Stamps the outbox rows; the system clock when null.
    const Clock* clock = nullptr;
    // Who writes and on which till, asked as each job is sent (as the till asks for the
    // signed-in staff member and its device id). Nobody by default.
    OutboxResolvers resolvers;
    // Sits in the statement log's place, under the outbox capture; the till's statement log
    // writing nowhere when null.
    std::shared_ptr<db::Interceptor> statementLog;
    std::string fileName = "app.db";
};

// One change captured into `sync_outbox`: operation, row id and payload.
using CapturedChange = std::tuple<std::string, std::string, std::string>;

class TestDatabase {
public:
    TestDatabase();
    // Builds and opens the database; throws std::invalid_argument for a table the schema
    // does not declare, and whatever the open throws.
    explicit TestDatabase(TestDatabaseOptions options);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    AppDatabase& database() const { return *_database; }
    const std::shared_ptr<AppDatabase>& shared() const { return _database; }
    db::OutboxInterceptor& outbox() const { return *_outbox; }
    RecordingOutboxSink& reports() const { return *_reports; }
    std::string path() const;

    // The captured changes of `table`, oldest first.
    std::vector<CapturedChange> capturedChanges(const std::string& table) const;
    // The names of the tables in the file (SQLite's own left out), sorted.
    std::vector<std::string> tableNames() const;

    // Runs `statement` as a write job outside the typed table API, as DDL and pragmas run (the
    // outbox capture leaves it alone). A statement that writes a synchronised table fails the
    // running test and is not run: tests write those tables through the typed table API, which
    // the till itself uses, or through `storeUnrepresentableValue`.
    void sql(const std::string& statement, const db::SqlArgs& args = {}) const;
    // Writes a value into the synchronised `table` with raw SQL, run as `sql` runs it: only for
    // a stored value the typed API cannot write (an unknown code, NULL in a column its record
    // makes non-optional, a corrupt value from an older till). Fails the running test, and runs
    // nothing, when the statement writes any other table or none.
    void storeUnrepresentableValue(std::string_view table, const std::string& statement,
                                   const db::SqlArgs& args = {}) const;
    // The synchronised tables that `statement` inserts into, replaces in, updates or deletes
    // from, in the order it names them.
    static std::vector<std::string> synchronisedTablesWrittenBy(std::string_view statement);

private:
    TempDir _dir;
    std::string _fileName;
    std::shared_ptr<RecordingOutboxSink> _reports = std::make_shared<RecordingOutboxSink>();
    std::shared_ptr<AppDatabase> _database;
    db::OutboxInterceptor* _outbox = nullptr;
};

}  // namespace brelo::testing
