#pragma once

#include "app/database/database.h"
#include "app/database/models/print_route.h"

#include <qcoro/qcorotask.h>

#include <string>
#include <vector>

namespace brelo::db::daos {

// The print routes of a till configuration and the production centres of a route.
class PrintRouteQueries {
public:
    explicit PrintRouteQueries(Database& database);

    // The active, not soft-deleted routes linked to the configuration (the link's own
    // deletion is not looked at), highest priority first; equal priorities in no defined
    // order. `productionCenterIds` stays absent.
    static std::vector<models::PrintRoute> getRoutesForPosConfiguration(Executor& executor,
                                                                        const std::string& posConfigurationId);
    // The ids of the active, not soft-deleted centres linked to the route, unordered; a
    // centre linked twice comes twice.
    static std::vector<std::string> getPrintRouteProductionCenters(Executor& executor, const std::string& printRouteId);

    QCoro::Task<std::vector<models::PrintRoute>> getRoutesForPosConfiguration(std::string posConfigurationId);
    QCoro::Task<std::vector<std::string>> getPrintRouteProductionCenters(std::string printRouteId);

private:
    Database& _database;
};

}  // namespace brelo::db::daos
