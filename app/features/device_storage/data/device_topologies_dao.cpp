#include "app/features/device_storage/data/device_topologies_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/utils/clock.h"

namespace brelo::db::daos {

std::optional<DeviceTopology> DeviceTopologiesDao::activeByLocation(Executor& executor, std::int64_t locationId) {
    return singleOrNone(select<DeviceTopologiesTable>(
        executor, "\"location_id\" = ? AND \"is_active\" = 1 AND \"deleted_at\" IS NULL", {locationId}));
}

std::int64_t DeviceTopologiesDao::updateConfiguration(Executor& executor, const Clock& clock,
                                                      const std::optional<std::string>& configuration,
                                                      const std::string& topologyId) {
    DeviceTopologiesCompanion changes;
    changes.configuration = configuration;
    changes.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return update(executor, changes, "\"id\" = ?", {topologyId});
}

}  // namespace brelo::db::daos
