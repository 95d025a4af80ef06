#include "app/features/device_storage/data/production_messages_dao.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

namespace {
std::vector<models::ProductionMessageModel> toModels(const std::vector<ProductionMessage>& rows) {
    std::vector<models::ProductionMessageModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(models::ProductionMessageModel::fromRow(row));
    return out;
}
}  // namespace

std::vector<models::ProductionMessageModel> ProductionMessagesDao::getAllActive(Executor& executor) {
    return toModels(select<ProductionMessagesTable>(executor, "\"is_active\" = 1 AND \"deleted_at\" IS NULL"));
}

std::optional<models::ProductionMessageModel> ProductionMessagesDao::getById(Executor& executor,
                                                                            const std::string& id) {
    return singleOrNone(toModels(select<ProductionMessagesTable>(executor, "\"id\" = ? AND \"deleted_at\" IS NULL", {id})));
}

std::vector<models::ProductionMessageModel> ProductionMessagesDao::getByIds(Executor& executor,
                                                                          const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    SqlArgs args;
    bindAll(args, ids);
    return toModels(select<ProductionMessagesTable>(
        executor, "\"id\" IN (" + placeholders(ids.size()) + ") AND \"deleted_at\" IS NULL", args));
}

ProductionMessagesDao::ModelsById ProductionMessagesDao::getByIdsAsMap(Executor& executor,
                                                                      const std::vector<std::string>& ids) {
    ModelsById out;
    for (auto& model : getByIds(executor, ids)) out[*model.id] = std::move(model);
    return out;
}

ProductionMessageProductionCenterDao::CentresByMessage
ProductionMessageProductionCenterDao::getProductionCenterIdsByMessageIds(Executor& executor,
                                                                         const std::vector<std::string>& messageIds) {
    CentresByMessage out;
    if (messageIds.empty()) return out;
    SqlArgs args;
    bindAll(args, messageIds);
    const auto rows = select<ProductionMessageProductionCenterTable>(
        executor, "\"production_message_id\" IN (" + placeholders(messageIds.size()) + ")", args);
    for (const auto& row : rows) {
        if (!row.productionMessageId || !row.productionCenterId) continue;
        out[*row.productionMessageId].push_back(*row.productionCenterId);
    }
    return out;
}

std::vector<std::string> ProductionMessageProductionCenterDao::getMessageIdsByProductionCenterId(
    Executor& executor, const std::string& productionCenterId) {
    std::vector<std::string> out;
    for (const auto& row :
         select<ProductionMessageProductionCenterTable>(executor, "\"production_center_id\" = ?", {productionCenterId})) {
        if (row.productionMessageId) out.push_back(*row.productionMessageId);
    }
    return out;
}

}  // namespace brelo::db::daos
