#include "app/routing/route_guards.h"

#include <map>

namespace brelo {

std::optional<std::vector<NavigationTabEntry>> DeviceTabCache::get(std::int64_t deviceId) const {
    if (_deviceId != deviceId) return std::nullopt;
    return _tabs;
}

void DeviceTabCache::put(std::int64_t deviceId, std::vector<NavigationTabEntry> tabs) {
    _deviceId = deviceId;
    _tabs = std::move(tabs);
}

void DeviceTabCache::clear() {
    _deviceId.reset();
    _tabs.clear();
}

DeviceTabCache& DeviceTabCache::instance() {
    static DeviceTabCache cache;
    return cache;
}

std::optional<std::string> globalRedirect(const std::optional<CloudSyncGateState>& cloudSync,
                                          const std::string& location) {
    if (!cloudSync) return std::nullopt;
    if (cloudSync->needsBootstrapRecovery) {
        if (location == "/") return std::nullopt;
        return std::string("/");
    }
    if (cloudSync->isOfflineHardBlocked && location != "/offline-blocked") return std::string("/offline-blocked");
    return std::nullopt;
}

bool RouteGuards::isAuthenticated() const {
    return _sources.isAuthenticated && _sources.isAuthenticated();
}

QCoro::Task<std::optional<std::string>> RouteGuards::routeGate(std::string location) {
    static const std::map<std::string, NavigationTabType, std::less<>> tabRoutes = {
        {"/pos/register", NavigationTabType::register_},
        {"/pos/service", NavigationTabType::service},
        {"/pos/deliveries", NavigationTabType::delivery},
        {"/pos/timetracking", NavigationTabType::timetracking},
        {"/pos/customers", NavigationTabType::customers},
        {"/pos/companies", NavigationTabType::companies},
        {"/pos/invoices", NavigationTabType::invoices},
        {"/pos/orders", NavigationTabType::recentOrders},
        {"/pos/price-checker", NavigationTabType::priceChecker},
        {"/pos/analytics", NavigationTabType::analytics},
        {"/pos/till-session", NavigationTabType::tillSession},
    };
    const std::string_view path = locationPath(location);
    if (path == "/pos/login") {
        if (isAuthenticated()) co_return std::string("/pos/register");
        co_return std::nullopt;
    }
    if (path == "/pos/pickup-board") co_return co_await authenticatedRoutes();
    auto it = tabRoutes.find(path);
    if (it != tabRoutes.end()) co_return co_await tabRoute(it->second);
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::string>> RouteGuards::tabRoute(NavigationTabType type) {
    if (isAuthenticated()) co_return std::nullopt;
    std::optional<std::int64_t> deviceId;
    try {
        if (_sources.posDeviceId) deviceId = _sources.posDeviceId();
    } catch (...) {
        deviceId.reset();  // no device record yet
    }
    if (co_await _isTabTypeAccessibleBeforeLogin(type, deviceId)) co_return std::nullopt;
    co_return std::string("/pos/login");
}

QCoro::Task<std::optional<std::string>> RouteGuards::authenticatedRoutes() {
    if (isAuthenticated()) co_return std::nullopt;
    co_return std::string("/pos/login");
}

QCoro::Task<bool> RouteGuards::_isTabTypeAccessibleBeforeLogin(NavigationTabType type,
                                                               std::optional<std::int64_t> deviceId) {
    if (!deviceId) co_return false;
    bool accessible = false;
    try {
        const std::vector<NavigationTabEntry> tabs = co_await _deviceNavigationTabs(*deviceId);
        const bool hasConfiguration = _sources.hasUnifiedConfiguration && _sources.hasUnifiedConfiguration();
        if (hasConfiguration && _sources.isTabAuthRequired) {
            for (const auto& tab : tabs) {
                if (tab.tabType == type && !_sources.isTabAuthRequired(tab.id)) {
                    accessible = true;
                    break;
                }
            }
        }
    } catch (...) {
        accessible = false;
    }
    co_return accessible;
}

QCoro::Task<std::vector<NavigationTabEntry>> RouteGuards::_deviceNavigationTabs(std::int64_t deviceId) {
    if (auto cached = _cache.get(deviceId)) co_return *cached;
    if (!_sources.posConfigurationIdByDeviceId || !_sources.fetchNavigationSetup) co_return std::vector<NavigationTabEntry>{};
    const std::optional<std::string> configurationId = co_await _sources.posConfigurationIdByDeviceId(deviceId);
    if (!configurationId) co_return std::vector<NavigationTabEntry>{};
    std::optional<std::vector<NavigationTabEntry>> tabs = co_await _sources.fetchNavigationSetup(*configurationId);
    if (!tabs) co_return std::vector<NavigationTabEntry>{};
    _cache.put(deviceId, *tabs);
    co_return *tabs;
}

}  // namespace brelo
