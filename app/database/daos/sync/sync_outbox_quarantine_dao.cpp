#include "app/database/daos/sync/sync_outbox_quarantine_dao.h"

#include "app/database/daos/sync/utf16_cut.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

namespace brelo::db {

std::int64_t SyncOutboxQuarantineDao::insertFromOutbox(Executor& ex, const Clock& clock, const SyncOutboxData& row,
                                                       const std::optional<std::string>& errorBody,
                                                       std::optional<std::int64_t> statusCode) {
    std::optional<std::string> body;
    if (errorBody) body = cutToUtf16Units(*errorBody, maxErrorBody);
    auto record = SyncOutboxQuarantineCompanion::insert(row.id, row.targetTable, row.rowId, row.operation, row.payload,
                                                        row.actedAt, clock.nowMicros(), newUlid(), row.actorType,
                                                        row.actorId, row.deviceId, row.attempts, row.createdAt,
                                                        statusCode, body);
    return insert(ex, record);
}

std::optional<SyncOutboxQuarantineData> SyncOutboxQuarantineDao::getById(Executor& ex, const std::string& id) {
    auto rows = select<SyncOutboxQuarantineTable>(ex, "\"id\" = ?", {id});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::int64_t SyncOutboxQuarantineDao::deleteById(Executor& ex, const std::string& id) {
    return remove<SyncOutboxQuarantineTable>(ex, "\"id\" = ?", {id});
}

std::vector<SyncOutboxQuarantineData> SyncOutboxQuarantineDao::listForTarget(Executor& ex,
                                                                            const std::optional<std::string>& target) {
    if (!target) return select<SyncOutboxQuarantineTable>(ex, {}, {}, "\"quarantined_at\" DESC");
    return select<SyncOutboxQuarantineTable>(ex, "\"target_table\" = ?", {*target}, "\"quarantined_at\" DESC");
}

std::unique_ptr<WatchHandle> SyncOutboxQuarantineDao::watchAll(Database& db, ListCallback onResult) {
    return watchForTarget(db, std::nullopt, std::move(onResult));
}

std::unique_ptr<WatchHandle> SyncOutboxQuarantineDao::watchForTarget(Database& db, std::optional<std::string> target,
                                                                     ListCallback onResult) {
    return db.watch<std::vector<SyncOutboxQuarantineData>>(
        {"sync_outbox_quarantine"}, [target = std::move(target)](Executor& ex) { return listForTarget(ex, target); },
        std::move(onResult));
}

}  // namespace brelo::db
