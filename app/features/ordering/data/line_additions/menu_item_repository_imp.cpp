#include "app/features/ordering/data/line_additions/menu_item_repository_imp.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/catalogue/data/addons_dao.h"
#include "app/features/catalogue/data/menu_items_dao.h"

#include <utility>

namespace brelo::ordering {

MenuItemRepositoryImp::MenuItemRepositoryImp(std::shared_ptr<AppDatabase> database,
                                             std::shared_ptr<const DeviceRoleState> roleState)
    : _database(std::move(database)), _roleState(std::move(roleState)) {}

QCoro::Task<std::optional<catalogue::MenuItemModel>> MenuItemRepositoryImp::getMenuItem(
    std::int64_t menuItemId, std::int64_t locationId, catalogue::PricingCustomer customer) {
    const std::int64_t posDeviceId = _roleState->posDeviceId();
    co_return co_await _database->read(&catalogue::MenuItemsDao::findMenuItemWithLocationPrice, menuItemId,
                                       locationId, std::move(customer), posDeviceId);
}

QCoro::Task<std::vector<catalogue::AddonGroupItemModel>> MenuItemRepositoryImp::getAddonGroupItemsByIds(
    std::vector<std::string> ids) {
    if (ids.empty()) co_return std::vector<catalogue::AddonGroupItemModel>{};
    co_return co_await _database->read(&catalogue::AddonsDao::getAddonGroupItemsByIds, std::move(ids));
}

QCoro::Task<std::vector<std::pair<db::MenuItem, db::Taxon>>> MenuItemRepositoryImp::getMenuItemsWithTaxons(
    std::vector<std::int64_t> menuItemIds) {
    co_return co_await _database->read(&catalogue::MenuItemsDao::getMenuItemsWithTaxons, std::move(menuItemIds));
}

}  // namespace brelo::ordering
