#include "app/features/device_storage/data/print_route_queries.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::vector<models::PrintRoute> PrintRouteQueries::getRoutesForPosConfiguration(Executor& executor,
                                                                                const std::string& posConfigurationId) {
    const Rows rows = executor.runSelect(
        "SELECT pr.* FROM print_routes AS pr JOIN pos_configuration_print_route AS pcpr ON pr.id = "
        "pcpr.print_route_id WHERE pcpr.pos_configuration_id = ?1 AND pr.deleted_at IS NULL AND pr.is_active = 1 "
        "ORDER BY pr.priority DESC",
        {posConfigurationId});
    return mapRows(rows, [](const RowView& row) { return models::PrintRoute::map(row); });
}

std::vector<std::string> PrintRouteQueries::getPrintRouteProductionCenters(Executor& executor,
                                                                           const std::string& printRouteId) {
    const Rows rows = executor.runSelect(
        "SELECT pc.id FROM production_centers AS pc JOIN print_route_production_center AS prpc ON pc.id = "
        "prpc.production_center_id WHERE prpc.print_route_id = ?1 AND pc.deleted_at IS NULL AND pc.is_active = 1",
        {printRouteId});
    return mapRows(rows, [](const RowView& row) { return readText(row["id"]); });
}

}  // namespace brelo::db::daos
