#pragma once

// A menu catalogue in a real database file for the menu and category read tests, seeded
// through the typed table API: menus with their channels, categories and their placement on
// menus, menu items with their links, and menu item price rows (valid 2000 to 2999).

#include "app/database/generated/tables_menus.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::catalogue::testing {

class MenuCatalogueDaoTest : public CatalogueDaoTest {
protected:
    // A menu with a live channel row for each of `channels` ("" for none).
    void menu(const std::string& id, std::int64_t locationId, std::optional<db::MenuStatusEnum> status,
              std::initializer_list<const char*> channels = {"POS"}, bool deleted = false) {
        auto row = db::MenusCompanion::insert(id26(id), std::optional<std::string>("Menu " + id), status,
                                              std::optional<std::int64_t>(locationId));
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
        for (const char* channel : channels) salesChannel(id, channel);
    }
    void salesChannel(const std::string& menuId, const std::string& channel, bool deleted = false) {
        auto row = db::MenuSalesChannelsCompanion::insert(++_channelIds, std::optional<std::string>(id26(menuId)),
                                                          std::optional<std::string>(channel));
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void taxonomy(std::int64_t id, const std::string& slug) { seed(db::TaxonomiesCompanion::insert(slug, slug, id)); }
    void taxon(std::int64_t id, std::int64_t taxonomyId, std::int64_t lft, std::int64_t rgt,
               std::optional<std::int64_t> parentId = std::nullopt, std::optional<std::int64_t> priority = std::nullopt,
               bool deleted = false, std::optional<std::string> name = std::nullopt) {
        auto row = db::TaxonsCompanion::insert(taxonomyId, name.value_or("Taxon " + std::to_string(id)),
                                               "taxon-" + std::to_string(id), id, lft, rgt, parentId, priority);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    // A menu category: the taxon placed on the menu.
    void menuTaxon(const std::string& id, std::int64_t taxonId, const std::string& menuId,
                   std::optional<bool> active = true, std::optional<std::int64_t> priority = std::nullopt) {
        seed(db::MenuTaxonsCompanion::insert(id26(id), std::optional<std::int64_t>(taxonId),
                                             std::optional<std::string>(id26(menuId)), priority, active));
    }
    void menuItem(std::int64_t id, const std::string& name, std::optional<std::int64_t> price = 500,
                  bool deleted = false) {
        auto row = db::MenuItemsCompanion::insert(id, std::optional<std::string>(name),
                                                  std::optional<std::string>("item-" + std::to_string(id)));
        row.price = price;
        row.currency = std::optional<db::CurrencyEnum>(db::CurrencyEnum::euro);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    // The item in the menu category, with the link's flag and priority.
    void menuLink(const std::string& id, const std::string& menuTaxonId, std::int64_t itemId,
                  std::optional<bool> active = true, std::optional<std::int64_t> priority = std::nullopt) {
        seed(db::MenuTaxonMenuItemsCompanion::insert(id26(id), std::optional<std::string>(id26(menuTaxonId)),
                                                     std::optional<std::int64_t>(itemId), priority, active));
    }
    void placement(std::int64_t taxonId, db::TaxonableTypeEnum type, std::int64_t itemId) {
        seed(db::TaxonableCompanion::insert(++_placementIds, taxonId, type, itemId));
    }
    void menuItemPriceRow(const PriceRowSeed& given) {
        auto row = db::PriceIndexesCompanion::insert(given.id, given.listId, "restaurant_menu_item",
                                                     std::to_string(given.variantId), given.price, given.price, 1);
        row.locationId = given.locationId;
        row.posDeviceId = given.posDeviceId;
        row.customerSegmentId = given.segmentId;
        row.salesChannel = std::optional<std::string>("POS");
        row.validFrom = std::optional<std::string>("2000-01-01 00:00:00");
        row.validTo = std::optional<std::string>("2999-01-01 00:00:00");
        seed(row);
    }

private:
    std::int64_t _channelIds = 0;
    std::int64_t _placementIds = 0;
};

}  // namespace brelo::catalogue::testing
