#pragma once

#include "app/database/sql_value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brelo::db {

// What a write did to a table; watched queries over the table run again after it commits.
enum class UpdateKind { Insert, Update, Delete };

struct TableUpdate {
    std::string table;
    UpdateKind kind;
    bool operator==(const TableUpdate&) const = default;
};

// Context that travels with a job instead of living in some ambient "current" state: whether
// the job applies changes pulled from the back office, and who acts for a sync write.
struct WriteContext {
    bool applyingDelta = false;
    // Set by the caller only for a sync write (a change posted by a satellite till): the
    // actor and device it was made by.
    std::optional<std::string> actorType;
    std::optional<std::string> actorId;
    std::optional<std::int64_t> deviceId;
    // Who is signed in on this till and the till's own device id, looked up on the sending
    // thread as the job is sent (`DatabaseOptions::resolveContext`). They name the actor of
    // an ordinary local write.
    std::optional<std::string> localActorType;
    std::optional<std::string> localActorId;
    std::optional<std::int64_t> localDeviceId;
};

// Statements run together: each argument set names the statement it belongs to.
struct Batch {
    std::vector<std::string> statements;
    std::vector<std::pair<std::size_t, SqlArgs>> arguments;
};

// A write issued by the typed table API, with what the API already knows about it, so that
// a layer that needs the written table, row ids or values reads them here instead of
// parsing the statement text. Views only: valid for the duration of the call.
enum class WriteKind { Insert, Update, Delete };
enum class WriteConflict { Abort, Replace, Ignore, Update };

struct TypedWrite {
    WriteKind kind;
    std::string_view table;
    const std::string& sql;
    const SqlArgs& args;
    // The column of each argument, in order (an insert's column list, an update's SET part).
    // When `allBound` is false some columns are written as SQL expressions and have none.
    std::vector<std::string_view> columns = {};
    bool allBound = true;
    // Insert: what a conflict does (OR REPLACE, OR IGNORE, or an upsert's DO UPDATE whose
    // unique columns `conflictTarget` names; the update part's arguments follow the inserted
    // ones).
    WriteConflict conflict = WriteConflict::Abort;
    std::vector<std::string_view> conflictTarget = {};
    // Update and delete: the WHERE clause (empty for every row) and its own arguments, which
    // are the last ones of `args`.
    std::string_view where = {};
    std::size_t whereArgCount = 0;
};

class TransactionExecutor;
class ReadMemo;

// Where the data of one connection stands. Two equal versions mean that no row changed in
// between: none on this connection (its change count, and its rollbacks, which undo changes
// without lowering the count) and none committed by another one (SQLite's data version).
// A version may leave the changes of some tables out of its count.
struct DataVersion {
    std::uint64_t connection = 0;  // a new number each time a connection opens
    std::int64_t changes = 0;
    std::uint64_t rollbacks = 0;
    std::int64_t others = 0;
    // Where the connection's log of row changes stood, and SQLite's own count of changed
    // rows: what changed since can be asked for (Executor::rowChangesSince). Not part of the
    // comparison (the changes of ignored tables move them).
    std::uint64_t logged = 0;
    std::int64_t total = 0;
    bool operator==(const DataVersion& other) const {
        return connection == other.connection && changes == other.changes && rollbacks == other.rollbacks &&
               others == other.others;
    }
};

// One row written on the connection, as SQLite reports it.
struct RowChange {
    enum class Kind { insert, update, remove };
    Kind kind;
    std::string_view table;  // valid while the connection is open
    std::int64_t rowid;
};

// Runs statements on the database thread. A job receives one and must issue every statement
// through it (or through the transaction executors it hands out), never through another.
class Executor {
public:
    virtual ~Executor() = default;

    virtual Rows runSelect(const std::string& sql, const SqlArgs& args) = 0;
    // Answers SQLite's row id of the new row.
    virtual std::int64_t runInsert(const std::string& sql, const SqlArgs& args) = 0;
    // Answer the number of changed rows.
    virtual std::int64_t runUpdate(const std::string& sql, const SqlArgs& args) = 0;
    virtual std::int64_t runDelete(const std::string& sql, const SqlArgs& args) = 0;
    virtual void runCustom(const std::string& sql, const SqlArgs& args = {}) = 0;
    virtual void runBatched(const Batch& batch) = 0;
    // A typed write: runs `write.sql` as the insert, update or delete it is. Answers what that
    // operation answers (the new row id, or the number of changed rows).
    virtual std::int64_t runWrite(const TypedWrite& write);

