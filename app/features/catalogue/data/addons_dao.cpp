#include "app/features/catalogue/data/addons_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/features/catalogue/data/starting_price.h"

#include <algorithm>
#include <set>
#include <utility>

namespace brelo::catalogue {

namespace {

std::vector<AddonGroupItemModel> addonItemsByIds(db::Executor& executor, const std::vector<std::string>& ids,
                                                 bool withTrashed) {
    static const std::string head =
        "SELECT agi.id AS id, agi.name AS name, agi.currency AS currency, agi.addon_group_id AS addonGroupId, "
        "ag.type AS addonGroupType, COALESCE(ag.is_grouped_on_ticket, 0) AS addonGroupIsGroupedOnTicket, agi.price AS "
        "price, agi.vat_id AS vatId, agi.is_quantity_editable AS isQuantityEditable, agi.max_quantity AS maxQuantity, "
        "agi.is_defaulted_to_item_quantity AS isDefaultedToItemQuantity, agi.serving_multiplier AS servingMultiplier, "
        "agi.is_scaled_by_serving AS isScaledByServing, agi.created_at AS createdAt, agi.updated_at AS updatedAt FROM "
        "addon_group_items AS agi LEFT JOIN addon_groups AS ag ON ag.id = agi.addon_group_id AND ag.deleted_at IS "
        "NULL WHERE agi.id IN (";
    const std::string tail = withTrashed ? ")" : ") AND agi.deleted_at IS NULL";
    // Each id once, so that an id repeated across two chunks still gives one model.
    std::vector<std::string> unique;
    unique.reserve(ids.size());
    std::set<std::string> seen;
    for (const auto& id : ids) {
        if (seen.insert(id).second) unique.push_back(id);
    }
    std::vector<AddonGroupItemModel> out;
    for (std::size_t start = 0; start < unique.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, unique.size() - start);
        db::SqlArgs args;
        args.reserve(count);
        for (std::size_t i = start; i < start + count; ++i) args.emplace_back(unique[i]);
        const db::Rows rows = executor.runSelect(head + numberedPlaceholders(1, count) + tail, args);
        for (auto& model : db::daos::mapRows(rows, AddonGroupItemModel::fromAddonIdsRow)) out.push_back(std::move(model));
    }
    return out;
}

std::map<std::string, AddonGroupItemModel> addonItemsByIdAsMap(std::vector<AddonGroupItemModel> models) {
    std::map<std::string, AddonGroupItemModel> out;
    for (auto& model : models) {
        std::string id = *model.id;
        out.insert_or_assign(std::move(id), std::move(model));
    }
    return out;
}

}  // namespace

std::vector<AddonGroupItemModel> AddonsDao::getAddonGroupItemsByIds(db::Executor& executor,
                                                                    const std::vector<std::string>& ids) {
    return addonItemsByIds(executor, ids, false);
}

std::map<std::string, AddonGroupItemModel> AddonsDao::getByIdsAsMap(db::Executor& executor,
                                                                    const std::vector<std::string>& ids) {
    return addonItemsByIdAsMap(addonItemsByIds(executor, ids, false));
}

std::map<std::string, AddonGroupItemModel> AddonsDao::getByIdsAsMapWithTrashed(db::Executor& executor,
                                                                               const std::vector<std::string>& ids) {
    return addonItemsByIdAsMap(addonItemsByIds(executor, ids, true));
}

}  // namespace brelo::catalogue
