#include "app/features/pricing_storage/data/loyalty_conversion_requests_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/table.h"

#include <utility>

namespace brelo::pricing_storage {

namespace {

using LcrKind = db::LoyaltyConversionRequestKind;
using LcrStatus = db::LoyaltyConversionRequestStatus;
using LcrCompanion = db::LoyaltyConversionRequestsCompanion;

constexpr const char* kLcrTable = "loyalty_conversion_requests";

std::int64_t updateLoyaltyConversionRequest(db::Executor& executor, const std::string& id, const LcrCompanion& change) {
    return db::update(executor, change, "id = ?", {id});
}

}  // namespace

bool LoyaltyConversionRequestsDao::insertStaff(db::Executor& executor, const std::string& customerId,
                                               const std::string& requestId, std::int64_t nowMicros,
                                               const std::string& requestBody,
                                               const std::optional<std::string>& staffUserId) {
    return db::transaction(executor, [&](db::Executor& tx) {
        if (hasSendingFor(tx, customerId)) return false;
        auto row = LcrCompanion::insert(requestId, LcrKind::staff, customerId, LcrStatus::sending);
        row.staffUserId = staffUserId;
        row.requestBody = std::optional<std::string>(requestBody);
        row.createdAt = std::optional<std::int64_t>(nowMicros);
        row.updatedAt = std::optional<std::int64_t>(nowMicros);
        db::insert(tx, row);
        return true;
    });
}

void LoyaltyConversionRequestsDao::queueAck(db::Executor& executor, const std::string& conversionId,
                                            const std::string& customerId, std::int64_t nowMicros) {
    executor.runInsert(
        "INSERT INTO loyalty_conversion_requests "
        "(id, kind, customer_id, status, server_conversion_id, created_at, updated_at) "
        "VALUES (?1, 'autoAck', ?2, 'ackPending', ?1, ?3, ?3) "
        "ON CONFLICT(id) DO UPDATE SET status = 'ackPending', next_attempt_at = NULL, updated_at = ?3 "
        "WHERE loyalty_conversion_requests.status <> 'ackPending'",
        {conversionId, customerId, nowMicros});
    executor.notifyUpdates({{kLcrTable, db::UpdateKind::Insert}, {kLcrTable, db::UpdateKind::Update}});
}

std::vector<LoyaltyConversionRequestsDao::Request> LoyaltyConversionRequestsDao::due(db::Executor& executor,
                                                                                   std::int64_t nowMicros) {
    return db::select<db::LoyaltyConversionRequestsTable>(
        executor, "status IN ('sending', 'ackPending') AND (next_attempt_at IS NULL OR next_attempt_at <= ?)",
        {nowMicros}, "created_at ASC");
}

std::optional<LoyaltyConversionRequestsDao::Request> LoyaltyConversionRequestsDao::findById(db::Executor& executor,
                                                                                          const std::string& id) {
    return db::daos::singleOrNone(db::select<db::LoyaltyConversionRequestsTable>(executor, "id = ?", {id}));
}

std::int64_t LoyaltyConversionRequestsDao::markIssued(db::Executor& executor, const std::string& id,
                                                      std::int64_t nowMicros, const std::string& responseBody,
                                                      const std::string& serverConversionId) {
    LcrCompanion change;
    change.status = LcrStatus::issued;
    change.serverConversionId = std::optional<std::string>(serverConversionId);
    change.responseBody = std::optional<std::string>(responseBody);
    change.nextAttemptAt = std::optional<std::int64_t>();
    change.lastError = std::optional<std::string>();
    change.updatedAt = std::optional<std::int64_t>(nowMicros);
    return updateLoyaltyConversionRequest(executor, id, change);
}

std::int64_t LoyaltyConversionRequestsDao::markAcked(db::Executor& executor, const std::string& id,
                                                     std::int64_t nowMicros) {
    LcrCompanion change;
    change.status = LcrStatus::acked;
    change.nextAttemptAt = std::optional<std::int64_t>();
    change.lastError = std::optional<std::string>();
    change.updatedAt = std::optional<std::int64_t>(nowMicros);
    return updateLoyaltyConversionRequest(executor, id, change);
}

std::int64_t LoyaltyConversionRequestsDao::markDropped(db::Executor& executor, const std::string& id,
                                                       const std::string& error, std::int64_t nowMicros) {
    LcrCompanion change;
    change.status = LcrStatus::dropped;
    change.nextAttemptAt = std::optional<std::int64_t>();
    change.lastError = std::optional<std::string>(error);
    change.updatedAt = std::optional<std::int64_t>(nowMicros);
    return updateLoyaltyConversionRequest(executor, id, change);
}

std::int64_t LoyaltyConversionRequestsDao::scheduleRetry(db::Executor& executor, const std::string& id,
                                                         const std::string& error, std::int64_t nextAttemptMicros,
                                                         std::int64_t nowMicros) {
    const std::int64_t changed = executor.runUpdate(
        "UPDATE loyalty_conversion_requests SET attempts = attempts + 1, next_attempt_at = ?, last_error = ?, "
        "updated_at = ? WHERE id = ?",
        {nextAttemptMicros, error, nowMicros, id});
    executor.notifyUpdates({{kLcrTable, db::UpdateKind::Update}});
    return changed;
}

bool LoyaltyConversionRequestsDao::hasQueuedSlipsFor(db::Executor& executor, const std::string& conversionId) {
    return executor
               .runSelect("SELECT 1 FROM loyalty_conversion_requests WHERE server_conversion_id = ? AND "
                          "(kind = 'autoAck' OR status IN ('issued', 'ackPending', 'acked')) LIMIT 1",
                          {conversionId})
               .size() > 0;
}

bool LoyaltyConversionRequestsDao::hasSendingFor(db::Executor& executor, const std::string& customerId) {
    return executor
               .runSelect("SELECT 1 FROM loyalty_conversion_requests WHERE customer_id = ? AND kind = 'staff' AND "
                          "status = 'sending' LIMIT 1",
                          {customerId})
               .size() > 0;
}

std::vector<LoyaltyConversionRequestsDao::Request> LoyaltyConversionRequestsDao::getStaffFor(
    db::Executor& executor, const std::string& customerId, std::int64_t earliestIssuedUpdateMicros) {
    return db::select<db::LoyaltyConversionRequestsTable>(
        executor,
        "customer_id = ? AND kind = 'staff' AND (status = 'sending' OR (status = 'issued' AND updated_at >= ?))",
        {customerId, earliestIssuedUpdateMicros}, "updated_at DESC");
}

std::unique_ptr<db::WatchHandle> LoyaltyConversionRequestsDao::watchStaffFor(
    db::Database& database, const std::string& customerId, std::int64_t earliestIssuedUpdateMicros,
    std::function<void(const std::vector<Request>&)> onResult, std::function<void(std::exception_ptr)> onError) {
    return database.watch<std::vector<Request>>(
        {kLcrTable},
        [customerId, earliestIssuedUpdateMicros](db::Executor& executor) {
            return getStaffFor(executor, customerId, earliestIssuedUpdateMicros);
        },
        std::move(onResult), std::move(onError));
}

std::vector<std::string> LoyaltyConversionRequestsDao::sweep(db::Executor& executor, std::int64_t purgeBeforeMicros,
                                                             std::int64_t nowMicros, std::int64_t giveUpBeforeMicros) {
    return db::transaction(executor, [&](db::Executor& tx) {
        const auto stale = db::select<db::LoyaltyConversionRequestsTable>(
            tx, "status IN ('sending', 'ackPending') AND created_at < ?", {giveUpBeforeMicros});
        std::vector<std::string> droppedIds;
        droppedIds.reserve(stale.size());
        for (const auto& request : stale) {
            markDropped(tx, request.id, kGaveUpError, nowMicros);
            droppedIds.push_back(request.id);
        }
        db::remove<db::LoyaltyConversionRequestsTable>(
            tx, "status IN ('issued', 'acked', 'dropped') AND updated_at < ?", {purgeBeforeMicros});
        return droppedIds;
    });
}

DatabaseLoyaltyConversionRequestsDao::DatabaseLoyaltyConversionRequestsDao(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<bool> DatabaseLoyaltyConversionRequestsDao::insertStaff(std::string customerId, std::string requestId,
                                                                    std::int64_t nowMicros, std::string requestBody,
                                                                    std::optional<std::string> staffUserId) {
    co_return co_await _database->write(&LoyaltyConversionRequestsDao::insertStaff, std::move(customerId),
                                        std::move(requestId), nowMicros, std::move(requestBody),
                                        std::move(staffUserId));
}

QCoro::Task<void> DatabaseLoyaltyConversionRequestsDao::queueAck(std::string conversionId, std::string customerId,
                                                                 std::int64_t nowMicros) {
    co_await _database->write(&LoyaltyConversionRequestsDao::queueAck, std::move(conversionId), std::move(customerId),
                              nowMicros);
}

QCoro::Task<std::vector<LoyaltyConversionRequestsDao::Request>> DatabaseLoyaltyConversionRequestsDao::due(
    std::int64_t nowMicros) {
    co_return co_await _database->read(&LoyaltyConversionRequestsDao::due, nowMicros);
}

QCoro::Task<std::optional<LoyaltyConversionRequestsDao::Request>> DatabaseLoyaltyConversionRequestsDao::findById(
    std::string id) {
    co_return co_await _database->read(&LoyaltyConversionRequestsDao::findById, std::move(id));
}

QCoro::Task<std::int64_t> DatabaseLoyaltyConversionRequestsDao::markIssued(std::string id, std::int64_t nowMicros,
                                                                           std::string responseBody,
                                                                           std::string serverConversionId) {
    co_return co_await _database->write(&LoyaltyConversionRequestsDao::markIssued, std::move(id), nowMicros,
                                        std::move(responseBody), std::move(serverConversionId));
}

QCoro::Task<std::int64_t> DatabaseLoyaltyConversionRequestsDao::markAcked(std::string id, std::int64_t nowMicros) {
    co_return co_await _database->write(&LoyaltyConversionRequestsDao::markAcked, std::move(id), nowMicros);
}

QCoro::Task<std::int64_t> DatabaseLoyaltyConversionRequestsDao::markDropped(std::string id, std::string error,
                                                                            std::int64_t nowMicros) {
    co_return co_await _database->write(&LoyaltyConversionRequestsDao::markDropped, std::move(id), std::move(error),
                                        nowMicros);
}

QCoro::Task<std::int64_t> DatabaseLoyaltyConversionRequestsDao::scheduleRetry(std::string id, std::string error,
                                                                              std::int64_t nextAttemptMicros,
                                                                              std::int64_t nowMicros) {
    co_return co_await _database->write(&LoyaltyConversionRequestsDao::scheduleRetry, std::move(id), std::move(error),
                                        nextAttemptMicros, nowMicros);
}

QCoro::Task<bool> DatabaseLoyaltyConversionRequestsDao::hasQueuedSlipsFor(std::string conversionId) {
    co_return co_await _database->read(&LoyaltyConversionRequestsDao::hasQueuedSlipsFor, std::move(conversionId));
}

QCoro::Task<bool> DatabaseLoyaltyConversionRequestsDao::hasSendingFor(std::string customerId) {
    co_return co_await _database->read(&LoyaltyConversionRequestsDao::hasSendingFor, std::move(customerId));
}

std::unique_ptr<db::WatchHandle> DatabaseLoyaltyConversionRequestsDao::watchStaffFor(
    std::string customerId, std::int64_t earliestIssuedUpdateMicros,
    std::function<void(const std::vector<Request>&)> onResult, std::function<void(std::exception_ptr)> onError) {
    return LoyaltyConversionRequestsDao::watchStaffFor(*_database, customerId, earliestIssuedUpdateMicros,
                                                       std::move(onResult), std::move(onError));
}

QCoro::Task<std::vector<std::string>> DatabaseLoyaltyConversionRequestsDao::sweep(std::int64_t purgeBeforeMicros,
                                                                                  std::int64_t nowMicros,
                                                                                  std::int64_t giveUpBeforeMicros) {
    co_return co_await _database->write(&LoyaltyConversionRequestsDao::sweep, purgeBeforeMicros, nowMicros,
                                        giveUpBeforeMicros);
}

}  // namespace brelo::pricing_storage
