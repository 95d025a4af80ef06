#include "app/database/connection.h"

#include "app/database/read_memo.h"
#include "app/database/wal_checkpointer.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>

namespace brelo::db {

const std::vector<std::string>& connectionSetupStatements() {
    static const std::vector<std::string> statements = {
        "PRAGMA synchronous = NORMAL",
        "PRAGMA journal_size_limit = 6291456",
        "PRAGMA cache_size = -64000",
        "PRAGMA temp_store = MEMORY",
        "PRAGMA mmap_size = 268435456",
        "PRAGMA threads = 4",
    };
    return statements;
}

const std::vector<std::string>& connectionAcceptedStatements() {
    static const std::vector<std::string> statements = {
        "PRAGMA journal_mode = WAL",
        "PRAGMA optimize = 0x10002",
    };
    return statements;
}

Connection::Connection(std::string path, std::chrono::milliseconds busyTimeout)
    : _path(std::move(path)),
      _busyTimeout(busyTimeout),
      _checkpointer(std::make_unique<WalCheckpointer>(busyTimeout)) {}

namespace {

// SQLite's names of a database without a file of its own: opened as they are.
bool isFilelessDatabase(const std::string& path) { return path.empty() || path == ":memory:"; }

// The journal mode the open file is in, as SQLite names it ("wal", "delete", "memory"…); empty
// when it cannot be read.
std::string journalModeOf(sqlite3* db) {
    std::string mode;
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    return mode;
}

}  // namespace

void Connection::runSetUp(const std::vector<std::string>& statements) {
    for (const auto& statement : statements) {
        char* error = nullptr;
        int code = sqlite3_exec(_db, statement.c_str(), nullptr, nullptr, &error);
        // Switching a new file to WAL while another opener reads it can be refused at once
        // (SQLite does not wait where waiting could deadlock): it is tried again until the busy
        // timeout has passed.
        const auto giveUp = std::chrono::steady_clock::now() + _busyTimeout;
        while ((code & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < giveUp) {
            sqlite3_free(error);
            error = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            code = sqlite3_exec(_db, statement.c_str(), nullptr, nullptr, &error);
        }
        if (code != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errstr(code);
            sqlite3_free(error);
            throw SqliteException(code, fmt::format("Database set-up \"{}\" failed: {} (code {})", statement, message,
                                                    code));
        }
    }
}

Connection::~Connection() { close(); }

void Connection::fail(int code, const std::string& context) const {
    const char* message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
    throw SqliteException(code, fmt::format("{}: {} (code {})", context, message, code));
}

void Connection::open(const std::function<void(Connection&)>& accept) {
    if (_db) return;
    std::error_code ec;
    const bool fileless = isFilelessDatabase(_path);
    const auto absolute = fileless ? std::filesystem::path(_path) : std::filesystem::absolute(_path, ec);
    if (ec) throw SqliteException(SQLITE_CANTOPEN, fmt::format("Cannot resolve the database path {}", _path));
    if (!fileless && absolute.has_parent_path() && !std::filesystem::exists(absolute.parent_path(), ec)) {
        std::filesystem::create_directories(absolute.parent_path(), ec);
        if (ec) {
            throw SqliteException(SQLITE_CANTOPEN, fmt::format("Cannot create the database folder {}: {}",
                                                               absolute.parent_path().string(), ec.message()));
        }
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(absolute.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw SqliteException(rc, fmt::format("Cannot open the database {}: {} (code {})", absolute.string(),
                                              message, rc));
    }
    sqlite3_extended_result_codes(db, 1);
    // Before any statement reads the file: a file another connection holds locked is waited
    // for, never failed at once.
    sqlite3_busy_timeout(db, static_cast<int>(_busyTimeout.count()));
    _db = db;
    static std::atomic<std::uint64_t> opened{0};
    _openNumber = ++opened;
    _changesByTable.clear();
    _changeLog.clear();
    _logged = 0;
    sqlite3_update_hook(
        db, [](void* self, int op, const char* database, const char* table, sqlite3_int64 rowid) {
            onRowChange(self, op, database, table, rowid);
        },
        this);
    try {
        runSetUp(connectionSetupStatements());
        // Nothing is written to the file before it is accepted.
        if (accept) accept(*this);
        runSetUp(connectionAcceptedStatements());
        // Only now may another connection open the file: it has been accepted, and is in WAL
        // mode unless the file system refused it.
        if (journalModeOf(_db) == "wal") _checkpointer->start(_db);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close() {
    // The checkpoint thread's connection closes first: this one, closing last, removes the log.
    _checkpointer->stop();
    for (auto& [sql, cached] : _cache) sqlite3_finalize(cached.statement);
    _cache.clear();
    _index.clear();
    if (_db) {
        // Without waiting for anyone: the last connection to close removes the log anyway.
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

sqlite3_stmt* Connection::prepare(const std::string& sql, bool cache, bool& owned, CachedStatement*& entry) {
    entry = nullptr;
    if (!_db) throw SqliteException(SQLITE_MISUSE, "The database is not open");
    if (cache) {
        auto found = _index.find(sql);
        if (found != _index.end()) {
            _cache.splice(_cache.begin(), _cache, found->second);
            owned = false;
            entry = &found->second->second;
            return entry->statement;
        }
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(_db, sql.c_str(), static_cast<int>(sql.size()),
                                      cache ? SQLITE_PREPARE_PERSISTENT : 0, &statement, &tail);
    if (rc != SQLITE_OK) fail(rc, fmt::format("Cannot prepare \"{}\"", sql));
    if (!statement) {
        // Only white space or a comment.
        owned = true;
        return nullptr;
    }
    if (tail && *tail) {
        // More than one statement in the text: run it as a script, never with arguments.
        sqlite3_finalize(statement);
        throw SqliteException(SQLITE_MISUSE, fmt::format("More than one statement in \"{}\"", sql));
    }
    if (!cache) {
        owned = true;
        return statement;
    }
    owned = false;
    _cache.emplace_front(sql, CachedStatement{statement, nullptr});
    _index.emplace(sql, _cache.begin());
    if (_cache.size() > statementCacheSize) {
        auto& last = _cache.back();
        _index.erase(last.first);
        sqlite3_finalize(last.second.statement);
        _cache.pop_back();
    }
    entry = &_cache.front().second;
    return statement;
}

// A prepared statement in use: bound on construction, reset (or finalised) on destruction.
class Connection::Statement {
public:
    Statement(Connection& connection, const std::string& sql, const SqlArgs& args, bool cache)
        : _connection(connection), _sql(sql) {
        _statement = connection.prepare(sql, cache, _owned, _entry);
        if (!_statement) return;
        const int expected = sqlite3_bind_parameter_count(_statement);
        if (expected != static_cast<int>(args.size())) {
            release();
            throw SqliteException(SQLITE_RANGE, fmt::format("\"{}\" takes {} arguments, {} given", sql, expected,
                                                            args.size()));
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            if (auto* integer = std::get_if<std::int64_t>(&args[i])) {
                rc = sqlite3_bind_int64(_statement, index, *integer);
            } else if (auto* real = std::get_if<double>(&args[i])) {
                rc = sqlite3_bind_double(_statement, index, *real);
            } else if (auto* text = std::get_if<std::string>(&args[i])) {
                // Bound without a copy: `args` outlives this statement's use, and release()
                // clears the bindings (or finalises the statement) before it returns.
                rc = sqlite3_bind_text64(_statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                rc = sqlite3_bind_null(_statement, index);
            }
            if (rc != SQLITE_OK) {
                release();
                _connection.fail(rc, fmt::format("Cannot bind argument {} of \"{}\"", index, sql));
            }
        }
    }
    ~Statement() { release(); }

    sqlite3_stmt* get() const { return _statement; }
    // The cache slot of a cached statement, null for an owned one.
    CachedStatement* entry() const { return _entry; }
    // Steps once; true while a row is ready.
    bool step() {
        const int rc = sqlite3_step(_statement);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        _connection.fail(rc, fmt::format("\"{}\" failed", _sql));
    }

private:
    void release() {
        if (!_statement) return;
        if (_owned) {
            sqlite3_finalize(_statement);
        } else {
            sqlite3_reset(_statement);
            sqlite3_clear_bindings(_statement);
        }
        _statement = nullptr;
    }

    Connection& _connection;
    const std::string& _sql;
    sqlite3_stmt* _statement = nullptr;
    CachedStatement* _entry = nullptr;
    bool _owned = true;
};

// The statement's column names. A cached statement keeps the list of its last run and hands
// it out again while the statement has not been prepared again since (a schema change
// re-prepares it, and `SELECT *` may then answer other columns) and every name is unchanged;
// names are compared only after such a re-preparation.
std::shared_ptr<const std::vector<std::string>> Connection::columnNames(sqlite3_stmt* statement, int count,
                                                                        CachedStatement* entry) {
    const int prepared = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (entry && entry->columns && entry->columns->size() == static_cast<std::size_t>(count)) {
        if (entry->prepared == prepared) return entry->columns;
        bool same = true;
        for (int i = 0; i < count && same; ++i) {
            same = (*entry->columns)[static_cast<std::size_t>(i)] == sqlite3_column_name(statement, i);
        }
        if (same) {
            entry->prepared = prepared;
            return entry->columns;
        }
    }
    auto columns = std::make_shared<std::vector<std::string>>();
    columns->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) columns->emplace_back(sqlite3_column_name(statement, i));
    if (entry) {
        entry->columns = columns;
        entry->prepared = prepared;
    }
    return columns;
}

Rows Connection::select(const std::string& sql, const SqlArgs& args) {
    Statement statement(*this, sql, args, /*cache=*/true);
    Rows rows;
    if (!statement.get()) return rows;
    // The first step comes before the names are read: a statement prepared before a schema
    // change is prepared again on its first step, and only then names the new columns.
    bool hasRow = statement.step();
    const int count = sqlite3_column_count(statement.get());
    rows.columns = columnNames(statement.get(), count, statement.entry());
    for (; hasRow; hasRow = statement.step()) {
        std::vector<SqlValue> row;
        row.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(statement.get(), i)) {
            case SQLITE_INTEGER: row.emplace_back(std::int64_t{sqlite3_column_int64(statement.get(), i)}); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement.get(), i)); break;
            case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
                const int bytes = sqlite3_column_bytes(statement.get(), i);
                row.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(bytes)));
            }
            }
        }
        rows.values.push_back(std::move(row));
    }
    return rows;
}

std::int64_t Connection::execute(const std::string& sql, const SqlArgs& args) {
    // Statements without arguments (pragmas, BEGIN, DDL) are not worth a cache slot.
    Statement statement(*this, sql, args, /*cache=*/!args.empty());
    if (!statement.get()) return 0;
    while (statement.step()) {
    }
    return sqlite3_changes64(_db);
}

WalCheckpointStats Connection::walCheckpointStats() const { return _checkpointer->stats(); }

std::int64_t Connection::lastInsertRowId() const { return _db ? sqlite3_last_insert_rowid(_db) : 0; }

void Connection::onRowChange(void* self, int operation, const char* /*database*/, const char* table,
                             std::int64_t rowid) {
    auto& connection = *static_cast<Connection*>(self);
    auto& counts = connection._changesByTable;
    std::size_t index = 0;
    while (index < counts.size() && counts[index].first != table) ++index;
    if (index == counts.size()) counts.emplace_back(table, 0);
    ++counts[index].second;
    const RowChange::Kind kind = operation == SQLITE_INSERT   ? RowChange::Kind::insert
                                 : operation == SQLITE_DELETE ? RowChange::Kind::remove
                                                              : RowChange::Kind::update;
    const LoggedChange change{kind, static_cast<std::uint32_t>(index), rowid};
    if (connection._changeLog.size() < rowChangeLogSize) {
        connection._changeLog.push_back(change);
    } else {
        connection._changeLog[connection._logged % rowChangeLogSize] = change;
    }
    ++connection._logged;
}

// "PRAGMA data_version", stepped on its cached statement without building a result: every
// kept read asks it.
std::int64_t Connection::othersDataVersion() {
    static const std::string sql = "PRAGMA data_version";
    Statement statement(*this, sql, {}, /*cache=*/true);
    if (!statement.get() || !statement.step()) throw SqliteException(SQLITE_ERROR, "PRAGMA data_version answered nothing");
    return sqlite3_column_int64(statement.get(), 0);
}

std::optional<std::vector<RowChange>> Connection::rowChangesSince(const DataVersion& version) {
    if (!_db || version.connection != _openNumber || version.rollbacks != _rollbacks) return std::nullopt;
    if (version.logged > _logged || _logged - version.logged > rowChangeLogSize) return std::nullopt;
    // Every change SQLite counted must have been reported row by row (a table emptied at once,
    // or a row replaced on a conflict, is not).
    const std::uint64_t count = _logged - version.logged;
    if (sqlite3_total_changes64(_db) - version.total != static_cast<std::int64_t>(count)) return std::nullopt;
    // Nor may another connection have committed since.
    if (othersDataVersion() != version.others) return std::nullopt;
    std::vector<RowChange> out;
    out.reserve(count);
    for (std::uint64_t n = version.logged; n < _logged; ++n) {
        const LoggedChange& change = _changeLog[n % rowChangeLogSize];
        out.push_back(RowChange{change.kind, _changesByTable[change.table].first, change.rowid});
    }
    return out;
}

DataVersion Connection::dataVersion(const std::vector<std::string_view>& ignoring) {
    if (!_db) throw SqliteException(SQLITE_MISUSE, "The database is not open");
    std::int64_t changes = sqlite3_total_changes64(_db);
    for (const auto& [name, count] : _changesByTable) {
        if (std::find(ignoring.begin(), ignoring.end(), name) != ignoring.end()) changes -= count;
    }
    // The pragma runs as a statement: it looks at the file, so a commit by another
    // connection is seen even before this one has read anything since.
    const std::int64_t others = othersDataVersion();
    return DataVersion{.connection = _openNumber,
                       .changes = changes,
                       .rollbacks = _rollbacks,
                       .others = others,
                       .logged = _logged,
                       .total = sqlite3_total_changes64(_db)};
}

// ---- BaseExecutor --------------------------------------------------------------------------

class BaseTransaction final : public TransactionExecutor {
public:
    explicit BaseTransaction(BaseExecutor& base) : _base(base), _level(base._frames.size()) {
        _base.ensureOpen();
        const char* begin = _base._begin == BaseExecutor::Begin::immediate ? "BEGIN IMMEDIATE" : "BEGIN";
        _base._connection.execute(_level == 1 ? begin : savepointSql("SAVEPOINT"), {});
        _base._frames.emplace_back();
    }
    ~BaseTransaction() override {
        if (!_done) {
            try {
                rollback();
            } catch (...) {
            }
        }
    }

