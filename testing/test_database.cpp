#include "testing/test_database.h"

#include "app/database/log_interceptor.h"
#include "app/database/migrations/indexes_setup.h"
#include "app/database/outbox_interceptor.h"
#include "app/database/schema_entities.h"
#include "app/database/schema_migration.h"
#include "app/database/synchronised_tables.h"
#include "app/database/generated/schema_catalog.h"
#include "testing/await_task.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <stdexcept>

namespace brelo::testing {

namespace {

using TableSet = std::set<std::string, std::less<>>;

// Creates the chosen tables of the current schema with their declared indexes, the views
// that read only them, and the secondary indexes that fit; then marks the file as of the
// current version, so that the till's own set-up takes it as it is.
// The table a write statement names: INSERT [OR …] INTO, REPLACE INTO, UPDATE [OR …] or
// DELETE FROM, the name bare or quoted, with or without the `main.` schema.
const std::regex& testWriteTargetRe() {
    static const std::regex re(
        R"re(\b(?:INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM)\s+)re"
        R"re((?:["`\[]?main["`\]]?\s*\.\s*)?["`\[]?(\w+)["`\]]?)re",
        std::regex::icase | std::regex::ECMAScript);
    return re;
}

void createTestTables(db::Executor& executor, const TableSet& tables) {
    db::transaction(executor, [&tables](db::Executor& tx) {
        for (const db::SchemaEntity& entity : db::allSchemaEntities()) {
            switch (entity.kind) {
            case db::SchemaEntityKind::Table:
                if (tables.count(entity.name)) {
                    tx.runCustom(std::string(db::declaredTable(entity.name)->createStatement), {});
                }
                break;
            case db::SchemaEntityKind::Index: {
                const db::TableInfo* info = tables.count(entity.table) ? db::declaredTable(entity.table) : nullptr;
                if (info && std::all_of(entity.columns.begin(), entity.columns.end(),
                                        [info](const std::string& column) { return info->column(column) != nullptr; })) {
                    tx.runCustom(entity.createStatement, {});
                }
                break;
            }
            case db::SchemaEntityKind::View:
                if (std::all_of(entity.readTables.begin(), entity.readTables.end(),
                                [&tables](const std::string& table) { return tables.count(table) > 0; })) {
                    tx.runCustom(entity.createStatement, {});
                }
                break;
            }
        }
        db::configureIndexes(tx);
        tx.runCustom(fmt::format("PRAGMA user_version = {}", db::schemaVersion), {});
    });
}

void runStatement(db::Executor& executor, const std::string& statement, const db::SqlArgs& args) {
    executor.runCustom(statement, args);
}

}  // namespace

// ---- the sink ------------------------------------------------------------------------------

bool RecordingOutboxSink::isUnattributedWrite(const ErrorBreadcrumb& breadcrumb) {
    // The capture's only breadcrumb: a write whose rows it could not tell, with its table,
    // operation and statement.
    return breadcrumb.data.is_object() && breadcrumb.data.contains("table") && breadcrumb.data.contains("sql");
}

void RecordingOutboxSink::addBreadcrumb(ErrorBreadcrumb breadcrumb) noexcept {
    bool fail = false;
    {
        std::lock_guard lock(_mutex);
        fail = !_allowUnattributed && isUnattributedWrite(breadcrumb);
        _breadcrumbs.push_back(breadcrumb);
    }
    if (fail) {
        ADD_FAILURE() << "A write to a synchronised table could not be attributed to a row, so it would never be "
                         "synced: "
                      << breadcrumb.message << "\n  statement: " << breadcrumb.data.value("sql", std::string());
    }
}

void RecordingOutboxSink::captureException(ErrorReport report) noexcept {
    std::lock_guard lock(_mutex);
    _reports.push_back(std::move(report));
}

void RecordingOutboxSink::allowUnattributedWrites(bool allow) {
    std::lock_guard lock(_mutex);
    _allowUnattributed = allow;
}

std::vector<ErrorBreadcrumb> RecordingOutboxSink::breadcrumbs() const {
    std::lock_guard lock(_mutex);
    return _breadcrumbs;
}

std::vector<ErrorReport> RecordingOutboxSink::reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
}

std::vector<ErrorBreadcrumb> RecordingOutboxSink::unattributedWrites() const {
    std::lock_guard lock(_mutex);
    std::vector<ErrorBreadcrumb> out;
    std::copy_if(_breadcrumbs.begin(), _breadcrumbs.end(), std::back_inserter(out), isUnattributedWrite);
    return out;
}

void RecordingOutboxSink::clear() {
    std::lock_guard lock(_mutex);
    _breadcrumbs.clear();
    _reports.clear();
}

// ---- the database --------------------------------------------------------------------------

TestDatabase::TestDatabase() : TestDatabase(TestDatabaseOptions{}) {}

TestDatabase::TestDatabase(TestDatabaseOptions options) : _fileName(std::move(options.fileName)) {
    TableSet tables;
    for (const auto& name : options.tables) {
        if (!db::declaredTable(name)) throw std::invalid_argument("The schema declares no table \"" + name + "\"");
        tables.insert(name);
    }
    if (!tables.empty()) tables.insert("sync_outbox");

    auto statementLog = options.statementLog ? std::move(options.statementLog)
                                             : std::make_shared<db::LogInterceptor>([](const db::DatabaseTalkerLog&) {});
    db::DatabaseOptions database =
        localDbOptions(path(), std::move(statementLog), std::move(options.resolvers), _reports, options.clock);
    _outbox = dynamic_cast<db::OutboxInterceptor*>(database.interceptors.back().get());
    if (!_outbox) throw std::logic_error("The till's chain no longer ends in the outbox capture");
    if (!tables.empty()) {
        // A new file gets only the chosen tables; the till's set-up then finds it current.
        database.onOpen = [tables = std::move(tables), setUp = std::move(database.onOpen)](db::Connection& connection) {
            db::BaseExecutor executor(connection);
            if (db::userVersion(executor) == 0) createTestTables(executor, tables);
            setUp(connection);
        };
    }
    _database = std::make_shared<AppDatabase>(std::move(database));
    // Opened now, as the till opens it at start-up: a fault of the schema shows here.
    wait(_database->read([](db::Executor& executor) { return db::userVersion(executor); }));
}

TestDatabase::~TestDatabase() = default;

std::string TestDatabase::path() const { return _dir.stdPath(_fileName); }

std::vector<CapturedChange> TestDatabase::capturedChanges(const std::string& table) const {
    auto task = _database->read(
        [](db::Executor& executor, const std::string& target) {
            return executor.runSelect(
                "SELECT operation, row_id, payload FROM sync_outbox WHERE target_table = ? ORDER BY id", {target});
        },
        table);
    const db::Rows rows = wait(std::move(task));
    std::vector<CapturedChange> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const db::RowView row(rows, i);
        out.emplace_back(db::readText(row["operation"]), db::readText(row["row_id"]), db::readText(row["payload"]));
    }
    return out;
}

std::vector<std::string> TestDatabase::tableNames() const {
    auto task = _database->read([](db::Executor& executor) {
        return executor.runSelect(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY name",
            {});
    });
    const db::Rows rows = wait(std::move(task));
    std::vector<std::string> out;
    for (const auto& row : rows.values) out.push_back(db::readText(row.at(0)));
    return out;
}

std::vector<std::string> TestDatabase::synchronisedTablesWrittenBy(std::string_view statement) {
    std::vector<std::string> out;
    const std::string text(statement);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), testWriteTargetRe()); it != std::sregex_iterator();
         ++it) {
        std::string table = (*it)[1].str();
        if (db::isSynchronisedTable(table) && std::find(out.begin(), out.end(), table) == out.end()) {
            out.push_back(std::move(table));
        }
    }
    return out;
}

void TestDatabase::sql(const std::string& statement, const db::SqlArgs& args) const {
    if (const auto written = synchronisedTablesWrittenBy(statement); !written.empty()) {
        ADD_FAILURE() << "sql() writes the synchronised table \"" << written.front()
                      << "\": write it through the typed table API, or, for a value that API cannot write, "
                         "through storeUnrepresentableValue()\n  statement: "
                      << statement;
        return;
    }
    wait(_database->write(&runStatement, statement, args));
}

void TestDatabase::storeUnrepresentableValue(std::string_view table, const std::string& statement,
                                             const db::SqlArgs& args) const {
    const auto written = synchronisedTablesWrittenBy(statement);
    if (written.size() != 1 || written.front() != table) {
        ADD_FAILURE() << "storeUnrepresentableValue() writes only the synchronised table \"" << table
                      << "\"\n  statement: " << statement;
        return;
    }
    wait(_database->write(&runStatement, statement, args));
}

}  // namespace brelo::testing
