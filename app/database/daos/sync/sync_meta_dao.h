#pragma once

#include "app/database/executor.h"
#include "app/utils/error_report_sink.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::db {

// The sync bookkeeping keys of `sync_meta`: how far the change log has been pulled and
// applied, the pull cursor, the tables still to download, and when the device and the back
// office last synchronised. Synchronous functions run inside a job on the executor it was
// given; the GUI thread sends them with the database's one-line form. A damaged stored value
// is reported to the sink passed in. Times are µs since the epoch, UTC.
class SyncMetaDao {
public:
    SyncMetaDao() = delete;

    static constexpr const char* lastChangelogIdKey = "last_changelog_id";
    static constexpr const char* pendingChangelogIdKey = "pending_changelog_id";
    static constexpr const char* reconcileCursorKey = "reconcile_cursor";
    static constexpr const char* lastAppliedChangelogIdKey = "last_applied_changelog_id";
    static constexpr const char* pendingBootstrapTablesKey = "pending_bootstrap_tables";
    static constexpr const char* incompleteTablesKey = "incomplete_tables";
    static constexpr const char* deviceLastSyncedAtKey = "device_last_synced_at";
    static constexpr const char* serverSyncedAtKey = "server_synced_at";

    static void setValue(Executor& ex, const std::string& key, const std::string& value);
    static std::optional<std::string> getValue(Executor& ex, const std::string& key);
    static void deleteKey(Executor& ex, const std::string& key);

    static std::int64_t getLastChangelogId(Executor& ex, ErrorReportSink& reports);
    static void setLastChangelogId(Executor& ex, std::int64_t id);
    static std::optional<std::int64_t> getPendingChangelogId(Executor& ex, ErrorReportSink& reports);
    static void setPendingChangelogId(Executor& ex, std::int64_t id);
    static void clearPendingChangelogId(Executor& ex);
    static std::int64_t getLastAppliedChangelogId(Executor& ex, ErrorReportSink& reports);
    static void setLastAppliedChangelogId(Executor& ex, std::int64_t id);
    static std::optional<std::string> getReconcileCursor(Executor& ex);
    static void setReconcileCursor(Executor& ex, const std::string& cursor);
    static std::vector<std::string> getPendingBootstrapTables(Executor& ex);
    static void clearPendingBootstrapTables(Executor& ex);
    // None when the key is absent; every synchronised table when its value is damaged.
    static std::optional<std::set<std::string>> getIncompleteTables(Executor& ex, ErrorReportSink& reports);
    static void markTablesIncomplete(Executor& ex, ErrorReportSink& reports, const std::vector<std::string>& tables);
    static void markTableDownloaded(Executor& ex, ErrorReportSink& reports, const std::string& table);
    // Whether the numbering tables (`sequences`, `sequence_counters`) are downloaded.
    static bool isFullyDownloaded(Executor& ex, ErrorReportSink& reports);
    static std::optional<std::int64_t> getDeviceLastSyncedAt(Executor& ex);
    static void setDeviceLastSyncedAt(Executor& ex, std::int64_t micros);
    static std::optional<std::int64_t> getServerSyncedAt(Executor& ex);
    static void setServerSyncedAt(Executor& ex, std::int64_t micros);


    // "2024-05-01T08:00:00.250Z", with microseconds when they are not zero.
    static std::string formatTime(std::int64_t micros);
    // An ISO-8601 date-time (any offset) as µs since the epoch, or none.
    static std::optional<std::int64_t> parseTime(const std::string& text);

private:
    static std::int64_t intOr(Executor& ex, ErrorReportSink& reports, const char* key,
                              std::optional<std::int64_t> absent, bool& present);
};

}  // namespace brelo::db