    // Begins a transaction (a savepoint when one is already open). Prefer `transaction()`.
    virtual std::unique_ptr<TransactionExecutor> beginTransaction() = 0;
    virtual bool supportsNestedTransactions() const = 0;
    virtual bool isTransaction() const { return false; }

    // The context the job was sent with.
    virtual const WriteContext& context() const = 0;
    // Where the data stands, the changes of the tables `ignoring` names left out, and the
    // memo of reads kept while it stays there (see read_memo.h); none where the executor
    // cannot tell.
    virtual std::optional<DataVersion> dataVersion(const std::vector<std::string_view>& /*ignoring*/) {
        return std::nullopt;
    }
    virtual ReadMemo* readMemo() { return nullptr; }
    // Every row written on this connection since `version`, oldest first: none when that is
    // not known in full (another connection committed, a rollback, a change SQLite does not
    // report row by row, or more changes than the log keeps).
    virtual std::optional<std::vector<RowChange>> rowChangesSince(const DataVersion& /*version*/) {
        return std::nullopt;
    }
    // Records that the current job (or the open transaction) changed these tables.
    virtual void notifyUpdates(const std::vector<TableUpdate>& updates) = 0;
};

class TransactionExecutor : public Executor {
public:
    virtual void commit() = 0;
    virtual void rollback() = 0;
    bool isTransaction() const override { return true; }
};

// Runs `fn(tx)` in a transaction on `executor`: committed when it returns, rolled back when
// it throws (and the error rethrown). Inside a transaction it becomes a savepoint. The error
// rethrown is always the original one: a rollback that fails too (SQLite may already have
// rolled back after a full disk) never replaces it.
template <typename F>
auto transaction(Executor& executor, F&& fn) -> decltype(fn(std::declval<Executor&>())) {
    auto tx = executor.beginTransaction();
    try {
        if constexpr (std::is_void_v<decltype(fn(*tx))>) {
            fn(*tx);
            tx->commit();
        } else {
            auto result = fn(*tx);
            tx->commit();
            return result;
        }
    } catch (...) {
        try {
            tx->rollback();
        } catch (...) {
        }
        throw;
    }
}

// A plain SQL statement names the tables it changes itself; nothing else is notified.
void customStatement(Executor& executor, const std::string& sql, const SqlArgs& args,
                     const std::vector<TableUpdate>& updates = {});

// A statement interceptor: sees each operation with the executor below it, may act before
// and after, and passes it on. Every default passes the operation through unchanged.
class Interceptor {
public:
    virtual ~Interceptor() = default;

    virtual Rows runSelect(Executor& next, const std::string& sql, const SqlArgs& args) {
        return next.runSelect(sql, args);
    }
    virtual std::int64_t runInsert(Executor& next, const std::string& sql, const SqlArgs& args) {
        return next.runInsert(sql, args);
    }
    virtual std::int64_t runUpdate(Executor& next, const std::string& sql, const SqlArgs& args) {
        return next.runUpdate(sql, args);
    }
    virtual std::int64_t runDelete(Executor& next, const std::string& sql, const SqlArgs& args) {
        return next.runDelete(sql, args);
    }
    virtual void runCustom(Executor& next, const std::string& sql, const SqlArgs& args) {
        next.runCustom(sql, args);
    }
    virtual void runBatched(Executor& next, const Batch& batch) { next.runBatched(batch); }
    // By default a typed write is handed to this interceptor's own insert, update or delete
    // operation; an interceptor that reads the typed values overrides this.
    virtual std::int64_t runWrite(Executor& next, const TypedWrite& write);
    virtual std::unique_ptr<TransactionExecutor> beginTransaction(Executor& next) {
        return next.beginTransaction();
    }
    virtual void commitTransaction(TransactionExecutor& next) { next.commit(); }
    virtual void rollbackTransaction(TransactionExecutor& next) { next.rollback(); }
};

// Wraps `base` with one layer per interceptor, in list order: the first wraps `base`, each
// further one wraps the previous layer, so the last interceptor sees every operation first.
// Answers the outermost layer (`base` itself for an empty list); `layers` keeps the wrappers.
Executor& buildExecutorChain(Executor& base, const std::vector<std::shared_ptr<Interceptor>>& interceptors,
                             std::vector<std::unique_ptr<Executor>>& layers);

}  // namespace brelo::db
