#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

#include <nlohmann/json.hpp>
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

// What a failed-delta record keeps of a change-log entry.
struct FailedChangelogEntry {
    std::int64_t id = 0;
    std::string tableName;
    std::string rowId;
    std::string operation;
    std::optional<nlohmann::ordered_json> payload;
};

// Changes from the back office that could not be applied, one record per change-log id,
// at most the 500 latest failures.
class SyncFailedDeltasDao {
public:
    static constexpr std::size_t maxError = 2048;  // UTF-16 code units
    static constexpr std::int64_t keptRecords = 500;

    explicit SyncFailedDeltasDao(Database& db, const Clock* clock = nullptr);

    // Records the failure (or refreshes the record of the same change-log id), then prunes.
    void upsertFromEntry(Executor& ex, const FailedChangelogEntry& entry, const std::string& error,
                         const std::string& source) const;
    static std::optional<SyncFailedDelta> getById(Executor& ex, const std::string& id);
    // Plain statement: watchers see it at their next refresh.
    void markRetryAttempt(Executor& ex, const std::string& id) const;
    static std::int64_t deleteById(Executor& ex, const std::string& id);
    static std::vector<SyncFailedDelta> listAll(Executor& ex);

    QCoro::Task<void> upsertFromEntry(FailedChangelogEntry entry, std::string error, std::string source);
    QCoro::Task<std::optional<SyncFailedDelta>> getById(std::string id);
    QCoro::Task<void> markRetryAttempt(std::string id);
    QCoro::Task<std::int64_t> deleteById(std::string id);
    std::unique_ptr<WatchHandle> watchAll(std::function<void(const std::vector<SyncFailedDelta>&)> onResult);

private:
    static void prune(Executor& ex);

    Database& _db;
    const Clock& _clock;
};

}  // namespace brelo::db
