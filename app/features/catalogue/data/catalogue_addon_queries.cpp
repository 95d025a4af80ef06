#include "app/features/catalogue/data/catalogue_addon_queries.h"

#include "app/database/daos/dao_support.h"

namespace brelo::catalogue {

std::vector<AddonGroupItemModel> CatalogueAddonQueries::getAddonItemsForMenuItem(db::Executor& executor,
                                                                                 std::int64_t menuItemId) {
    return db::daos::mapRows(
        executor.runSelect(
            "SELECT agi.id AS id, agi.name AS name, agi.currency AS currency, agi.addon_group_id AS addonGroupId, "
            "ag.name AS addonGroupName, ag.type AS addonGroupType, ag.min AS addonGroupMin, ag.max AS addonGroupMax, "
            "agi.price AS price, agi.vat_id AS vatId, agi.is_quantity_editable AS isQuantityEditable, "
            "agi.max_quantity AS maxQuantity, agi.is_defaulted_to_item_quantity AS isDefaultedToItemQuantity, "
            "agi.serving_multiplier AS servingMultiplier, agi.is_scaled_by_serving AS isScaledByServing, "
            "agi.created_at AS createdAt, agi.updated_at AS updatedAt FROM addon_group_items AS agi JOIN "
            "addon_groups AS ag ON agi.addon_group_id = ag.id JOIN menu_item_addon_groups AS miag ON ag.id = "
            "miag.addon_group_id WHERE miag.menu_item_id = ?1 AND ag.deleted_at IS NULL AND agi.deleted_at IS NULL "
            "ORDER BY miag.priority",
            {menuItemId}),
        AddonGroupItemModel::fromMenuItemAddonRow);
}

std::vector<std::string> CatalogueAddonQueries::getDefaultAddonIdsForMenuItem(db::Executor& executor,
                                                                              std::int64_t menuItemId) {
    return db::daos::mapRows(
        executor.runSelect(
            "SELECT DISTINCT d.addon_group_item_id FROM menu_item_default_addons AS d JOIN addon_group_items AS agi ON "
            "agi.id = d.addon_group_item_id AND agi.deleted_at IS NULL JOIN addon_groups AS ag ON ag.id = "
            "agi.addon_group_id AND ag.deleted_at IS NULL JOIN menu_item_addon_groups AS miag ON miag.menu_item_id = "
            "d.menu_item_id AND miag.addon_group_id = agi.addon_group_id WHERE d.menu_item_id = ?1",
            {menuItemId}),
        [](const db::RowView& row) { return db::daos::requiredText(row, "addon_group_item_id"); });
}

std::vector<QuantityUnitRow> CatalogueAddonQueries::getMenuItemQuantityUnit(db::Executor& executor,
                                                                            std::int64_t menuItemId) {
    return db::daos::mapRows(
        executor.runSelect(
            "SELECT mu.id AS unitId, mu.unit_identifier AS unitIdentifier, mu.unit_symbol AS unitSymbol, mu.precision "
            "AS unitPrecision, mu.conversion_factor AS conversionFactor, mu.is_activated AS isActivated, mut.id AS "
            "unitTypeId, mut.type AS unitType, mut.base_unit_id AS baseUnitId, base.unit_identifier AS "
            "baseUnitIdentifier, base.unit_symbol AS baseUnitSymbol FROM menu_items AS mi JOIN measurement_units AS mu "
            "ON mu.id = mi.pricing_unit_id JOIN measurement_unit_types AS mut ON mut.id = mu.measurement_unit_type_id "
            "LEFT JOIN measurement_units AS base ON base.id = mut.base_unit_id WHERE mi.id = ?1 AND mu.deleted_at IS "
            "NULL AND mut.deleted_at IS NULL",
            {menuItemId}),
        QuantityUnitRow::fromRow);
}

const std::vector<std::string>& CatalogueAddonQueries::getAddonItemsForMenuItemTables() {
    static const std::vector<std::string> tables{"addon_group_items", "addon_groups", "menu_item_addon_groups"};
    return tables;
}

const std::vector<std::string>& CatalogueAddonQueries::getDefaultAddonIdsForMenuItemTables() {
    static const std::vector<std::string> tables{"menu_item_default_addons", "addon_group_items", "addon_groups",
                                                 "menu_item_addon_groups"};
    return tables;
}

const std::vector<std::string>& CatalogueAddonQueries::getMenuItemQuantityUnitTables() {
    static const std::vector<std::string> tables{"measurement_units", "measurement_unit_types", "menu_items"};
    return tables;
}

}  // namespace brelo::catalogue
