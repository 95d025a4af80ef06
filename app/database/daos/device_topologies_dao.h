#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"
#include "app/utils/clock.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::db::daos {

// How the tills of a location work together ("device_topologies"). The row carries the
// topology's access token: its text form (in error reports and log lines) shows "***".
class DeviceTopologiesDao {
public:
    explicit DeviceTopologiesDao(Database& database, Clock& clock = systemClock());

    // The active, not soft-deleted topology of the location; more than one such row is an
    // error (TooManyRowsException).
    static std::optional<DeviceTopology> activeByLocation(Executor& executor, std::int64_t locationId);
    // Writes `configuration` (NULL when absent) and stamps `updated_at`; no other column.
    // Answers the number of rows changed.
    static std::int64_t updateConfiguration(Executor& executor, std::int64_t nowMicros,
                                            const std::optional<std::string>& configuration,
                                            const std::string& topologyId);

    QCoro::Task<std::optional<DeviceTopology>> activeByLocation(std::int64_t locationId);
    QCoro::Task<std::int64_t> updateConfiguration(std::optional<std::string> configuration, std::string topologyId);

private:
    Database& _database;
    Clock& _clock;
};

}  // namespace brelo::db::daos
