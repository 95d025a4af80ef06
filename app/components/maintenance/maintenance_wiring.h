#pragma once

// The maintenance overlay's collaborators as the till has them: the registry's device
// configuration and device identity, the environment's staging switch and the router's root
// navigator. The tenant's domain and the maintenance tools are not part of this build yet:
// the banner shows "STAGING" and the tools go through the default maintenance port.

#include "app/components/maintenance/maintenance_overlay.h"

#include <memory>

namespace brelo {

class AppRouter;
class ServiceRegistry;

MaintenanceOverlay::Dependencies maintenanceDependencies(ServiceRegistry& registry, std::shared_ptr<AppRouter> router);

}  // namespace brelo
