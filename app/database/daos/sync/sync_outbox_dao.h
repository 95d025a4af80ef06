#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db {

// The changes waiting in `sync_outbox` for the back office. Synchronous functions run inside
// a job on the executor it was given; the GUI thread sends them with the database's one-line
// form (`co_await db.read(&SyncOutboxDao::countPending)`). Watches call back on the
// database's owner thread.
class SyncOutboxDao {
public:
    SyncOutboxDao() = delete;

    // Rows read by `getEntries`.
    static constexpr std::int64_t entriesLimit = 100;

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


    static std::unique_ptr<WatchHandle> watchHasPendingForTable(Database& db, const std::string& table,
                                                                std::function<void(const bool&)> onResult);
    static std::unique_ptr<WatchHandle> watchPendingCount(Database& db,
                                                          std::function<void(const std::int64_t&)> onResult);
    static std::unique_ptr<WatchHandle> watchStuckCount(Database& db, std::int64_t threshold,
                                                        std::function<void(const std::int64_t&)> onResult);
    // µs since the epoch of the oldest waiting change; none when nothing waits.
    static std::unique_ptr<WatchHandle> watchOldestPendingActedAt(
        Database& db, std::function<void(const std::optional<std::int64_t>&)> onResult);
};

}  // namespace brelo::db
