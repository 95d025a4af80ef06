#pragma once

// Opening the screen of a navigation tab, with the service and delivery screens held back
// while this till has menu items that were not sent to preparation yet.

#include "app/routing/app_router.h"
#include "app/routing/route_guards.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

namespace brelo {

struct DefaultNavigationTab {
    std::string key;
    NavigationTabType type = NavigationTabType::register_;
};

// What the navigation reads of the order, configuration and navigation-tab subsystems. An
// absent member answers as a till without that subsystem would.
struct NavigationSources {
    // Whether an order state holder is provided where the navigation starts.
    std::function<bool()> hasOrderBloc;
    // The configuration's unprocessed-items guard; none when there is no configuration.
    std::function<std::optional<bool>()> unprocessedItemsGuardEnabled;
    std::function<bool()> printRouteCacheIsEmpty;
    // The order state's own answer: an empty or retail order, or no unprocessed menu item.
    std::function<bool()> orderAllowsServiceNavigation;
    // Tells the member to process the pending menu items first.
    std::function<void()> showBlockingWarning;
    // The navigation setup's default tab.
    std::function<std::optional<DefaultNavigationTab>()> defaultTab;
    // Selects a tab as the tab bar does (it refuses while navigation is blocked).
    std::function<void(const DefaultNavigationTab&)> selectTab;
    // Tells the navigation-tabs holder that a tab was selected.
    std::function<void(const std::string& key)> tabSelected;
};

class NavigationUtil {
public:
    // The route of a tab type; none for the types without a screen.
    static std::optional<std::string> tabLocation(NavigationTabType type);

    static QCoro::Task<void> navigateTo(AppRouter& router, const NavigationSources& sources, NavigationTabType type,
                                        bool allowBlocking = true);
    static QCoro::Task<void> navigateToDefault(AppRouter& router, const NavigationSources& sources,
                                               bool allowBlocking = true);
    static bool _shouldAllowServiceNavigation(const NavigationSources& sources);
};

}  // namespace brelo
