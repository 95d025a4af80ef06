#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {

// A job as the job queue repository hands it over. Its own times and flag are not stored:
// the queue stamps creation and update itself.
struct QueueDto {
    std::string id;
    JobTypeEnum queue = JobTypeEnum::print;
    std::string payload;
    std::int64_t attempts = 0;
    bool shouldBlock = false;
    std::optional<std::int64_t> reservedAt;
    std::optional<std::int64_t> availableAt;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::string> deduplicationKey;
    bool mayHavePrinted = false;
    std::optional<std::int64_t> completedAt;
};

// The persistent job queue (`local_queue`): print jobs and a satellite's sync jobs. A job is
// open while `completed_at` is NULL. Every update answers the rows it changed (none when no
// row matched, and then it notifies nobody). Times are µs since the epoch, UTC.
class LocalQueueDao {
public:
    using Rows = std::vector<LocalQueueData>;

    explicit LocalQueueDao(Database& db, const Clock* clock = nullptr);

    LocalQueueData insert(Executor& ex, const QueueDto& job) const;
    // With a de-duplication key: stores nothing (and answers none) while an open job has it.
    std::optional<LocalQueueData> insertIfNotExists(Executor& ex, const QueueDto& job) const;
    static std::optional<LocalQueueData> getPendingJobByDeduplicationKey(Executor& ex, const std::string& key);
    // Open jobs of the listed queues (all queues for an empty list), oldest first.
    static Rows openJobs(Executor& ex, const std::vector<JobTypeEnum>& queues);
    static bool shouldBlock(Executor& ex);
    // Claims the job: only while unclaimed and, when given, at the expected attempt count.
    Rows reserve(Executor& ex, const std::string& id, std::optional<std::int64_t> expectedAttempts = {}) const;
    Rows incrementAttempts(Executor& ex, const std::string& id) const;
    Rows fail(Executor& ex, std::chrono::microseconds retryDelay, const std::string& id) const;
    Rows failWithoutRetry(Executor& ex, const std::string& id, bool mayHavePrinted) const;
    Rows clearReservationAndAvailability(Executor& ex, const std::string& id) const;
    Rows updatePayload(Executor& ex, const std::string& id, const std::string& payload) const;
    Rows markCompleted(Executor& ex, const std::string& id) const;
    Rows setAvailableAt(Executor& ex, std::optional<std::int64_t> at, const std::string& id) const;
    static std::int64_t destroy(Executor& ex, const std::string& id);
    static std::int64_t deleteAll(Executor& ex, const std::vector<JobTypeEnum>& queues);
    static std::int64_t cleanupCompletedJobs(Executor& ex);

    QCoro::Task<LocalQueueData> insert(QueueDto job);
    QCoro::Task<std::optional<LocalQueueData>> insertIfNotExists(QueueDto job);
    QCoro::Task<std::optional<LocalQueueData>> getPendingJobByDeduplicationKey(std::string key);
    QCoro::Task<bool> shouldBlock();
    QCoro::Task<Rows> reserve(std::string id, std::optional<std::int64_t> expectedAttempts = {});
    QCoro::Task<Rows> incrementAttempts(std::string id);
    QCoro::Task<Rows> fail(std::chrono::microseconds retryDelay, std::string id);
    QCoro::Task<Rows> failWithoutRetry(std::string id, bool mayHavePrinted);
    QCoro::Task<Rows> clearReservationAndAvailability(std::string id);
    QCoro::Task<Rows> updatePayload(std::string id, std::string payload);
    QCoro::Task<Rows> markCompleted(std::string id);
    QCoro::Task<Rows> setAvailableAt(std::optional<std::int64_t> at, std::string id);
    QCoro::Task<std::int64_t> destroy(std::string id);
    QCoro::Task<std::int64_t> deleteAll(std::vector<JobTypeEnum> queues);
    QCoro::Task<std::int64_t> cleanupCompletedJobs();

    std::unique_ptr<WatchHandle> watchAll(std::vector<JobTypeEnum> queues, std::function<void(const Rows&)> onResult);
    std::unique_ptr<WatchHandle> watchShouldBlock(std::function<void(const bool&)> onResult);

private:
    // UPDATE … SET `set`, "updated_at" = now WHERE "id" = ? [AND `extra`] RETURNING *.
    Rows updateJob(Executor& ex, const std::string& set, SqlArgs setArgs, const std::string& id,
                   const std::string& extra = {}, const SqlArgs& extraArgs = {}) const;

    Database& _db;
    const Clock& _clock;
};

}  // namespace brelo::db
