#pragma once

#include "app/database/generated/tables_menus.h"
#include "app/features/catalogue/domain/menu_models.h"

// Hand-written members of the menu read models that the generated records do not offer.

namespace brelo::catalogue {

// A grid item is a menu item or a product by its taxonable type; one without a type is neither.
inline bool isMenuItem(const MenuItemModel& item) { return item.taxonableType == TaxonableTypeEnum::menuItem; }
inline bool isProduct(const MenuItemModel& item) { return item.taxonableType == TaxonableTypeEnum::product; }

// The model of a `menu_items` row: its own price and values, no price list, no picture; the
// age flag as 1 or 0 (absent when NULL).
MenuItemModel menuItemModelFromMenuItem(const db::MenuItem& row);

// The category model of a `taxons` row: no path, no taxonomy slug.
TaxonModel taxonModelFromTaxon(const db::Taxon& row);

// The grid item of a menu-item search hit: its own values, the currency always "EUR", and the
// five picture values; no price list, printer type, course, pricing type or times.
template <typename SearchHit>
MenuItemModel menuItemModelFromProductsSearch(const SearchHit& hit) {
    MenuItemModel out;
    out.id = hit.id;
    out.title = hit.title;
    out.taxonableType = TaxonableTypeEnum::menuItem;
    out.slug = hit.slug;
    out.description = hit.description;
    out.price = hit.price;
    out.currency = CurrencyEnum::euro;
    out.ageRestrictedItem = hit.ageRestrictedItem;
    out.vatId = hit.vatId;
    out.pricingUnitId = hit.pricingUnitId;
    out.itemMediaId = hit.itemMediaId;
    out.itemMediaName = hit.itemMediaName;
    out.itemMediaFileName = hit.itemMediaFileName;
    out.itemMediumSquare = hit.itemMediumSquare;
    out.itemMediumContain = hit.itemMediumContain;
    return out;
}

}  // namespace brelo::catalogue
