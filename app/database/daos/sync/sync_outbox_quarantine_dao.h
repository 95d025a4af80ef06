#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_core.h"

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
// transaction. Synchronous functions run inside a job on the executor it was given; the GUI
// thread sends them with the database's one-line form.
class SyncOutboxQuarantineDao {
public:
    SyncOutboxQuarantineDao() = delete;

    static constexpr std::size_t maxErrorBody = 4096;  // UTF-16 code units

    // Answers the SQL row id of the new row.
    static std::int64_t insertFromOutbox(Executor& ex, const Clock& clock, const SyncOutboxData& row,
                                         const std::optional<std::string>& errorBody,
                                         std::optional<std::int64_t> statusCode);
    static std::optional<SyncOutboxQuarantineData> getById(Executor& ex, const std::string& id);
    static std::int64_t deleteById(Executor& ex, const std::string& id);
    // Latest `quarantined_at` first; only rows of `target` when one is given.
    static std::vector<SyncOutboxQuarantineData> listForTarget(Executor& ex, const std::optional<std::string>& target);


    using ListCallback = std::function<void(const std::vector<SyncOutboxQuarantineData>&)>;
    static std::unique_ptr<WatchHandle> watchAll(Database& db, ListCallback onResult);
    static std::unique_ptr<WatchHandle> watchForTarget(Database& db, std::optional<std::string> target,
                                                       ListCallback onResult);
};

}  // namespace brelo::db
