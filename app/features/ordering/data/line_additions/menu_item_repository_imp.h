#pragma once

// The catalogue's menu items and add-ons from the till's own tables, priced for this till.

#include "app/features/ordering/domain/line_additions/menu_item_repository.h"

#include <memory>

namespace brelo {
class AppDatabase;
class DeviceRoleState;
}  // namespace brelo

namespace brelo::ordering {

class MenuItemRepositoryImp final : public MenuItemRepository {
public:
    MenuItemRepositoryImp(std::shared_ptr<AppDatabase> database, std::shared_ptr<const DeviceRoleState> roleState);

    QCoro::Task<std::optional<catalogue::MenuItemModel>> getMenuItem(std::int64_t menuItemId, std::int64_t locationId,
                                                                    catalogue::PricingCustomer customer) override;
    QCoro::Task<std::vector<catalogue::AddonGroupItemModel>> getAddonGroupItemsByIds(
        std::vector<std::string> ids) override;
    QCoro::Task<std::vector<std::pair<db::MenuItem, db::Taxon>>> getMenuItemsWithTaxons(
        std::vector<std::int64_t> menuItemIds) override;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const DeviceRoleState> _roleState;
};

}  // namespace brelo::ordering