    Rows runSelect(const std::string& sql, const SqlArgs& args) override { return _base.runSelect(sql, args); }
    std::int64_t runInsert(const std::string& sql, const SqlArgs& args) override { return _base.runInsert(sql, args); }
    std::int64_t runUpdate(const std::string& sql, const SqlArgs& args) override { return _base.runUpdate(sql, args); }
    std::int64_t runDelete(const std::string& sql, const SqlArgs& args) override { return _base.runDelete(sql, args); }
    void runCustom(const std::string& sql, const SqlArgs& args) override { _base.runCustom(sql, args); }
    void runBatched(const Batch& batch) override { _base.runBatched(batch); }
    std::unique_ptr<TransactionExecutor> beginTransaction() override { return std::make_unique<BaseTransaction>(_base); }
    bool supportsNestedTransactions() const override { return true; }
    const WriteContext& context() const override { return _base.context(); }
    void notifyUpdates(const std::vector<TableUpdate>& updates) override { _base.notifyUpdates(updates); }
    std::optional<DataVersion> dataVersion(const std::vector<std::string_view>& ignoring) override {
        return _base.dataVersion(ignoring);
    }
    ReadMemo* readMemo() override { return _base.readMemo(); }
    std::optional<std::vector<RowChange>> rowChangesSince(const DataVersion& version) override {
        return _base.rowChangesSince(version);
    }

