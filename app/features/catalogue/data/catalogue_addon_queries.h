#pragma once

// The reads of a menu item's add-ons, its default add-ons and its quantity unit. Synchronous
// functions run inside a job on the executor they are given; the GUI thread sends them with
// the database's one-line form, or watches them over their `…Tables()`. The menu item id is
// bound as ?1.

#include "app/database/executor.h"
#include "app/features/catalogue/domain/addon_models.h"
#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brelo::catalogue {

class CatalogueAddonQueries {
public:
    CatalogueAddonQueries() = delete;

    // One model per live add-on of each live group linked to the menu item, once per link (a
    // group linked twice lists its add-ons twice), by the link's priority with empty
    // priorities first; the group's name, type, minimum and maximum are filled, its
    // ticket-grouping flag is not. A stored currency other than "EUR" fails the read.
    static std::vector<AddonGroupItemModel> getAddonItemsForMenuItem(db::Executor& executor,
                                                                     std::int64_t menuItemId);
    // The ids of the menu item's default add-ons, each once, while the add-on and its group
    // are live and the menu item is linked to that group; unordered.
    static std::vector<std::string> getDefaultAddonIdsForMenuItem(db::Executor& executor, std::int64_t menuItemId);
    // The menu item's pricing unit when the unit and its type are live (at most one row; the
    // base unit is joined whether deleted or not).
    static std::vector<QuantityUnitRow> getMenuItemQuantityUnit(db::Executor& executor, std::int64_t menuItemId);

    // The tables each read reads, for their watched forms.
    static const std::vector<std::string>& getAddonItemsForMenuItemTables();
    static const std::vector<std::string>& getDefaultAddonIdsForMenuItemTables();
    static const std::vector<std::string>& getMenuItemQuantityUnitTables();
};

}  // namespace brelo::catalogue
