#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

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
// row matched, and then it notifies nobody). Times are µs since the epoch, UTC, read from the
// clock passed in. Synchronous functions run inside a job on the executor it was given; the
// GUI thread sends them with the database's one-line form.
class LocalQueueDao {
public:
    using Rows = std::vector<LocalQueueData>;

    LocalQueueDao() = delete;

    static LocalQueueData insert(Executor& ex, const Clock& clock, const QueueDto& job);
    // With a de-duplication key: stores nothing (and answers none) while an open job has it.
    static std::optional<LocalQueueData> insertIfNotExists(Executor& ex, const Clock& clock, const QueueDto& job);
    static std::optional<LocalQueueData> getPendingJobByDeduplicationKey(Executor& ex, const std::string& key);
    // Open jobs of the listed queues (all queues for an empty list), oldest first.
    static Rows openJobs(Executor& ex, const std::vector<JobTypeEnum>& queues);
    static bool shouldBlock(Executor& ex);
    // Claims the job: only while unclaimed and, when given, at the expected attempt count.
    static Rows reserve(Executor& ex, const Clock& clock, const std::string& id,
                        std::optional<std::int64_t> expectedAttempts);
    static Rows incrementAttempts(Executor& ex, const Clock& clock, const std::string& id);
    static Rows fail(Executor& ex, const Clock& clock, std::chrono::microseconds retryDelay, const std::string& id);
    static Rows failWithoutRetry(Executor& ex, const Clock& clock, const std::string& id, bool mayHavePrinted);
    static Rows clearReservationAndAvailability(Executor& ex, const Clock& clock, const std::string& id);
    static Rows updatePayload(Executor& ex, const Clock& clock, const std::string& id, const std::string& payload);
    static Rows markCompleted(Executor& ex, const Clock& clock, const std::string& id);
    static Rows setAvailableAt(Executor& ex, const Clock& clock, std::optional<std::int64_t> at,
                               const std::string& id);
    static std::int64_t destroy(Executor& ex, const std::string& id);
    static std::int64_t deleteAll(Executor& ex, const std::vector<JobTypeEnum>& queues);
    static std::int64_t cleanupCompletedJobs(Executor& ex);

    static std::unique_ptr<WatchHandle> watchAll(Database& db, std::vector<JobTypeEnum> queues,
                                                 std::function<void(const Rows&)> onResult);
    static std::unique_ptr<WatchHandle> watchShouldBlock(Database& db, std::function<void(const bool&)> onResult);

private:
    // UPDATE … SET `set`, "updated_at" = now WHERE "id" = ? [AND `extra`] RETURNING *.
    static Rows updateJob(Executor& ex, const Clock& clock, const std::string& set, SqlArgs setArgs,
                          const std::string& id, const std::string& extra = {}, const SqlArgs& extraArgs = {});
};

}  // namespace brelo::db
