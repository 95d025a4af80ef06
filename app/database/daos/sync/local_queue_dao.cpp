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

LocalQueueDao::LocalQueueDao(Database& db, const Clock* clock) : _db(db), _clock(clock ? *clock : systemClock()) {}

LocalQueueData LocalQueueDao::insert(Executor& ex, const QueueDto& job) const {
    const std::int64_t now = _clock.nowMicros();
    auto record = LocalQueueCompanion::insert(job.id, job.queue, job.payload, job.attempts, job.shouldBlock,
                                              job.reservedAt, job.availableAt, now, now, job.deduplicationKey);
    db::insert(ex, record);
    auto rows = select<LocalQueueTable>(ex, "\"id\" = ?", {job.id});
    if (rows.empty()) throw std::runtime_error("The stored job " + job.id + " cannot be read back");
    return std::move(rows.front());
}

std::optional<LocalQueueData> LocalQueueDao::insertIfNotExists(Executor& ex, const QueueDto& job) const {
    if (!job.deduplicationKey) return insert(ex, job);
    return transaction(ex, [&](Executor& tx) -> std::optional<LocalQueueData> {
        if (getPendingJobByDeduplicationKey(tx, *job.deduplicationKey)) return std::nullopt;
        return insert(tx, job);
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

LocalQueueDao::Rows LocalQueueDao::updateJob(Executor& ex, const std::string& set, SqlArgs setArgs,
                                             const std::string& id, const std::string& extra,
                                             const SqlArgs& extraArgs) const {
    std::string sql = std::string("UPDATE \"") + table + "\" SET " + set + (set.empty() ? "" : ", ") +
                      "\"updated_at\" = ? WHERE \"id\" = ?";
    if (!extra.empty()) sql += " AND " + extra;
    sql += " RETURNING *";
    setArgs.emplace_back(_clock.nowMicros());
    setArgs.emplace_back(id);
    setArgs.insert(setArgs.end(), extraArgs.begin(), extraArgs.end());
    auto rows = mapRows(ex.runSelect(sql, setArgs));
    if (!rows.empty()) ex.notifyUpdates({{table, UpdateKind::Update}});
    return rows;
}

LocalQueueDao::Rows LocalQueueDao::reserve(Executor& ex, const std::string& id,
                                           std::optional<std::int64_t> expectedAttempts) const {
    std::string extra = "\"reserved_at\" IS NULL";
    SqlArgs extraArgs;
    if (expectedAttempts) {
        extra += " AND \"attempts\" = ?";
        extraArgs.emplace_back(*expectedAttempts);
    }
    return updateJob(ex, "\"reserved_at\" = ?", {_clock.nowMicros()}, id, extra, extraArgs);
}

LocalQueueDao::Rows LocalQueueDao::incrementAttempts(Executor& ex, const std::string& id) const {
    return updateJob(ex, "\"attempts\" = \"attempts\" + 1, \"reserved_at\" = NULL", {}, id);
}

LocalQueueDao::Rows LocalQueueDao::fail(Executor& ex, std::chrono::microseconds retryDelay, const std::string& id) const {
    return updateJob(ex,
                     "\"attempts\" = \"attempts\" + 1, \"reserved_at\" = NULL, \"available_at\" = ?, "
                     "\"may_have_printed\" = 0",
                     {_clock.nowMicros() + retryDelay.count()}, id);
}

LocalQueueDao::Rows LocalQueueDao::failWithoutRetry(Executor& ex, const std::string& id, bool mayHavePrinted) const {
    return updateJob(ex,
                     "\"attempts\" = \"attempts\" + 1, \"reserved_at\" = NULL, \"available_at\" = NULL, "
                     "\"may_have_printed\" = ?",
                     {std::int64_t{mayHavePrinted ? 1 : 0}}, id);
}

LocalQueueDao::Rows LocalQueueDao::clearReservationAndAvailability(Executor& ex, const std::string& id) const {
    return updateJob(ex, "\"reserved_at\" = NULL, \"available_at\" = NULL", {}, id);
}

LocalQueueDao::Rows LocalQueueDao::updatePayload(Executor& ex, const std::string& id, const std::string& payload) const {
    return updateJob(ex, "\"payload\" = ?", {payload}, id);
}

LocalQueueDao::Rows LocalQueueDao::markCompleted(Executor& ex, const std::string& id) const {
    return updateJob(ex, "\"completed_at\" = ?", {_clock.nowMicros()}, id);
}

LocalQueueDao::Rows LocalQueueDao::setAvailableAt(Executor& ex, std::optional<std::int64_t> at,
                                                  const std::string& id) const {
    return updateJob(ex, "\"available_at\" = ?", {optionalTime(at)}, id);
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

// ---- jobs ----------------------------------------------------------------------------------

QCoro::Task<LocalQueueData> LocalQueueDao::insert(QueueDto job) {
    return _db.write([this, job = std::move(job)](Executor& ex) { return insert(ex, job); });
}
QCoro::Task<std::optional<LocalQueueData>> LocalQueueDao::insertIfNotExists(QueueDto job) {
    return _db.write([this, job = std::move(job)](Executor& ex) { return insertIfNotExists(ex, job); });
}
QCoro::Task<std::optional<LocalQueueData>> LocalQueueDao::getPendingJobByDeduplicationKey(std::string key) {
    return _db.read([key = std::move(key)](Executor& ex) { return getPendingJobByDeduplicationKey(ex, key); });
}
QCoro::Task<bool> LocalQueueDao::shouldBlock() {
    return _db.read([](Executor& ex) { return shouldBlock(ex); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::reserve(std::string id, std::optional<std::int64_t> expectedAttempts) {
    return _db.write([this, id = std::move(id), expectedAttempts](Executor& ex) { return reserve(ex, id, expectedAttempts); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::incrementAttempts(std::string id) {
    return _db.write([this, id = std::move(id)](Executor& ex) { return incrementAttempts(ex, id); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::fail(std::chrono::microseconds retryDelay, std::string id) {
    return _db.write([this, retryDelay, id = std::move(id)](Executor& ex) { return fail(ex, retryDelay, id); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::failWithoutRetry(std::string id, bool mayHavePrinted) {
    return _db.write([this, id = std::move(id), mayHavePrinted](Executor& ex) { return failWithoutRetry(ex, id, mayHavePrinted); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::clearReservationAndAvailability(std::string id) {
    return _db.write([this, id = std::move(id)](Executor& ex) { return clearReservationAndAvailability(ex, id); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::updatePayload(std::string id, std::string payload) {
    return _db.write([this, id = std::move(id), payload = std::move(payload)](Executor& ex) {
        return updatePayload(ex, id, payload);
    });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::markCompleted(std::string id) {
    return _db.write([this, id = std::move(id)](Executor& ex) { return markCompleted(ex, id); });
}
QCoro::Task<LocalQueueDao::Rows> LocalQueueDao::setAvailableAt(std::optional<std::int64_t> at, std::string id) {
    return _db.write([this, at, id = std::move(id)](Executor& ex) { return setAvailableAt(ex, at, id); });
}
QCoro::Task<std::int64_t> LocalQueueDao::destroy(std::string id) {
    return _db.write([id = std::move(id)](Executor& ex) { return destroy(ex, id); });
}
QCoro::Task<std::int64_t> LocalQueueDao::deleteAll(std::vector<JobTypeEnum> queues) {
    return _db.write([queues = std::move(queues)](Executor& ex) { return deleteAll(ex, queues); });
}
QCoro::Task<std::int64_t> LocalQueueDao::cleanupCompletedJobs() {
    return _db.write([](Executor& ex) { return cleanupCompletedJobs(ex); });
}

std::unique_ptr<WatchHandle> LocalQueueDao::watchAll(std::vector<JobTypeEnum> queues,
                                                     std::function<void(const Rows&)> onResult) {
    return _db.watch<Rows>({table}, [queues = std::move(queues)](Executor& ex) { return openJobs(ex, queues); },
                           std::move(onResult));
}

std::unique_ptr<WatchHandle> LocalQueueDao::watchShouldBlock(std::function<void(const bool&)> onResult) {
    return _db.watch<bool>({table}, [](Executor& ex) { return shouldBlock(ex); }, std::move(onResult));
}

}  // namespace brelo::db
