#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// Navigation configurations ("navigation_configs").
class NavigationConfigsDao {
public:
    explicit NavigationConfigsDao(Database& database);
    // The configuration with that id, active or not, soft-deleted or not.
    static std::optional<NavigationConfigEntry> getNavigationConfigById(Executor& executor, const std::string& id);
    QCoro::Task<std::optional<NavigationConfigEntry>> getNavigationConfigById(std::string id);

private:
    Database& _database;
};

// Navigation tabs ("navigation_tabs").
class NavigationTabsDao {
public:
    explicit NavigationTabsDao(Database& database);
    // The enabled tabs of the configuration by `order_index` (ties in database order);
    // `deleted_at` is not looked at.
    static std::vector<NavigationTabEntry> getEnabledTabsForConfig(Executor& executor, const std::string& configId);
    QCoro::Task<std::vector<NavigationTabEntry>> getEnabledTabsForConfig(std::string configId);

private:
    Database& _database;
};

// Toolbar configurations ("toolbar_configurations").
class ToolbarConfigurationsDao {
public:
    explicit ToolbarConfigurationsDao(Database& database);
    // The configuration with that id unless soft-deleted; active or not.
    static std::optional<ToolbarConfigurationEntry> getToolbarConfigurationById(Executor& executor,
                                                                              const std::string& id);
    QCoro::Task<std::optional<ToolbarConfigurationEntry>> getToolbarConfigurationById(std::string id);

private:
    Database& _database;
};

// Toolbar items ("toolbar_items").
class ToolbarItemsDao {
public:
    explicit ToolbarItemsDao(Database& database);
    // The enabled items of the configuration, all zones, by `order_index` (ties in database
    // order); `deleted_at` is not looked at.
    static std::vector<ToolbarItemEntry> getEnabledItemsForConfig(Executor& executor, const std::string& configId);
    QCoro::Task<std::vector<ToolbarItemEntry>> getEnabledItemsForConfig(std::string configId);

private:
    Database& _database;
};

}  // namespace brelo::db::daos
