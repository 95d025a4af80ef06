#pragma once

// The gates that run before a location is shown: the global redirect (initial sync while a
// bootstrap is needed, then the offline block) and the per-route sign-in gates.

#include "app/database/generated/enums.h"
#include "app/routing/route_table.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

using NavigationTabType = db::NavigationTabType;

// What the gates read of the cloud sync's state.
struct CloudSyncGateState {
    bool needsBootstrapRecovery = false;
    bool isOfflineHardBlocked = false;
};

// One entry of a device's navigation setup.
struct NavigationTabEntry {
    std::string id;
    NavigationTabType tabType = NavigationTabType::unknown;
};

// What the per-route gates read from the subsystems that own it. Each member is optional;
// an absent one answers as a till without that subsystem would: not signed in, no device
// record, no navigation setup, no configuration.
struct RouteGuardSources {
    std::function<bool()> isAuthenticated;
    std::function<std::optional<std::int64_t>()> posDeviceId;
    std::function<QCoro::Task<std::optional<std::string>>(std::int64_t deviceId)> posConfigurationIdByDeviceId;
    // The tabs of a POS configuration's navigation setup; none when it has no setup.
    std::function<QCoro::Task<std::optional<std::vector<NavigationTabEntry>>>(std::string posConfigurationId)>
        fetchNavigationSetup;
    // Whether a unified configuration exists, and whether a tab entry requires sign-in.
    std::function<bool()> hasUnifiedConfiguration;
    std::function<bool(const std::string& entryId)> isTabAuthRequired;
};

// The process-wide cache of one device's navigation tabs.
class DeviceTabCache {
public:
    std::optional<std::vector<NavigationTabEntry>> get(std::int64_t deviceId) const;
    void put(std::int64_t deviceId, std::vector<NavigationTabEntry> tabs);
    void clear();
    static DeviceTabCache& instance();

private:
    std::optional<std::int64_t> _deviceId;
    std::vector<NavigationTabEntry> _tabs;
};

// The global redirect: a location to go to instead, or none.
std::optional<std::string> globalRedirect(const std::optional<CloudSyncGateState>& cloudSync,
                                          const std::string& location);

class RouteGuards {
public:
    explicit RouteGuards(const RouteGuardSources& sources, DeviceTabCache& cache = DeviceTabCache::instance())
        : _sources(sources), _cache(cache) {}

    // The route-level gate of a location's route.
    QCoro::Task<std::optional<std::string>> routeGate(std::string location);

    QCoro::Task<std::optional<std::string>> tabRoute(NavigationTabType type);
    QCoro::Task<std::optional<std::string>> authenticatedRoutes();
    QCoro::Task<bool> _isTabTypeAccessibleBeforeLogin(NavigationTabType type, std::optional<std::int64_t> deviceId);
    QCoro::Task<std::vector<NavigationTabEntry>> _deviceNavigationTabs(std::int64_t deviceId);

private:
    bool isAuthenticated() const;

    const RouteGuardSources& _sources;
    DeviceTabCache& _cache;
};

}  // namespace brelo
