#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db {

// The changes waiting in `sync_outbox` for the back office. The static members are the
// synchronous cores (run inside a job on the executor it was given); the others run them as
// jobs of the database. Watches call back on the database's owner thread.
class SyncOutboxDao {
public:
    // Rows read by `getEntries`.
    static constexpr std::int64_t entriesLimit = 100;

    explicit SyncOutboxDao(Database& db) : _db(db) {}

    static std::int64_t countPending(Executor& ex);
    // Rows waiting for any of the given rows (table name -> row ids); 0 without a query for
    // an empty map.
    static std::int64_t countPendingRows(Executor& ex, const std::map<std::string, std::vector<std::string>>& rows);
    // The order lines of `orderId` (still in `orderables`) that have changes waiting.
    static std::vector<std::string> pendingOrderLineIds(Executor& ex, const std::string& orderId);
    // The oldest rows first (by `acted_at`, then in insertion order).
    static std::vector<SyncOutboxData> getNextBatch(Executor& ex, std::int64_t limit);
    static std::vector<SyncOutboxData> getEntries(Executor& ex, std::optional<std::int64_t> minAttempts);
    static std::vector<SyncOutboxData> getByIds(Executor& ex, const std::vector<std::string>& ids);
    static std::int64_t incrementAttempts(Executor& ex, const std::vector<std::string>& ids);
    static std::int64_t deleteBatch(Executor& ex, const std::vector<std::string>& ids);

    QCoro::Task<std::int64_t> countPending();
    QCoro::Task<std::int64_t> countPendingRows(std::map<std::string, std::vector<std::string>> rows);
    QCoro::Task<std::vector<std::string>> pendingOrderLineIds(std::string orderId);
    QCoro::Task<std::vector<SyncOutboxData>> getNextBatch(std::int64_t limit);
    QCoro::Task<std::vector<SyncOutboxData>> getEntries(std::optional<std::int64_t> minAttempts);
    QCoro::Task<std::vector<SyncOutboxData>> getByIds(std::vector<std::string> ids);
    QCoro::Task<std::int64_t> incrementAttempts(std::vector<std::string> ids);
    QCoro::Task<std::int64_t> deleteBatch(std::vector<std::string> ids);

    std::unique_ptr<WatchHandle> watchHasPendingForTable(const std::string& table,
                                                         std::function<void(const bool&)> onResult);
    std::unique_ptr<WatchHandle> watchPendingCount(std::function<void(const std::int64_t&)> onResult);
    std::unique_ptr<WatchHandle> watchStuckCount(std::int64_t threshold,
                                                 std::function<void(const std::int64_t&)> onResult);
    // µs since the epoch of the oldest waiting change; none when nothing waits.
    std::unique_ptr<WatchHandle> watchOldestPendingActedAt(
        std::function<void(const std::optional<std::int64_t>&)> onResult);

private:
    Database& _db;
};

}  // namespace brelo::db
