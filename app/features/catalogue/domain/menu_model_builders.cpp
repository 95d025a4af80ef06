#include "app/features/catalogue/domain/menu_model_builders.h"

namespace brelo::catalogue {

MenuItemModel menuItemModelFromMenuItem(const db::MenuItem& row) {
    MenuItemModel out;
    out.id = row.id;
    out.title = row.name;
    out.taxonableType = TaxonableTypeEnum::menuItem;
    out.slug = row.slug;
    out.description = row.description;
    out.price = row.price;
    out.currency = row.currency;
    if (row.ageRestrictedItem) out.ageRestrictedItem = *row.ageRestrictedItem ? 1 : 0;
    out.vatId = row.vatId;
    out.printerType = row.printerType;
    out.defaultCourse = row.defaultCourse;
    out.pricingType = row.pricingType;
    out.pricingUnitId = row.pricingUnitId;
    out.createdAt = row.createdAt;
    out.updatedAt = row.updatedAt;
    out.deletedAt = row.deletedAt;
    return out;
}

TaxonModel taxonModelFromTaxon(const db::Taxon& row) {
    TaxonModel out;
    out.id = row.id;
    out.name = row.name;
    out.taxonomyId = row.taxonomyId;
    out.parentId = row.parentId;
    out.slug = row.slug;
    out.createdAt = row.createdAt;
    out.updatedAt = row.updatedAt;
    out.deletedAt = row.deletedAt;
    return out;
}

}  // namespace brelo::catalogue
