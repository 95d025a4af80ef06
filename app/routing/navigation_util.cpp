#include "app/routing/navigation_util.h"

namespace brelo {

std::optional<std::string> NavigationUtil::tabLocation(NavigationTabType type) {
    switch (type) {
    case NavigationTabType::register_: return "/pos/register";
    case NavigationTabType::timetracking: return "/pos/timetracking";
    case NavigationTabType::customers: return "/pos/customers";
    case NavigationTabType::pickupBoard: return "/pos/pickup-board";
    case NavigationTabType::companies: return "/pos/companies";
    case NavigationTabType::invoices: return "/pos/invoices";
    case NavigationTabType::priceChecker: return "/pos/price-checker";
    case NavigationTabType::analytics: return "/pos/analytics";
    case NavigationTabType::tillSession: return "/pos/till-session";
    case NavigationTabType::recentOrders: return "/pos/orders";
    case NavigationTabType::service: return "/pos/service";
    case NavigationTabType::delivery: return "/pos/deliveries";
    default: return std::nullopt;
    }
}

bool NavigationUtil::_shouldAllowServiceNavigation(const NavigationSources& sources) {
    if (!sources.hasOrderBloc || !sources.hasOrderBloc()) return true;
    if (sources.unprocessedItemsGuardEnabled) {
        const std::optional<bool> guard = sources.unprocessedItemsGuardEnabled();
        if (guard && !*guard) return true;
    }
    if (!sources.printRouteCacheIsEmpty || sources.printRouteCacheIsEmpty()) return true;
    return !sources.orderAllowsServiceNavigation || sources.orderAllowsServiceNavigation();
}

QCoro::Task<void> NavigationUtil::navigateTo(AppRouter& router, const NavigationSources& sources,
                                             NavigationTabType type, bool allowBlocking) {
    const std::optional<std::string> location = tabLocation(type);
    if (!location) co_return;
    if (type == NavigationTabType::service || type == NavigationTabType::delivery) {
        if (allowBlocking && !_shouldAllowServiceNavigation(sources)) {
            if (sources.showBlockingWarning) sources.showBlockingWarning();
            co_return;
        }
    }
    co_await router.go(*location);
}

QCoro::Task<void> NavigationUtil::navigateToDefault(AppRouter& router, const NavigationSources& sources,
                                                    bool allowBlocking) {
    const std::optional<DefaultNavigationTab> tab = sources.defaultTab ? sources.defaultTab() : std::nullopt;
    if (!tab) {
        co_await navigateTo(router, sources, NavigationTabType::register_, false);
        co_return;
    }
    if (allowBlocking) {
        if (sources.selectTab) sources.selectTab(*tab);
        co_return;
    }
    if (sources.tabSelected) sources.tabSelected(tab->key);
    co_await navigateTo(router, sources, tab->type, false);
}

}  // namespace brelo
