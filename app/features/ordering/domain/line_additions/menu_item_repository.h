#pragma once

// The menu items and add-ons the register sells, as adding a menu item reads them.

#include "app/database/generated/tables_menus.h"
#include "app/features/catalogue/domain/addon_models.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/menu_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

class MenuItemRepository {
public:
    virtual ~MenuItemRepository() = default;

    // The item (deleted or not) with the price that applies on this till for the customer at the
    // location, and the price list that set it (none for the item's own price); none when no
    // item has that id.
    virtual QCoro::Task<std::optional<catalogue::MenuItemModel>> getMenuItem(std::int64_t menuItemId,
                                                                            std::int64_t locationId,
                                                                            catalogue::PricingCustomer customer) = 0;
    // The live add-ons among the ids; an empty list reads nothing.
    virtual QCoro::Task<std::vector<catalogue::AddonGroupItemModel>> getAddonGroupItemsByIds(
        std::vector<std::string> ids) = 0;
    // Each item with each category it is placed in.
    virtual QCoro::Task<std::vector<std::pair<db::MenuItem, db::Taxon>>> getMenuItemsWithTaxons(
        std::vector<std::int64_t> menuItemIds) = 0;
};

}  // namespace brelo::ordering
