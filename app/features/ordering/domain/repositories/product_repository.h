#pragma once

// The catalogue facts the ordering feature reads: quantity units, SKU codes, priced variants,
// warranty and the register's search. Always the till's own main tables, also on a satellite.

#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/search_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class ProductRepository {
public:
    virtual ~ProductRepository() = default;

    virtual QCoro::Task<std::optional<catalogue::QuantityUnitRow>> getVariantQuantityUnit(std::int64_t variantId) = 0;
    virtual QCoro::Task<std::optional<catalogue::QuantityUnitRow>> getMenuItemQuantityUnit(std::int64_t menuItemId) = 0;
    // The type of the first SKU row with exactly this code.
    virtual QCoro::Task<std::optional<db::SkuTypeEnum>> skuTypeOf(std::string code) = 0;
    // Whether the code, or its normalised form, is one of the variant's codes.
    virtual QCoro::Task<bool> isSkuCodeOnVariant(std::string code, std::int64_t variantId) = 0;
    // The type of the first scale-label SKU row with this normalised code.
    virtual QCoro::Task<std::optional<db::SkuTypeEnum>> labelTypeByNormalizedSku(std::string normalizedCode) = 0;
    // The undeleted variant priced for the customer at the location and this till.
    virtual QCoro::Task<std::optional<catalogue::ProductVariantModel>> getProductVariant(
        catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t variantId) = 0;
    virtual QCoro::Task<std::optional<catalogue::ProductVariantWithFlagsDto>> getProductVariantWithFlags(
        catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t variantId) = 0;
    // True only when the variant exists and is priced as a miscellaneous charge.
    virtual QCoro::Task<bool> isMiscTypeProductVariant(std::int64_t locationId, std::int64_t variantId) = 0;
    // True only when the variant's product has a class with a warranty period.
    virtual QCoro::Task<bool> checkForWarranty(std::int64_t variantId) = 0;
    // The register's search at this till's location.
    virtual QCoro::Task<std::vector<catalogue::ProductsSearchDto>> search(std::string query,
                                                                         catalogue::PricingCustomer customer) = 0;
};

}  // namespace brelo::ordering
