#pragma once

#include "app/database/executor.h"
#include "app/database/sql_value.h"

#include <chrono>
#include <deque>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brelo::db {

class WalCheckpointer;
struct WalCheckpointStats;

// The set-up statements run, in this order, each time the connection opens, right after the
// wait for a locked file is switched on. None of them writes to the file.
const std::vector<std::string>& connectionSetupStatements();
// The set-up statements run once the file has been accepted (its schema version checked,
// created or upgraded): they write to the file.
const std::vector<std::string>& connectionAcceptedStatements();

// How long a statement waits for a file locked by another connection before it fails with
// SQLite's busy error.
inline constexpr std::chrono::milliseconds defaultBusyTimeout{30000};

// The one SQLite connection of the process. Lives on, and is only touched from, the database
// thread. Opens lazily; caches up to 256 prepared statements by SQL text (least recently used
// closed first). One edit of a sale runs well over a hundred distinct statements; a cache
// smaller than that cycle is emptied before any statement comes round again. While it is open,
// the write-ahead log of its file is checkpointed by a thread of its own (WalCheckpointer). A
// path of ":memory:" (in memory) or "" (a temporary file) names a database without a file of
// its own.
class Connection {
public:
    static constexpr std::size_t statementCacheSize = 256;

    explicit Connection(std::string path, std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file (creating it and its folder), switches on the wait for a locked file and
    // runs the set-up statements; then `accept` (which checks, creates or upgrades the schema
    // and throws to refuse the file), and only then the statements that write to the file.
    // On any failure the file is closed again and the error thrown. A no-op when already open.
    void open(const std::function<void(Connection&)>& accept = {});
    // Closes the file: the checkpoint thread is stopped first, then the write-ahead log is
    // checkpointed into the main file, so the main file alone holds everything committed.
    void close();
    bool isOpen() const { return _db != nullptr; }
    const std::string& path() const { return _path; }

    Rows select(const std::string& sql, const SqlArgs& args);
    // Runs a statement that answers no rows; returns the number of changed rows.
    std::int64_t execute(const std::string& sql, const SqlArgs& args);
    std::int64_t lastInsertRowId() const;
    std::size_t cachedStatements() const { return _cache.size(); }
    // Where the data stands, the changes of the tables `ignoring` names left out (the
    // connection must be open); a rollback must be reported with `noteRollback`, as it undoes
    // changes without lowering SQLite's change count.
    DataVersion dataVersion(const std::vector<std::string_view>& ignoring);
    void noteRollback() { ++_rollbacks; }
    // See Executor::rowChangesSince.
    std::optional<std::vector<RowChange>> rowChangesSince(const DataVersion& version);
    // How many row changes the log keeps.
    static constexpr std::size_t rowChangeLogSize = 1024;
    // What the background checkpoints of this connection have done (for tests; any thread).
    WalCheckpointStats walCheckpointStats() const;

private:
    class Statement;
    // A cached statement and the column names of its last result, handed out again while
    // they stay the same so that a repeated select allocates no names.
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        std::shared_ptr<const std::vector<std::string>> columns;
        int prepared = -1;  // the statement's re-preparation count when `columns` was checked
    };
    // `entry` is set to the cache slot of a cached statement (null for an owned one).
    sqlite3_stmt* prepare(const std::string& sql, bool cache, bool& owned, CachedStatement*& entry);
    static std::shared_ptr<const std::vector<std::string>> columnNames(sqlite3_stmt* statement, int count,
                                                                       CachedStatement* entry);
    [[noreturn]] void fail(int code, const std::string& context) const;
    void runSetUp(const std::vector<std::string>& statements);
    std::int64_t othersDataVersion();

    std::string _path;
    std::chrono::milliseconds _busyTimeout;
    sqlite3* _db = nullptr;
    std::unique_ptr<WalCheckpointer> _checkpointer;
    using CacheList = std::list<std::pair<std::string, CachedStatement>>;
    CacheList _cache;  // most recently used first
    std::unordered_map<std::string, CacheList::iterator> _index;
    std::uint64_t _openNumber = 0;
    std::uint64_t _rollbacks = 0;
    // Rows changed on this connection, by table, as SQLite reports each change.
    // (A deque: the logged changes name their table by a view of its name here.)
    std::deque<std::pair<std::string, std::int64_t>> _changesByTable;
    // The last row changes, in a ring: the table as its index in `_changesByTable`.
    struct LoggedChange {
        RowChange::Kind kind;
        std::uint32_t table;
        std::int64_t rowid;
    };
    std::vector<LoggedChange> _changeLog;
    std::uint64_t _logged = 0;  // row changes reported since the connection opened
    static void onRowChange(void* self, int operation, const char* database, const char* table, std::int64_t rowid);
};

// The innermost executor: runs statements on the connection, opening it on first use, and
// keeps the tables touched by the current job (per open transaction level, so a rolled back
// level forgets its own). A failure of `onOpen` (the schema creation or upgrade) sticks: the
// connection is closed and every later statement fails with the same error, never opening the
// file again.
class BaseExecutor final : public Executor {
public:
    // How an outermost transaction begins: `deferred` takes the write lock at the first write,
    // `immediate` at once (so a read inside it sees what no other connection can change until
    // it ends).
    enum class Begin { deferred, immediate };

    BaseExecutor(Connection& connection, std::function<void(Connection&)> onOpen = {}, Begin begin = Begin::deferred);
    ~BaseExecutor() override;

    Rows runSelect(const std::string& sql, const SqlArgs& args) override;
    std::int64_t runInsert(const std::string& sql, const SqlArgs& args) override;
    std::int64_t runUpdate(const std::string& sql, const SqlArgs& args) override;
    std::int64_t runDelete(const std::string& sql, const SqlArgs& args) override;
    void runCustom(const std::string& sql, const SqlArgs& args) override;
    void runBatched(const Batch& batch) override;
    std::unique_ptr<TransactionExecutor> beginTransaction() override;
    bool supportsNestedTransactions() const override { return true; }
    const WriteContext& context() const override { return _context; }
    void notifyUpdates(const std::vector<TableUpdate>& updates) override;
    std::optional<DataVersion> dataVersion(const std::vector<std::string_view>& ignoring) override;
    ReadMemo* readMemo() override { return _memo.get(); }
    std::optional<std::vector<RowChange>> rowChangesSince(const DataVersion& version) override;

    // Job bracket, called by the database thread.
    void startJob(WriteContext context);
    // The updates of the job that committed (rolled back levels left out).
    std::vector<TableUpdate> finishJob();

    void ensureOpen();

private:
    friend class BaseTransaction;
    Connection& _connection;
    std::function<void(Connection&)> _onOpen;
    Begin _begin;
    std::exception_ptr _setUpFailure;
    WriteContext _context;
    // [0] holds what committed; one more entry per open transaction level.
    std::vector<std::vector<TableUpdate>> _frames{1};
    std::unique_ptr<ReadMemo> _memo;
};

}  // namespace brelo::db
