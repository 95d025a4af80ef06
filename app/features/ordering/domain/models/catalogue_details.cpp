#include "app/features/ordering/domain/models/catalogue_details.h"

#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"

namespace brelo::ordering {

VariantDto VariantDto::fromRow(const db::Variant& row) {
    VariantDto dto{.id = row.id, .productId = row.productId};
    dto.type = row.type;
    dto.sku = row.sku;
    dto.isPublished = row.isPublished;
    dto.barcode = row.barcode;
    dto.grams = row.grams;
    dto.title = row.title;
    dto.compareAt = row.compareAt;
    dto.currency = row.currency;
    dto.unitPrice = row.unitPrice;
    dto.priceUnitExcVat = row.priceUnitExcVat;
    dto.pricingUnitId = row.pricingUnitId;
    dto.measurementUnitId = row.measurementUnitId;
    dto.measurementValue = row.measurementValue;
    dto.pricingType = row.pricingType;
    dto.isTrackingInventory = row.isTrackingInventory;
    dto.allowOutOfStock = row.allowOutOfStock;
    dto.costUnit = row.costUnit;
    dto.profitMargin = row.profitMargin;
    dto.vatId = row.vatId;
    dto.primarySupplierId = row.primarySupplierId;
    dto.lastSoldDate = row.lastSoldDate;
    dto.createdAt = row.createdAt;
    dto.updatedAt = row.updatedAt;
    dto.deletedAt = row.deletedAt;
    return dto;
}

MenuItemDto MenuItemDto::fromRow(const db::MenuItem& row) {
    MenuItemDto dto{.id = row.id};
    dto.name = row.name;
    dto.slug = row.slug;
    dto.description = row.description;
    dto.price = row.price;
    dto.currency = row.currency;
    dto.ageRestrictedItem = row.ageRestrictedItem;
    dto.vatId = row.vatId;
    dto.printerType = row.printerType;
    dto.pricingType = row.pricingType;
    dto.createdAt = row.createdAt;
    dto.updatedAt = row.updatedAt;
    dto.deletedAt = row.deletedAt;
    return dto;
}

InventoryItemDto InventoryItemDto::fromRow(const db::InventoryItem& row) {
    InventoryItemDto dto{.id = row.id,
                         .ulid = row.ulid,
                         .variantId = row.variantId,
                         .locationId = row.locationId,
                         .availableQuantity = row.availableQuantity};
    dto.onHoldQuantity = row.onHoldQuantity;
    dto.committedQuantity = row.committedQuantity;
    dto.reorderPoint = row.reorderPoint;
    dto.reorderQuantity = row.reorderQuantity;
    dto.createdAt = row.createdAt;
    dto.updatedAt = row.updatedAt;
    dto.deletedAt = row.deletedAt;
    return dto;
}

}  // namespace brelo::ordering
