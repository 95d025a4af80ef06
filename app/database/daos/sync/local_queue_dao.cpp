#include "app/database/daos/sync/local_queue_dao.h"

#include "app/database/daos/sync/sql_lists.h"
#include "app/utils/clock.h"

namespace brelo::db {

namespace {

constexpr const char* table = "local_queue";

LocalQueueDao::Rows mapRows(const db::Rows& rows) {
    LocalQueueDao::Rows out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(LocalQueueTable::map(RowView(rows, i)));
    return out;
}

// "queue" IN (…) over the stored codes, or nothing for an empty list.
std::string queueCondition(const std::vector<JobTypeEnum>& queues, SqlArgs& args) {
    if (queues.empty()) return {};
    for (auto queue : queues) args.push_back(conv::JobTypeConverter::write(queue));
    return "\"queue\" IN (" + placeholderList(queues.size()) + ")";
}

SqlValue optionalTime(std::optional<std::int64_t> at) { return at ? SqlValue(*at) : SqlValue(); }

}  // namespace

LocalQueueData LocalQueueDao::insert(Executor& ex, const Clock& clock, const QueueDto& job) {
    const std::int64_t now = clock.nowMicros();
    auto record = LocalQueueCompanion::insert(job.id, job.queue, job.payload, job.attempts, job.shouldBlock,
                                              job.reservedAt, job.availableAt, now, now, job.deduplicationKey);
    db::insert(ex, record);
    auto rows = select<LocalQueueTable>(ex, "\"id\" = ?", {job.id});
    if (rows.empty()) throw std::runtime_error("The stored job " + job.id + " cannot be read back");
    return std::move(rows.front());
}

std::optional<LocalQueueData> LocalQueueDao::insertIfNotExists(Executor& ex, const Clock& clock, const QueueDto& job) {
    if (!job.deduplicationKey) return insert(ex, clock, job);
    return transaction(ex, [&](Executor& tx) -> std::optional<LocalQueueData> {
        if (getPendingJobByDeduplicationKey(tx, *job.deduplicationKey)) return std::nullopt;
        return insert(tx, clock, job);
    });
}

std::optional<LocalQueueData> LocalQueueDao::getPendingJobByDeduplicationKey(Executor& ex, const std::string& key) {
    auto rows = select<LocalQueueTable>(ex, "\"deduplication_key\" = ? AND \"completed_at\" IS NULL LIMIT 1", {key});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

LocalQueueDao::Rows LocalQueueDao::openJobs(Executor& ex, const std::vector<JobTypeEnum>& queues) {
    SqlArgs args;
    std::string where = "\"completed_at\" IS NULL";
    if (auto condition = queueCondition(queues, args); !condition.empty()) where += " AND " + condition;
    return select<LocalQueueTable>(ex, where, args, "\"created_at\" ASC");
}

bool LocalQueueDao::shouldBlock(Executor& ex) {
    return !ex.runSelect("SELECT * FROM \"local_queue\" WHERE \"should_block\" = 1 AND \"completed_at\" IS NULL LIMIT 1", {})
                .empty();
}

LocalQueueDao::Rows LocalQueueDao::updateJob(Executor& ex, const Clock& clock, const std::string& set,
                                             SqlArgs setArgs, const std::string& id, const std::string& extra,
                                             const SqlArgs& extraArgs) {
    std::string sql = std::string("UPDATE \"") + table + "\" SET " + set + (set.empty() ? "" : ", ") +
                      "\"updated_at\" = ? WHERE \"id\" = ?";
    if (!extra.empty()) sql += " AND " + extra;
    sql += " RETURNING *";
    setArgs.emplace_back(clock.nowMicros());
    setArgs.emplace_back(id);
    setArgs.insert(setArgs.end(), extraArgs.begin(), extraArgs.end());
    auto rows = mapRows(ex.runSelect(sql, setArgs));
    if (!rows.empty()) ex.notifyUpdates({{table, UpdateKind::Update}});
    return rows;
}

LocalQueueDao::Rows LocalQueueDao::reserve(Executor& ex, const Clock& clock, const std::string& id,
                                           std::optional<std::int64_t> expectedAttempts) {
    std::string extra = "\"reserved_at\" IS NULL";
    SqlArgs extraArgs;
    if (expectedAttempts) {
        extra += " AND \"attempts\" = ?";
        extraArgs.emplace_back(*expectedAttempts);
    }
    return updateJob(ex, clock, "\"reserved_at\" = ?", {clock.nowMicros()}, id, extra, extraArgs);
}

LocalQueueDao::Rows LocalQueueDao::incrementAttempts(Executor& ex, const Clock& clock, const std::string& id) {
    return updateJob(ex, clock, "\"attempts\" = \"attempts\" + 1, \"reserved_at\" = NULL", {}, id);
}

LocalQueueDao::Rows LocalQueueDao::fail(Executor& ex, const Clock& clock, std::chrono::microseconds retryDelay,
                                        const std::string& id) {
    return updateJob(ex, clock,
                     "\"attempts\" = \"attempts\" + 1, \"reserved_at\" = NULL, \"available_at\" = ?, "
                     "\"may_have_printed\" = 0",
                     {clock.nowMicros() + retryDelay.count()}, id);
}

LocalQueueDao::Rows LocalQueueDao::failWithoutRetry(Executor& ex, const Clock& clock, const std::string& id,
                                                    bool mayHavePrinted) {
    return updateJob(ex, clock,
                     "\"attempts\" = \"attempts\" + 1, \"reserved_at\" = NULL, \"available_at\" = NULL, "
                     "\"may_have_printed\" = ?",
                     {std::int64_t{mayHavePrinted ? 1 : 0}}, id);
}

LocalQueueDao::Rows LocalQueueDao::clearReservationAndAvailability(Executor& ex, const Clock& clock,
                                                                   const std::string& id) {
    return updateJob(ex, clock, "\"reserved_at\" = NULL, \"available_at\" = NULL", {}, id);
}

LocalQueueDao::Rows LocalQueueDao::updatePayload(Executor& ex, const Clock& clock, const std::string& id,
                                                 const std::string& payload) {
    return updateJob(ex, clock, "\"payload\" = ?", {payload}, id);
}

LocalQueueDao::Rows LocalQueueDao::markCompleted(Executor& ex, const Clock& clock, const std::string& id) {
    return updateJob(ex, clock, "\"completed_at\" = ?", {clock.nowMicros()}, id);
}

LocalQueueDao::Rows LocalQueueDao::setAvailableAt(Executor& ex, const Clock& clock, std::optional<std::int64_t> at,
                                                  const std::string& id) {
    return updateJob(ex, clock, "\"available_at\" = ?", {optionalTime(at)}, id);
}

namespace {
std::int64_t deleteNotifying(Executor& ex, const std::string& where, const SqlArgs& args) {
    const std::int64_t deleted =
        ex.runDelete(std::string("DELETE FROM \"") + table + "\"" + (where.empty() ? "" : " WHERE " + where), args);
    if (deleted > 0) ex.notifyUpdates({{table, UpdateKind::Delete}});
    return deleted;
}
}  // namespace

std::int64_t LocalQueueDao::destroy(Executor& ex, const std::string& id) {
    return deleteNotifying(ex, "\"id\" = ?", {id});
}

std::int64_t LocalQueueDao::deleteAll(Executor& ex, const std::vector<JobTypeEnum>& queues) {
    SqlArgs args;
    const std::string where = queueCondition(queues, args);
    return deleteNotifying(ex, where, args);
}

std::int64_t LocalQueueDao::cleanupCompletedJobs(Executor& ex) {
    return deleteNotifying(ex, "\"completed_at\" IS NOT NULL", {});
}

std::unique_ptr<WatchHandle> LocalQueueDao::watchAll(Database& db, std::vector<JobTypeEnum> queues,
                                                     std::function<void(const Rows&)> onResult) {
    return db.watch<Rows>({table}, [queues = std::move(queues)](Executor& ex) { return openJobs(ex, queues); },
                           std::move(onResult));
}

std::unique_ptr<WatchHandle> LocalQueueDao::watchShouldBlock(Database& db, std::function<void(const bool&)> onResult) {
    return db.watch<bool>({table}, [](Executor& ex) { return shouldBlock(ex); }, std::move(onResult));
}

}  // namespace brelo::db
