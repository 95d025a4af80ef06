#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_device.h"

#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// Each access object here is a group of synchronous functions that run inside a job on the
// executor it was given; the GUI thread sends them with the database's one-line form.

// Navigation configurations ("navigation_configs").
class NavigationConfigsDao {
public:
    NavigationConfigsDao() = delete;
    // The configuration with that id, active or not, soft-deleted or not.
    static std::optional<NavigationConfigEntry> getNavigationConfigById(Executor& executor, const std::string& id);
};

// Navigation tabs ("navigation_tabs").
class NavigationTabsDao {
public:
    NavigationTabsDao() = delete;
    // The enabled tabs of the configuration by `order_index` (ties in database order);
    // `deleted_at` is not looked at.
    static std::vector<NavigationTabEntry> getEnabledTabsForConfig(Executor& executor, const std::string& configId);
};

// Toolbar configurations ("toolbar_configurations").
class ToolbarConfigurationsDao {
public:
    ToolbarConfigurationsDao() = delete;
    // The configuration with that id unless soft-deleted; active or not.
    static std::optional<ToolbarConfigurationEntry> getToolbarConfigurationById(Executor& executor,
                                                                              const std::string& id);
};

// Toolbar items ("toolbar_items").
class ToolbarItemsDao {
public:
    ToolbarItemsDao() = delete;
    // The enabled items of the configuration, all zones, by `order_index` (ties in database
    // order); `deleted_at` is not looked at.
    static std::vector<ToolbarItemEntry> getEnabledItemsForConfig(Executor& executor, const std::string& configId);
};

}  // namespace brelo::db::daos
