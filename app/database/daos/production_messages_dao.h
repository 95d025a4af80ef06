#pragma once

#include "app/database/database.h"
#include "app/database/models/production_message_model.h"
#include "app/database/daos/insertion_ordered_map.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// Production messages (kitchen notes) as models. No read orders its rows; a deleted
// message is found by none of them.
class ProductionMessagesDao {
public:
    using ModelsById = InsertionOrderedMap<std::string, models::ProductionMessageModel>;

    explicit ProductionMessagesDao(Database& database);

    // The messages whose `is_active` is exactly 1.
    static std::vector<models::ProductionMessageModel> getAllActive(Executor& executor);
    // Active or not.
    static std::optional<models::ProductionMessageModel> getById(Executor& executor, const std::string& id);
    static std::vector<models::ProductionMessageModel> getByIds(Executor& executor, const std::vector<std::string>& ids);
    static ModelsById getByIdsAsMap(Executor& executor, const std::vector<std::string>& ids);

    QCoro::Task<std::vector<models::ProductionMessageModel>> getAllActive();
    QCoro::Task<std::optional<models::ProductionMessageModel>> getById(std::string id);
    QCoro::Task<std::vector<models::ProductionMessageModel>> getByIds(std::vector<std::string> ids);
    QCoro::Task<ModelsById> getByIdsAsMap(std::vector<std::string> ids);

private:
    Database& _database;
};

// Which production centres each message prints at. Neither read looks at whether the
// message or the centre exists or is active.
class ProductionMessageProductionCenterDao {
public:
    using CentresByMessage = InsertionOrderedMap<std::string, std::vector<std::string>>;

    explicit ProductionMessageProductionCenterDao(Database& database);

    // Links with a null message or centre id are skipped; duplicate links give duplicates.
    static CentresByMessage getProductionCenterIdsByMessageIds(Executor& executor,
                                                               const std::vector<std::string>& messageIds);
    // The message ids of the centre's links, in row order, nulls left out.
    static std::vector<std::string> getMessageIdsByProductionCenterId(Executor& executor,
                                                                     const std::string& productionCenterId);

    QCoro::Task<CentresByMessage> getProductionCenterIdsByMessageIds(std::vector<std::string> messageIds);
    QCoro::Task<std::vector<std::string>> getMessageIdsByProductionCenterId(std::string productionCenterId);

private:
    Database& _database;
};

}  // namespace brelo::db::daos
