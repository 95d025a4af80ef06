#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_menus.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/menu_models.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brelo::catalogue {

// The menu items of the catalogue. A menu item is sold at a location through a menu of that
// location whose status is exactly "PUBLISHED" and which has a live "POS" channel row, when
// its link to a category of that menu is active. Synchronous functions run inside a job on
// the executor they were given; the GUI thread sends them with the database's one-line form
// (`co_await db.read(&MenuItemsDao::sellableAt, ids, locationId)`). None of the reads is
// watched; an empty id list runs no statement.
class MenuItemsDao {
public:
    MenuItemsDao() = delete;

    // The register grid of the category `taxonId` and its subtree (by nested-set range
    // alone): the live items sellable at the location, each once, with the price that
    // applies on this till for the customer (no price list named) and its link priority.
    // `sortKey` is "name.asc", "name.desc", "priority.asc" or "priority.desc"; any other text
    // leaves the rows unordered.
    static std::vector<MenuItemModel> getMenuItems(db::Executor& executor, std::int64_t taxonId,
                                                   std::int64_t locationId, const std::string& sortKey,
                                                   const PricingCustomer& customer, std::int64_t posDeviceId);
    // The ids among `menuItemIds` of live items sellable at the location.
    static std::set<std::int64_t> sellableAt(db::Executor& executor, const std::vector<std::int64_t>& menuItemIds,
                                             std::int64_t locationId);
    // The item, deleted or not, with the price that applies and the price list that set it
    // (none when its own price stands); none when no item has that id.
    static std::optional<MenuItemModel> findMenuItemWithLocationPrice(db::Executor& executor, std::int64_t menuItemId,
                                                                      std::int64_t locationId,
                                                                      const PricingCustomer& customer,
                                                                      std::int64_t posDeviceId);
    // The items with these ids, deleted or not, at their own price.
    static std::vector<MenuItemModel> findMenuItemsByIds(db::Executor& executor,
                                                         const std::vector<std::int64_t>& menuItemIds);
    // The rows of the items with these ids, deleted or not, by id.
    static std::map<std::int64_t, db::MenuItem> getByIds(db::Executor& executor,
                                                         const std::vector<std::int64_t>& menuItemIds);
    // Each item with each category it is placed in through a menu category (active or not,
    // deleted or not), once per link; an item without such a category is left out.
    static std::vector<std::pair<db::MenuItem, db::Taxon>> getMenuItemsWithTaxons(
        db::Executor& executor, const std::vector<std::int64_t>& menuItemIds);
    // At most 50 live items whose name matches `text`: shorter than 3 characters, names
    // containing it; else the full-text match of every word of it. An exact name comes
    // first, then the others by id. An empty text, or one without a word, finds nothing.
    static std::vector<MenuItemModel> menuItemsByTitle(db::Executor& executor, const std::string& text);
};

}  // namespace brelo::catalogue
