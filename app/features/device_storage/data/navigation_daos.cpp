#include "app/features/device_storage/data/navigation_daos.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::optional<NavigationConfigEntry> NavigationConfigsDao::getNavigationConfigById(Executor& executor,
                                                                                 const std::string& id) {
    return singleOrNone(select<NavigationConfigsTable>(executor, "\"id\" = ?", {id}));
}

std::vector<NavigationTabEntry> NavigationTabsDao::getEnabledTabsForConfig(Executor& executor,
                                                                         const std::string& configId) {
    return select<NavigationTabsTable>(executor, "\"navigation_config_id\" = ? AND \"is_enabled\" = 1", {configId},
                                       "\"order_index\" ASC");
}

std::optional<ToolbarConfigurationEntry> ToolbarConfigurationsDao::getToolbarConfigurationById(Executor& executor,
                                                                                             const std::string& id) {
    return singleOrNone(select<ToolbarConfigurationsTable>(executor, "\"id\" = ? AND \"deleted_at\" IS NULL", {id}));
}

std::vector<ToolbarItemEntry> ToolbarItemsDao::getEnabledItemsForConfig(Executor& executor,
                                                                      const std::string& configId) {
    return select<ToolbarItemsTable>(executor, "\"toolbar_configuration_id\" = ? AND \"is_enabled\" = 1", {configId},
                                     "\"order_index\" ASC");
}

}  // namespace brelo::db::daos
