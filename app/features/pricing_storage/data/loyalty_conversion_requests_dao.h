#pragma once

// The till's queue of loyalty conversion calls (`loyalty_conversion_requests`): staff
// requests ("staff", keyed by their own id) and acknowledgements of the back office's own
// conversions ("autoAck", keyed by the conversion id). Pending: "sending" and "ackPending";
// finished: "issued", "acked" and "dropped". Times are UTC microseconds; every function names
// the columns it writes and leaves the others as they are. Synchronous functions run inside a
// job on the executor they are given; the contract sends each to the database as one job.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

class LoyaltyConversionRequestsDao {
public:
    LoyaltyConversionRequestsDao() = delete;

    using Request = db::LoyaltyConversionRequest;

    // The error text of a request given up by `sweep`.
    static constexpr const char* kGaveUpError = "gave up: no answer";

    // In one transaction: when the customer has no staff request being sent, inserts one
    // ("sending", created and updated `nowMicros`) and answers true; otherwise writes nothing
    // and answers false. An id already stored fails with the constraint error.
    static bool insertStaff(db::Executor& executor, const std::string& customerId, const std::string& requestId,
                            std::int64_t nowMicros, const std::string& requestBody,
                            const std::optional<std::string>& staffUserId);
    // Queues the acknowledgement of a conversion ("ackPending"); a row already stored under the
    // id goes back to "ackPending" with no next attempt time (attempts and last error kept),
    // unless it is "ackPending" already, which is left as it is. One statement.
    static void queueAck(db::Executor& executor, const std::string& conversionId, const std::string& customerId,
                         std::int64_t nowMicros);
    // The pending requests whose next attempt is due (none set, or not after `nowMicros`),
    // oldest creation first (no creation time first).
    static std::vector<Request> due(db::Executor& executor, std::int64_t nowMicros);
    static std::optional<Request> findById(db::Executor& executor, const std::string& id);
    // Status changes of one request; each answers the number of rows changed. The current
    // status is not checked.
    static std::int64_t markIssued(db::Executor& executor, const std::string& id, std::int64_t nowMicros,
                                   const std::string& responseBody, const std::string& serverConversionId);
    static std::int64_t markAcked(db::Executor& executor, const std::string& id, std::int64_t nowMicros);
    static std::int64_t markDropped(db::Executor& executor, const std::string& id, const std::string& error,
                                    std::int64_t nowMicros);
    // One more attempt counted, the next one due at `nextAttemptMicros`; the status stays.
    static std::int64_t scheduleRetry(db::Executor& executor, const std::string& id, const std::string& error,
                                      std::int64_t nextAttemptMicros, std::int64_t nowMicros);
    // Whether the conversion's slips were already queued on this till: an acknowledgement of it
    // in any status, or a request of it that is issued, ackPending or acked.
    static bool hasQueuedSlipsFor(db::Executor& executor, const std::string& conversionId);
    // Whether the customer has a staff request being sent.
    static bool hasSendingFor(db::Executor& executor, const std::string& customerId);
    // The customer's staff requests being sent, and those issued and updated at or after
    // `earliestIssuedUpdateMicros`, latest update first.
    static std::vector<Request> getStaffFor(db::Executor& executor, const std::string& customerId,
                                            std::int64_t earliestIssuedUpdateMicros);
    // `getStaffFor`, again after every change to the table.
    static std::unique_ptr<db::WatchHandle> watchStaffFor(db::Database& database, const std::string& customerId,
                                                          std::int64_t earliestIssuedUpdateMicros,
                                                          std::function<void(const std::vector<Request>&)> onResult,
                                                          std::function<void(std::exception_ptr)> onError = {});
    // In one transaction: drops the pending requests created before `giveUpBeforeMicros`
    // (updated `nowMicros`), deletes the finished ones updated before `purgeBeforeMicros`, and
    // answers the ids of the requests it dropped. A missing time never matches a cut-off.
    static std::vector<std::string> sweep(db::Executor& executor, std::int64_t purgeBeforeMicros,
                                          std::int64_t nowMicros, std::int64_t giveUpBeforeMicros);
};

