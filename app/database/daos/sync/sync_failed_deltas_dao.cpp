#include "app/database/daos/sync/sync_failed_deltas_dao.h"

#include "app/database/daos/sync/utf16_cut.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

namespace brelo::db {

SyncFailedDeltasDao::SyncFailedDeltasDao(Database& db, const Clock* clock)
    : _db(db), _clock(clock ? *clock : systemClock()) {}

void SyncFailedDeltasDao::upsertFromEntry(Executor& ex, const FailedChangelogEntry& entry, const std::string& error,
                                          const std::string& source) const {
    const std::string cut = cutToUtf16Units(error, maxError);
    const SqlValue payload = entry.payload ? SqlValue(entry.payload->dump()) : SqlValue();
    ex.runInsert(
        "INSERT INTO \"sync_failed_deltas\" (\"id\", \"changelog_id\", \"target_table\", \"row_id\", \"operation\", "
        "\"error\", \"source\", \"payload\", \"failed_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(\"changelog_id\") DO UPDATE SET \"error\" = excluded.\"error\", \"source\" = excluded.\"source\", "
        "\"payload\" = excluded.\"payload\", \"failed_at\" = excluded.\"failed_at\"",
        {newUlid(), entry.id, entry.tableName, entry.rowId, entry.operation, cut, source, payload, _clock.nowMicros()});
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

void SyncFailedDeltasDao::markRetryAttempt(Executor& ex, const std::string& id) const {
    customStatement(ex,
                    "UPDATE \"sync_failed_deltas\" SET \"retry_count\" = \"retry_count\" + 1, \"last_retry_at\" = ? "
                    "WHERE \"id\" = ?",
                    {_clock.nowMicros(), id});
}

std::int64_t SyncFailedDeltasDao::deleteById(Executor& ex, const std::string& id) {
    return remove<SyncFailedDeltasTable>(ex, "\"id\" = ?", {id});
}

std::vector<SyncFailedDelta> SyncFailedDeltasDao::listAll(Executor& ex) {
    return select<SyncFailedDeltasTable>(ex, {}, {}, "\"failed_at\" DESC");
}

QCoro::Task<void> SyncFailedDeltasDao::upsertFromEntry(FailedChangelogEntry entry, std::string error,
                                                      std::string source) {
    return _db.write([this, entry = std::move(entry), error = std::move(error), source = std::move(source)](
                         Executor& ex) { upsertFromEntry(ex, entry, error, source); });
}
QCoro::Task<std::optional<SyncFailedDelta>> SyncFailedDeltasDao::getById(std::string id) {
    return _db.read([id = std::move(id)](Executor& ex) { return getById(ex, id); });
}
QCoro::Task<void> SyncFailedDeltasDao::markRetryAttempt(std::string id) {
    return _db.write([this, id = std::move(id)](Executor& ex) { markRetryAttempt(ex, id); });
}
QCoro::Task<std::int64_t> SyncFailedDeltasDao::deleteById(std::string id) {
    return _db.write([id = std::move(id)](Executor& ex) { return deleteById(ex, id); });
}
std::unique_ptr<WatchHandle> SyncFailedDeltasDao::watchAll(
    std::function<void(const std::vector<SyncFailedDelta>&)> onResult) {
    return _db.watch<std::vector<SyncFailedDelta>>({"sync_failed_deltas"}, [](Executor& ex) { return listAll(ex); },
                                                   std::move(onResult));
}

}  // namespace brelo::db
