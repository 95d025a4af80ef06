#include "app/components/maintenance/maintenance_wiring.h"

#include "app/data/device_role_state.h"
#include "app/environment/environment.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/service_registry.h"
#include "app/routing/app_router.h"
#include "app/utils/log_sink.h"

namespace brelo {

MaintenanceOverlay::Dependencies maintenanceDependencies(ServiceRegistry& registry, std::shared_ptr<AppRouter> router) {
    MaintenanceOverlay::Dependencies deps;
    deps.configuration = [&registry] { return unified_config::UnifiedConfigurationState::getInstance(registry); };
    deps.deviceId = [&registry]() -> std::optional<std::int64_t> {
        if (!registry.isRegistered<DeviceRoleState>() || !registry.isReady<DeviceRoleState>()) return std::nullopt;
        const auto state = registry.get<DeviceRoleState>();
        return state->isReady() ? std::optional<std::int64_t>(state->posDeviceId()) : std::nullopt;
    };
    deps.staging = [] { return Environment::isLoaded() && Environment::isStaging(); };
    deps.hasRootNavigator = [router] { return router && router->rootNavigator() != nullptr; };
    std::shared_ptr<LogSink> log;
    if (registry.isRegistered<LogSink>() && registry.isReady<LogSink>()) log = registry.get<LogSink>();
    deps.port = std::make_shared<DefaultMaintenancePort>(deps.configuration, nullptr, std::move(log));
    return deps;
}

}  // namespace brelo