    void commit() override {
        checkOpen();
        _base._connection.execute(_level == 1 ? "COMMIT" : savepointSql("RELEASE"), {});
        _done = true;
        auto frame = std::move(_base._frames.back());
        _base._frames.pop_back();
        _base.notifyUpdates(frame);
    }
    void rollback() override {
        checkOpen();
        _done = true;
        _base._frames.pop_back();
        _base._connection.noteRollback();
        if (_level == 1) {
            _base._connection.execute("ROLLBACK", {});
        } else {
            _base._connection.execute(savepointSql("ROLLBACK TO"), {});
            _base._connection.execute(savepointSql("RELEASE"), {});
        }
    }

private:
    std::string savepointSql(const char* verb) const { return fmt::format("{} s{}", verb, _level); }
    void checkOpen() const {
        if (_done) throw SqliteException(SQLITE_MISUSE, "The transaction has already ended");
        if (_base._frames.size() != _level + 1) {
            throw SqliteException(SQLITE_MISUSE, "A nested transaction is still open");
        }
    }

    BaseExecutor& _base;
    std::size_t _level;
    bool _done = false;
};

BaseExecutor::BaseExecutor(Connection& connection, std::function<void(Connection&)> onOpen, Begin begin)
    : _connection(connection), _onOpen(std::move(onOpen)), _begin(begin), _memo(std::make_unique<ReadMemo>()) {}

BaseExecutor::~BaseExecutor() = default;

std::optional<DataVersion> BaseExecutor::dataVersion(const std::vector<std::string_view>& ignoring) {
    ensureOpen();
    return _connection.dataVersion(ignoring);
}

std::optional<std::vector<RowChange>> BaseExecutor::rowChangesSince(const DataVersion& version) {
    ensureOpen();
    return _connection.rowChangesSince(version);
}

void BaseExecutor::ensureOpen() {
    if (_setUpFailure) std::rethrow_exception(_setUpFailure);
    if (_connection.isOpen()) return;
    if (!_onOpen) {
        _connection.open();
        return;
    }
    bool setUpFailed = false;
    try {
        _connection.open([this, &setUpFailed](Connection& connection) {
            try {
                _onOpen(connection);
            } catch (...) {
                setUpFailed = true;
                throw;
            }
        });
    } catch (...) {
        // The creation or upgrade is not tried again on this connection.
        if (setUpFailed) _setUpFailure = std::current_exception();
        throw;
    }
}

Rows BaseExecutor::runSelect(const std::string& sql, const SqlArgs& args) {
    ensureOpen();
    return _connection.select(sql, args);
}

std::int64_t BaseExecutor::runInsert(const std::string& sql, const SqlArgs& args) {
    ensureOpen();
    _connection.execute(sql, args);
    return _connection.lastInsertRowId();
}

std::int64_t BaseExecutor::runUpdate(const std::string& sql, const SqlArgs& args) {
    ensureOpen();
    return _connection.execute(sql, args);
}

std::int64_t BaseExecutor::runDelete(const std::string& sql, const SqlArgs& args) {
    ensureOpen();
    return _connection.execute(sql, args);
}

void BaseExecutor::runCustom(const std::string& sql, const SqlArgs& args) {
    ensureOpen();
    _connection.execute(sql, args);
}

void BaseExecutor::runBatched(const Batch& batch) {
    ensureOpen();
    for (const auto& [index, args] : batch.arguments) {
        if (index >= batch.statements.size()) {
            throw SqliteException(SQLITE_RANGE, "A batch argument set names no statement");
        }
        _connection.execute(batch.statements[index], args);
    }
}

std::unique_ptr<TransactionExecutor> BaseExecutor::beginTransaction() { return std::make_unique<BaseTransaction>(*this); }

void BaseExecutor::notifyUpdates(const std::vector<TableUpdate>& updates) {
    // Kept once per table and kind: a bulk load must not grow a list per row.
    auto& frame = _frames.back();
    for (const auto& update : updates) {
        if (std::find(frame.begin(), frame.end(), update) == frame.end()) frame.push_back(update);
    }
}

void BaseExecutor::startJob(WriteContext context) {
    _context = std::move(context);
    _frames.assign(1, {});
}

std::vector<TableUpdate> BaseExecutor::finishJob() {
    // A transaction left open by a job has been rolled back by its executor's destructor.
    auto updates = std::move(_frames.front());
    _frames.assign(1, {});
    _context = {};
    return updates;
}

}  // namespace brelo::db
