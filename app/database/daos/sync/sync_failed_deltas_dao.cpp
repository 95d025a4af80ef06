#include "app/database/daos/sync/sync_failed_deltas_dao.h"

#include "app/database/daos/sync/utf16_cut.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

namespace brelo::db {

void SyncFailedDeltasDao::upsertFromEntry(Executor& ex, const Clock& clock, const FailedChangelogEntry& entry,
                                          const std::string& error, const std::string& source) {
    const std::string cut = cutToUtf16Units(error, maxError);
    const SqlValue payload = entry.payload ? SqlValue(entry.payload->dump()) : SqlValue();
    ex.runInsert(
        "INSERT INTO \"sync_failed_deltas\" (\"id\", \"changelog_id\", \"target_table\", \"row_id\", \"operation\", "
        "\"error\", \"source\", \"payload\", \"failed_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(\"changelog_id\") DO UPDATE SET \"error\" = excluded.\"error\", \"source\" = excluded.\"source\", "
        "\"payload\" = excluded.\"payload\", \"failed_at\" = excluded.\"failed_at\"",
        {newUlid(), entry.id, entry.tableName, entry.rowId, entry.operation, cut, source, payload, clock.nowMicros()});
    ex.notifyUpdates({{"sync_failed_deltas", UpdateKind::Insert}, {"sync_failed_deltas", UpdateKind::Update}});
    prune(ex);
}

void SyncFailedDeltasDao::prune(Executor& ex) {
    customStatement(ex,
                    "DELETE FROM \"sync_failed_deltas\" WHERE \"id\" NOT IN (SELECT \"id\" FROM \"sync_failed_deltas\" "
                    "ORDER BY \"failed_at\" DESC LIMIT ?)",
                    {keptRecords});
}

std::optional<SyncFailedDelta> SyncFailedDeltasDao::getById(Executor& ex, const std::string& id) {
    auto rows = select<SyncFailedDeltasTable>(ex, "\"id\" = ?", {id});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void SyncFailedDeltasDao::markRetryAttempt(Executor& ex, const Clock& clock, const std::string& id) {
    customStatement(ex,
                    "UPDATE \"sync_failed_deltas\" SET \"retry_count\" = \"retry_count\" + 1, \"last_retry_at\" = ? "
                    "WHERE \"id\" = ?",
                    {clock.nowMicros(), id});
}

std::int64_t SyncFailedDeltasDao::deleteById(Executor& ex, const std::string& id) {
    return remove<SyncFailedDeltasTable>(ex, "\"id\" = ?", {id});
}

std::vector<SyncFailedDelta> SyncFailedDeltasDao::listAll(Executor& ex) {
    return select<SyncFailedDeltasTable>(ex, {}, {}, "\"failed_at\" DESC");
}

std::unique_ptr<WatchHandle> SyncFailedDeltasDao::watchAll(
    Database& db, std::function<void(const std::vector<SyncFailedDelta>&)> onResult) {
    return db.watch<std::vector<SyncFailedDelta>>({"sync_failed_deltas"}, [](Executor& ex) { return listAll(ex); },
                                                   std::move(onResult));
}

}  // namespace brelo::db
