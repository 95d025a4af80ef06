#include "app/features/device_storage/data/pos_configuration_dao.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::optional<PosConfiguration> PosConfigurationDao::getPosConfigurationById(Executor& executor,
                                                                           const std::string& id) {
    return singleOrNone(
        select<PosConfigurationsTable>(executor, "\"id\" = ? AND \"deleted_at\" IS NULL LIMIT 1", {id}));
}

std::unique_ptr<WatchHandle> PosConfigurationDao::watchPosConfigurationById(
    Database& database, std::string id, std::function<void(const std::optional<PosConfiguration>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return database.watch<std::optional<PosConfiguration>>(
        {"pos_configurations"}, [id = std::move(id)](Executor& executor) { return getPosConfigurationById(executor, id); },
        std::move(onResult), std::move(onError));
}

}  // namespace brelo::db::daos
