#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_device.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brelo {
class Clock;
}

namespace brelo::db::daos {

// How the tills of a location work together ("device_topologies"). The row carries the
// topology's access token: its text form (in error reports and log lines) shows "***".
// Synchronous functions run inside a job on the executor it was given; the GUI thread sends
// them with the database's one-line form.
class DeviceTopologiesDao {
public:
    DeviceTopologiesDao() = delete;

    // The active, not soft-deleted topology of the location; more than one such row is an
    // error (TooManyRowsException).
    static std::optional<DeviceTopology> activeByLocation(Executor& executor, std::int64_t locationId);
    // Writes `configuration` (NULL when absent) and stamps `updated_at` from the clock; no
    // other column. Answers the number of rows changed.
    static std::int64_t updateConfiguration(Executor& executor, const Clock& clock,
                                            const std::optional<std::string>& configuration,
                                            const std::string& topologyId);
};

}  // namespace brelo::db::daos
