#include "app/database/daos/device_topologies_dao.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

DeviceTopologiesDao::DeviceTopologiesDao(Database& database, Clock& clock) : _database(database), _clock(clock) {}

std::optional<DeviceTopology> DeviceTopologiesDao::activeByLocation(Executor& executor, std::int64_t locationId) {
    return singleOrNone(select<DeviceTopologiesTable>(
        executor, "\"location_id\" = ? AND \"is_active\" = 1 AND \"deleted_at\" IS NULL", {locationId}));
}

std::int64_t DeviceTopologiesDao::updateConfiguration(Executor& executor, std::int64_t nowMicros,
                                                      const std::optional<std::string>& configuration,
                                                      const std::string& topologyId) {
    DeviceTopologiesCompanion changes;
    changes.configuration = configuration;
    changes.updatedAt = std::optional<std::int64_t>(nowMicros);
    return update(executor, changes, "\"id\" = ?", {topologyId});
}

QCoro::Task<std::optional<DeviceTopology>> DeviceTopologiesDao::activeByLocation(std::int64_t locationId) {
    return _database.read([locationId](Executor& executor) { return activeByLocation(executor, locationId); });
}

QCoro::Task<std::int64_t> DeviceTopologiesDao::updateConfiguration(std::optional<std::string> configuration,
                                                                   std::string topologyId) {
    const std::int64_t now = _clock.nowMicros();
    return _database.write([now, configuration = std::move(configuration), topologyId = std::move(topologyId)](
                               Executor& executor) { return updateConfiguration(executor, now, configuration, topologyId); });
}

}  // namespace brelo::db::daos
