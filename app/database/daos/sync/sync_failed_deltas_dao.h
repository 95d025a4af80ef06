#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

#include <nlohmann/json.hpp>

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
// at most the 500 latest failures. Synchronous functions run inside a job on the executor it
// was given; the GUI thread sends them with the database's one-line form.
class SyncFailedDeltasDao {
public:
    SyncFailedDeltasDao() = delete;

    static constexpr std::size_t maxError = 2048;  // UTF-16 code units
    static constexpr std::int64_t keptRecords = 500;

    // Records the failure (or refreshes the record of the same change-log id), then prunes.
    static void upsertFromEntry(Executor& ex, const Clock& clock, const FailedChangelogEntry& entry,
                                const std::string& error, const std::string& source);
    static std::optional<SyncFailedDelta> getById(Executor& ex, const std::string& id);
    // Plain statement: watchers see it at their next refresh.
    static void markRetryAttempt(Executor& ex, const Clock& clock, const std::string& id);
    static std::int64_t deleteById(Executor& ex, const std::string& id);
    static std::vector<SyncFailedDelta> listAll(Executor& ex);

    static std::unique_ptr<WatchHandle> watchAll(Database& db,
                                                 std::function<void(const std::vector<SyncFailedDelta>&)> onResult);

private:
    static void prune(Executor& ex);
};

}  // namespace brelo::db
