#pragma once

#include "app/database/database.h"
#include "app/utils/error_report_sink.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::db {

// The sync bookkeeping keys of `sync_meta`: how far the change log has been pulled and
// applied, the pull cursor, the tables still to download, and when the device and the back
// office last synchronised. Members taking an executor are the synchronous cores; the others
// run them as jobs of the database. Times are µs since the epoch, UTC.
class SyncMetaDao {
public:
    static constexpr const char* lastChangelogIdKey = "last_changelog_id";
    static constexpr const char* pendingChangelogIdKey = "pending_changelog_id";
    static constexpr const char* reconcileCursorKey = "reconcile_cursor";
    static constexpr const char* lastAppliedChangelogIdKey = "last_applied_changelog_id";
    static constexpr const char* pendingBootstrapTablesKey = "pending_bootstrap_tables";
    static constexpr const char* incompleteTablesKey = "incomplete_tables";
    static constexpr const char* deviceLastSyncedAtKey = "device_last_synced_at";
    static constexpr const char* serverSyncedAtKey = "server_synced_at";

    explicit SyncMetaDao(Database& db, std::shared_ptr<ErrorReportSink> reports = nullptr);

    static void setValue(Executor& ex, const std::string& key, const std::string& value);
    static std::optional<std::string> getValue(Executor& ex, const std::string& key);
    static void deleteKey(Executor& ex, const std::string& key);

    std::int64_t getLastChangelogId(Executor& ex) const;
    static void setLastChangelogId(Executor& ex, std::int64_t id);
    std::optional<std::int64_t> getPendingChangelogId(Executor& ex) const;
    static void setPendingChangelogId(Executor& ex, std::int64_t id);
    static void clearPendingChangelogId(Executor& ex);
    std::int64_t getLastAppliedChangelogId(Executor& ex) const;
    static void setLastAppliedChangelogId(Executor& ex, std::int64_t id);
    static std::optional<std::string> getReconcileCursor(Executor& ex);
    static void setReconcileCursor(Executor& ex, const std::string& cursor);
    static std::vector<std::string> getPendingBootstrapTables(Executor& ex);
    static void clearPendingBootstrapTables(Executor& ex);
    // None when the key is absent; every synchronised table when its value is damaged.
    std::optional<std::set<std::string>> getIncompleteTables(Executor& ex) const;
    void markTablesIncomplete(Executor& ex, const std::vector<std::string>& tables) const;
    void markTableDownloaded(Executor& ex, const std::string& table) const;
    // Whether the numbering tables (`sequences`, `sequence_counters`) are downloaded.
    bool isFullyDownloaded(Executor& ex) const;
    static std::optional<std::int64_t> getDeviceLastSyncedAt(Executor& ex);
    static void setDeviceLastSyncedAt(Executor& ex, std::int64_t micros);
    static std::optional<std::int64_t> getServerSyncedAt(Executor& ex);
    static void setServerSyncedAt(Executor& ex, std::int64_t micros);

    QCoro::Task<void> setValue(std::string key, std::string value);
    QCoro::Task<std::optional<std::string>> getValue(std::string key);
    QCoro::Task<void> deleteKey(std::string key);
    QCoro::Task<std::int64_t> getLastChangelogId();
    QCoro::Task<void> setLastChangelogId(std::int64_t id);
    QCoro::Task<std::optional<std::int64_t>> getPendingChangelogId();
    QCoro::Task<void> setPendingChangelogId(std::int64_t id);
    QCoro::Task<void> clearPendingChangelogId();
    QCoro::Task<std::int64_t> getLastAppliedChangelogId();
    QCoro::Task<void> setLastAppliedChangelogId(std::int64_t id);
    QCoro::Task<std::optional<std::string>> getReconcileCursor();
    QCoro::Task<void> setReconcileCursor(std::string cursor);
    QCoro::Task<std::vector<std::string>> getPendingBootstrapTables();
    QCoro::Task<void> clearPendingBootstrapTables();
    QCoro::Task<std::optional<std::set<std::string>>> getIncompleteTables();
    QCoro::Task<void> markTablesIncomplete(std::vector<std::string> tables);
    QCoro::Task<void> markTableDownloaded(std::string table);
    QCoro::Task<bool> isFullyDownloaded();
    QCoro::Task<std::optional<std::int64_t>> getDeviceLastSyncedAt();
    QCoro::Task<void> setDeviceLastSyncedAt(std::int64_t micros);
    QCoro::Task<std::optional<std::int64_t>> getServerSyncedAt();
    QCoro::Task<void> setServerSyncedAt(std::int64_t micros);

    // "2024-05-01T08:00:00.250Z", with microseconds when they are not zero.
    static std::string formatTime(std::int64_t micros);
    // An ISO-8601 date-time (any offset) as µs since the epoch, or none.
    static std::optional<std::int64_t> parseTime(const std::string& text);

private:
    std::int64_t intOr(Executor& ex, const char* key, std::optional<std::int64_t> absent, bool& present) const;

    Database& _db;
    std::shared_ptr<ErrorReportSink> _reports;
};

}  // namespace brelo::db
