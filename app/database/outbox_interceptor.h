#pragma once

#include "app/database/executor.h"
#include "app/utils/error_report_sink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {

// Who acts for a local write: the staff member selected on the sign-in screen.
struct OutboxActor {
    std::string id;
    std::string type;  // "user" for a signed-in staff member
};

// One captured change, as it is written into `sync_outbox`.
struct OutboxEntry {
    std::string id;
    std::string table;
    std::string rowId;
    std::string operation;  // "insert", "update" or "delete"
    std::string payload;
    std::optional<std::string> actorType;
    std::optional<std::string> actorId;
    std::optional<std::int64_t> deviceId;
    std::int64_t actedAt = 0;    // µs since the epoch, UTC
    std::int64_t createdAt = 0;  // µs since the epoch, UTC
};

// The outermost layer of the executor chain: every write to a synchronised table leaves one
// outbox row per written row, in the same transaction as the write.
//
// - Inside a transaction the rows are buffered per transaction and written just before the
//   outermost commit (a committed savepoint hands its rows to the enclosing transaction; a
//   rolled back one drops them). If writing them fails, the commit fails and the transaction
//   rolls back: a change is never stored without its outbox row.
// - Outside a transaction the write and its outbox rows run in one savepoint of their own.
// - Writes of a job sent with `WriteContext::applyingDelta` (changes pulled from the back
//   office) are never captured; neither are custom statements (DDL, pragmas, raw SQL).
// - Under a sync context (a `WriteContext` naming an actor or a device: changes posted by a
//   satellite till) the rows carry that actor and device, and `acted_at` is the row's
//   `updated_at` when it has one.
//
// Typed writes of the table API hand over their table, columns and values; other statements
// are read as text. Resolvers and the change callback run on the database thread.
class OutboxInterceptor final : public Interceptor {
public:
    using ActorResolver = std::function<std::optional<OutboxActor>()>;
    using DeviceIdResolver = std::function<std::optional<std::int64_t>()>;

    // SQLite binds at most 32766 values per statement; a flush writes this many rows per
    // INSERT (ten values each).
    static constexpr std::size_t flushChunkRows = 3000;

    OutboxInterceptor(ActorResolver actor, DeviceIdResolver deviceId,
                      std::shared_ptr<ErrorReportSink> reports = nullptr, const Clock* clock = nullptr);
    ~OutboxInterceptor() override;

    // Called after outbox rows were stored: once per write outside a transaction, once per
    // committed transaction that wrote any. `sync_outbox` watchers are notified regardless.
    void setChangeCallback(std::function<void()> callback) { _changeCallback = std::move(callback); }

    // The context of a job that applies changes pulled from the back office.
    static WriteContext applyingDelta(WriteContext context = {}) {
        context.applyingDelta = true;
        return context;
    }
    static bool isApplyingDelta(const Executor& executor) { return executor.context().applyingDelta; }
    // Whether writes to `table` are captured on `executor` (its job's context).
    static bool shouldCapture(const Executor& executor, std::string_view table);

    Rows runSelect(Executor& next, const std::string& sql, const SqlArgs& args) override;
    std::int64_t runInsert(Executor& next, const std::string& sql, const SqlArgs& args) override;
    std::int64_t runUpdate(Executor& next, const std::string& sql, const SqlArgs& args) override;
    std::int64_t runDelete(Executor& next, const std::string& sql, const SqlArgs& args) override;
    void runBatched(Executor& next, const Batch& batch) override;
    std::int64_t runWrite(Executor& next, const TypedWrite& write) override;
    std::unique_ptr<TransactionExecutor> beginTransaction(Executor& next) override;
    void commitTransaction(TransactionExecutor& next) override;
    void rollbackTransaction(TransactionExecutor& next) override;

    // Writes `entries` into `sync_outbox` on `executor`, in chunks under the bound-value limit.
    static void insertEntries(Executor& executor, const std::vector<OutboxEntry>& entries);

    class Capture;  // the capture of one statement (internal)

private:
    struct Buffer {
        std::vector<OutboxEntry> entries;
        const Executor* parent = nullptr;  // the enclosing transaction's key, when nested
    };

    // Runs `body(executor, entries)` so that the entries it captures are stored atomically
    // with its write: buffered in the open transaction, or in a savepoint of their own.
    template <typename R, typename F>
    R captured(Executor& next, F&& body);
    void flushBuffer(TransactionExecutor& next, std::vector<OutboxEntry>& entries);

    std::shared_ptr<Capture> _capture;
    std::unordered_map<const Executor*, Buffer> _buffers;  // keyed by transaction executor
    std::function<void()> _changeCallback;
};

}  // namespace brelo::db
