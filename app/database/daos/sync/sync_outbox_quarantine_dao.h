#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

#include <qcoro/qcorotask.h>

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

// Outbox rows parked so that they are not pushed again, each with the last error it met.
// The caller moves a row by running `insertFromOutbox` and the outbox delete in one
// transaction.
class SyncOutboxQuarantineDao {
public:
    static constexpr std::size_t maxErrorBody = 4096;  // UTF-16 code units

    explicit SyncOutboxQuarantineDao(Database& db, const Clock* clock = nullptr);

    // Answers the SQL row id of the new row.
    std::int64_t insertFromOutbox(Executor& ex, const SyncOutboxData& row, const std::optional<std::string>& errorBody,
                                  std::optional<std::int64_t> statusCode) const;
    static std::optional<SyncOutboxQuarantineData> getById(Executor& ex, const std::string& id);
    static std::int64_t deleteById(Executor& ex, const std::string& id);
    // Latest `quarantined_at` first; only rows of `target` when one is given.
    static std::vector<SyncOutboxQuarantineData> listForTarget(Executor& ex, const std::optional<std::string>& target);

    QCoro::Task<std::int64_t> insertFromOutbox(SyncOutboxData row, std::optional<std::string> errorBody,
                                               std::optional<std::int64_t> statusCode);
    QCoro::Task<std::optional<SyncOutboxQuarantineData>> getById(std::string id);
    QCoro::Task<std::int64_t> deleteById(std::string id);

    using ListCallback = std::function<void(const std::vector<SyncOutboxQuarantineData>&)>;
    std::unique_ptr<WatchHandle> watchAll(ListCallback onResult);
    std::unique_ptr<WatchHandle> watchForTarget(std::optional<std::string> target, ListCallback onResult);

private:
    Database& _db;
    const Clock& _clock;
};

}  // namespace brelo::db
