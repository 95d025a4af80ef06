#include "app/features/device_storage/data/print_route_evaluation_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/generated/tables_menus.h"
#include "app/utils/clock.h"

namespace brelo::db::daos {

namespace {

PrintRouteEvaluationDao::TaxonsByEntity taxonIdsByEntityIds(Executor& executor, const std::vector<std::int64_t>& ids,
                                                            const std::string& entityType) {
    PrintRouteEvaluationDao::TaxonsByEntity out;
    if (ids.empty()) return out;
    const std::string sql =
        "SELECT tb.taxonable_id, tb.taxon_id FROM taxonable AS tb WHERE tb.taxonable_id IN (" +
        placeholders(ids.size()) +
        ") AND tb.taxonable_type = ? AND NOT EXISTS (  SELECT 1 FROM taxons AS g   JOIN taxonomies AS gr ON gr.id = "
        "g.taxonomy_id   WHERE g.id = tb.taxon_id AND gr.slug = ?)";
    SqlArgs args;
    bindAll(args, ids);
    args.emplace_back(entityType);
    args.emplace_back(std::string("alternatives"));
    const Rows rows = executor.runSelect(sql, args);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView row(rows, i);
        out[requiredInteger(row, "taxonable_id")].insert(requiredInteger(row, "taxon_id"));
    }
    return out;
}

}  // namespace

PrintRouteEvaluationDao::TargetsByRoute PrintRouteEvaluationDao::getTargetsByRouteIds(
    Executor& executor, const Clock& clock, const std::vector<std::string>& routeIds) {
    TargetsByRoute out;
    if (routeIds.empty()) return out;
    const std::int64_t nowMicros = clock.nowMicros();
    SqlArgs args;
    bindAll(args, routeIds);
    const Rows rows = executor.runSelect(
        "SELECT id, print_route_id, targetable_type, targetable_id, configuration, created_at, updated_at FROM "
        "print_route_targets WHERE print_route_id IN (" +
            placeholders(routeIds.size()) + ")",
        args);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView row(rows, i);
        models::PrintRouteTarget target;
        target.id = requiredText(row, "id");
        target.printRouteId = requiredText(row, "print_route_id");
        target.targetableType = requiredText(row, "targetable_type");
        target.targetableId = requiredText(row, "targetable_id");
        if (!isNull(row["configuration"])) target.configuration = readText(row["configuration"]);
        target.createdAt = isNull(row["created_at"]) ? nowMicros : readInteger(row["created_at"]);
        target.updatedAt = isNull(row["updated_at"]) ? nowMicros : readInteger(row["updated_at"]);
        out[target.printRouteId].push_back(std::move(target));
    }
    return out;
}

PrintRouteEvaluationDao::TaxonsByEntity PrintRouteEvaluationDao::getTaxonIdsByMenuItemIds(
    Executor& executor, const std::vector<std::int64_t>& menuItemIds) {
    return taxonIdsByEntityIds(executor, menuItemIds, "restaurant_menu_item");
}

PrintRouteEvaluationDao::TaxonsByEntity PrintRouteEvaluationDao::getTaxonIdsByProductIds(
    Executor& executor, const std::vector<std::int64_t>& productIds) {
    return taxonIdsByEntityIds(executor, productIds, "product");
}

PrintRouteEvaluationDao::MenuTaxonsByMenuItem PrintRouteEvaluationDao::getMenuTaxonIdsByMenuItemIds(
    Executor& executor, const std::vector<std::int64_t>& menuItemIds) {
    MenuTaxonsByMenuItem out;
    if (menuItemIds.empty()) return out;
    SqlArgs args;
    bindAll(args, menuItemIds);
    const auto rows = select<MenuTaxonMenuItemsTable>(
        executor, "\"menu_item_id\" IN (" + placeholders(menuItemIds.size()) + ") AND \"active\" = 1", args);
    for (const auto& row : rows) {
        if (row.menuItemId && row.menuTaxonId) out[*row.menuItemId].insert(*row.menuTaxonId);
    }
    return out;
}

PrintRouteEvaluationDao::TaxonsByEntity PrintRouteEvaluationDao::getDescendantTaxonIds(
    Executor& executor, const std::vector<std::int64_t>& taxonIds) {
    TaxonsByEntity out;
    if (taxonIds.empty()) return out;
    SqlArgs args;
    bindAll(args, taxonIds);
    const Rows rows = executor.runSelect(
        "SELECT parent_tx.id AS target_id, child_tx.id AS descendant_id FROM taxons AS parent_tx JOIN taxons AS "
        "child_tx   ON child_tx._lft BETWEEN parent_tx._lft AND parent_tx._rgt   AND child_tx.taxonomy_id = "
        "parent_tx.taxonomy_id WHERE parent_tx.id IN (" +
            placeholders(taxonIds.size()) + ")",
        args);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView row(rows, i);
        out[requiredInteger(row, "target_id")].insert(requiredInteger(row, "descendant_id"));
    }
    return out;
}

}  // namespace brelo::db::daos
