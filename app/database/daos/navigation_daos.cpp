#include "app/database/daos/navigation_daos.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

NavigationConfigsDao::NavigationConfigsDao(Database& database) : _database(database) {}

std::optional<NavigationConfigEntry> NavigationConfigsDao::getNavigationConfigById(Executor& executor,
                                                                                 const std::string& id) {
    return singleOrNone(select<NavigationConfigsTable>(executor, "\"id\" = ?", {id}));
}

QCoro::Task<std::optional<NavigationConfigEntry>> NavigationConfigsDao::getNavigationConfigById(std::string id) {
    return _database.read([id = std::move(id)](Executor& executor) { return getNavigationConfigById(executor, id); });
}

NavigationTabsDao::NavigationTabsDao(Database& database) : _database(database) {}

std::vector<NavigationTabEntry> NavigationTabsDao::getEnabledTabsForConfig(Executor& executor,
                                                                         const std::string& configId) {
    return select<NavigationTabsTable>(executor, "\"navigation_config_id\" = ? AND \"is_enabled\" = 1", {configId},
                                       "\"order_index\" ASC");
}

QCoro::Task<std::vector<NavigationTabEntry>> NavigationTabsDao::getEnabledTabsForConfig(std::string configId) {
    return _database.read(
        [id = std::move(configId)](Executor& executor) { return getEnabledTabsForConfig(executor, id); });
}

ToolbarConfigurationsDao::ToolbarConfigurationsDao(Database& database) : _database(database) {}

std::optional<ToolbarConfigurationEntry> ToolbarConfigurationsDao::getToolbarConfigurationById(Executor& executor,
                                                                                             const std::string& id) {
    return singleOrNone(select<ToolbarConfigurationsTable>(executor, "\"id\" = ? AND \"deleted_at\" IS NULL", {id}));
}

QCoro::Task<std::optional<ToolbarConfigurationEntry>> ToolbarConfigurationsDao::getToolbarConfigurationById(
    std::string id) {
    return _database.read(
        [id = std::move(id)](Executor& executor) { return getToolbarConfigurationById(executor, id); });
}

ToolbarItemsDao::ToolbarItemsDao(Database& database) : _database(database) {}

std::vector<ToolbarItemEntry> ToolbarItemsDao::getEnabledItemsForConfig(Executor& executor,
                                                                      const std::string& configId) {
    return select<ToolbarItemsTable>(executor, "\"toolbar_configuration_id\" = ? AND \"is_enabled\" = 1", {configId},
                                     "\"order_index\" ASC");
}

QCoro::Task<std::vector<ToolbarItemEntry>> ToolbarItemsDao::getEnabledItemsForConfig(std::string configId) {
    return _database.read(
        [id = std::move(configId)](Executor& executor) { return getEnabledItemsForConfig(executor, id); });
}

}  // namespace brelo::db::daos
