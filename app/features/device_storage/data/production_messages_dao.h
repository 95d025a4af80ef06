#pragma once

#include "app/database/executor.h"
#include "app/features/device_storage/domain/production_message_model.h"
#include "app/database/daos/insertion_ordered_map.h"

#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// Production messages (kitchen notes) as models. No read orders its rows; a deleted
// message is found by none of them. Synchronous functions run inside a job on the executor
// it was given; the GUI thread sends them with the database's one-line form.
class ProductionMessagesDao {
public:
    using ModelsById = InsertionOrderedMap<std::string, models::ProductionMessageModel>;

    ProductionMessagesDao() = delete;

    // The messages whose `is_active` is exactly 1.
    static std::vector<models::ProductionMessageModel> getAllActive(Executor& executor);
    // Active or not.
    static std::optional<models::ProductionMessageModel> getById(Executor& executor, const std::string& id);
    static std::vector<models::ProductionMessageModel> getByIds(Executor& executor, const std::vector<std::string>& ids);
    static ModelsById getByIdsAsMap(Executor& executor, const std::vector<std::string>& ids);

};

// Which production centres each message prints at. Neither read looks at whether the
// message or the centre exists or is active. Sent like `ProductionMessagesDao`.
class ProductionMessageProductionCenterDao {
public:
    using CentresByMessage = InsertionOrderedMap<std::string, std::vector<std::string>>;

    ProductionMessageProductionCenterDao() = delete;

    // Links with a null message or centre id are skipped; duplicate links give duplicates.
    static CentresByMessage getProductionCenterIdsByMessageIds(Executor& executor,
                                                               const std::vector<std::string>& messageIds);
    // The message ids of the centre's links, in row order, nulls left out.
    static std::vector<std::string> getMessageIdsByProductionCenterId(Executor& executor,
                                                                     const std::string& productionCenterId);
};

}  // namespace brelo::db::daos