class LoyaltyConversionRequestsDaoContract {
public:
    using Request = LoyaltyConversionRequestsDao::Request;
    virtual ~LoyaltyConversionRequestsDaoContract() = default;

    virtual QCoro::Task<bool> insertStaff(std::string customerId, std::string requestId, std::int64_t nowMicros,
                                          std::string requestBody, std::optional<std::string> staffUserId) = 0;
    virtual QCoro::Task<void> queueAck(std::string conversionId, std::string customerId, std::int64_t nowMicros) = 0;
    virtual QCoro::Task<std::vector<Request>> due(std::int64_t nowMicros) = 0;
    virtual QCoro::Task<std::optional<Request>> findById(std::string id) = 0;
    virtual QCoro::Task<std::int64_t> markIssued(std::string id, std::int64_t nowMicros, std::string responseBody,
                                                 std::string serverConversionId) = 0;
    virtual QCoro::Task<std::int64_t> markAcked(std::string id, std::int64_t nowMicros) = 0;
    virtual QCoro::Task<std::int64_t> markDropped(std::string id, std::string error, std::int64_t nowMicros) = 0;
    virtual QCoro::Task<std::int64_t> scheduleRetry(std::string id, std::string error, std::int64_t nextAttemptMicros,
                                                    std::int64_t nowMicros) = 0;
    virtual QCoro::Task<bool> hasQueuedSlipsFor(std::string conversionId) = 0;
    virtual QCoro::Task<bool> hasSendingFor(std::string customerId) = 0;
    virtual std::unique_ptr<db::WatchHandle> watchStaffFor(std::string customerId,
                                                           std::int64_t earliestIssuedUpdateMicros,
                                                           std::function<void(const std::vector<Request>&)> onResult,
                                                           std::function<void(std::exception_ptr)> onError = {}) = 0;
    virtual QCoro::Task<std::vector<std::string>> sweep(std::int64_t purgeBeforeMicros, std::int64_t nowMicros,
                                                        std::int64_t giveUpBeforeMicros) = 0;
};

// The contract over the till's one database.
class DatabaseLoyaltyConversionRequestsDao final : public LoyaltyConversionRequestsDaoContract {
public:
    explicit DatabaseLoyaltyConversionRequestsDao(std::shared_ptr<db::Database> database);

    QCoro::Task<bool> insertStaff(std::string customerId, std::string requestId, std::int64_t nowMicros,
                                  std::string requestBody, std::optional<std::string> staffUserId) override;
    QCoro::Task<void> queueAck(std::string conversionId, std::string customerId, std::int64_t nowMicros) override;
    QCoro::Task<std::vector<Request>> due(std::int64_t nowMicros) override;
    QCoro::Task<std::optional<Request>> findById(std::string id) override;
    QCoro::Task<std::int64_t> markIssued(std::string id, std::int64_t nowMicros, std::string responseBody,
                                         std::string serverConversionId) override;
    QCoro::Task<std::int64_t> markAcked(std::string id, std::int64_t nowMicros) override;
    QCoro::Task<std::int64_t> markDropped(std::string id, std::string error, std::int64_t nowMicros) override;
    QCoro::Task<std::int64_t> scheduleRetry(std::string id, std::string error, std::int64_t nextAttemptMicros,
                                            std::int64_t nowMicros) override;
    QCoro::Task<bool> hasQueuedSlipsFor(std::string conversionId) override;
    QCoro::Task<bool> hasSendingFor(std::string customerId) override;
    std::unique_ptr<db::WatchHandle> watchStaffFor(std::string customerId, std::int64_t earliestIssuedUpdateMicros,
                                                   std::function<void(const std::vector<Request>&)> onResult,
                                                   std::function<void(std::exception_ptr)> onError = {}) override;
    QCoro::Task<std::vector<std::string>> sweep(std::int64_t purgeBeforeMicros, std::int64_t nowMicros,
                                                std::int64_t giveUpBeforeMicros) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::pricing_storage
