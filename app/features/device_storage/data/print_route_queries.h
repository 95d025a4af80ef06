#pragma once

#include "app/database/executor.h"
#include "app/features/device_storage/domain/print_route.h"

#include <string>
#include <vector>

namespace brelo::db::daos {

// The print routes of a till configuration and the production centres of a route.
// Synchronous functions run inside a job on the executor it was given; the GUI thread sends
// them with the database's one-line form.
class PrintRouteQueries {
public:
    PrintRouteQueries() = delete;

    // The active, not soft-deleted routes linked to the configuration (the link's own
    // deletion is not looked at), highest priority first; equal priorities in no defined
    // order. `productionCenterIds` stays absent.
    static std::vector<models::PrintRoute> getRoutesForPosConfiguration(Executor& executor,
                                                                        const std::string& posConfigurationId);
    // The ids of the active, not soft-deleted centres linked to the route, unordered; a
    // centre linked twice comes twice.
    static std::vector<std::string> getPrintRouteProductionCenters(Executor& executor, const std::string& printRouteId);
};

}  // namespace brelo::db::daos
