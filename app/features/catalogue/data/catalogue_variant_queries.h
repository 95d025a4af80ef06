#pragma once

// Catalogue reads of variants with their starting price, of the variants of a product, of
// units and unit types, of product classes (with warranty), checkout fields and media.
// Synchronous functions run inside a job on the executor they are given; the GUI thread sends
// them with the database's one-line form. Reads that answer at most one row return a list
// that the caller takes as at most one row (`db::daos::singleOrNone`).

#include "app/database/executor.h"
#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brelo::catalogue {

class CatalogueVariantQueries {
public:
    CatalogueVariantQueries() = delete;

    // The live variants of live products among `variantIds`, priced, with the product's
    // title, the product's and the variant's pictures and the variant's option values; one
    // row per picture of the variant's own. No statement for no ids.
    static std::vector<ProductVariantModel> productVariantsByVariantIds(db::Executor& executor,
                                                                        std::int64_t locationId,
                                                                        std::int64_t posDeviceId,
                                                                        const PricingCustomer& customer,
                                                                        const std::vector<std::int64_t>& variantIds);
    // The live variants of the live product that carry exactly `requiredMatches` distinct
    // options of `typeOptionIds` (live options of live types only), priced; a variant without
    // a VAT row is left out. No statement for no option ids.
    static std::vector<ProductVariantModel> productVariantByTypeOptionIDs(
        db::Executor& executor, std::int64_t locationId, std::int64_t posDeviceId, const PricingCustomer& customer,
        std::int64_t productId, std::int64_t requiredMatches, const std::vector<std::int64_t>& typeOptionIds);
    // One row per option link of each live variant of the live product (one with empty option
    // fields for a variant without options), each with its variant's starting price.
    static std::vector<VariantTypeOptionModel> variantsTypeOptionByProductIDIncVariantId(
        db::Executor& executor, std::int64_t locationId, std::int64_t posDeviceId, const PricingCustomer& customer,
        std::int64_t productId);
    // The live variants of a product: id, pricing type and the two stock flags.
    static std::vector<ProductVariantModel> productVariantsByProductId(db::Executor& executor, std::int64_t productId);

    // The variant's quantity unit: its pricing unit, else its measurement unit, when that
    // unit and its type are live.
    static std::vector<QuantityUnitRow> getVariantQuantityUnit(db::Executor& executor, std::int64_t variantId);
    // The type of the variant's measurement unit, and of its pricing unit (no liveness test).
    static std::vector<MeasurementUnitTypeModel> getMeasurementUnitTypeByMeasurement(db::Executor& executor,
                                                                                     std::int64_t variantId);
    static std::vector<MeasurementUnitTypeModel> getMeasurementUnitTypeByPricing(db::Executor& executor,
                                                                                 std::int64_t variantId);

    // The product class of a variant's product, or of a product (no liveness test).
    static std::vector<ProductClassModel> getProductClassByProductVariantId(db::Executor& executor,
                                                                            std::int64_t variantId);
    static std::vector<ProductClassModel> getProductClassByProductId(db::Executor& executor, std::int64_t productId);
    // The class of the variant's product with its warranty period (its template left out).
    static std::vector<ProductClassModel> checkForWarranty(db::Executor& executor, std::int64_t variantId);
    // The checkout fields of the product's class, one per class-field link, unordered.
    static std::vector<CheckoutFieldModel> getCheckoutFieldsByProductId(db::Executor& executor,
                                                                        std::int64_t productId);
    // The media rows of a catalogue row ("product" or "variant", its id as text).
    static std::vector<MediaModel> mediaFromIdAndType(db::Executor& executor, const std::string& modelType,
                                                      const std::string& modelId);

    // The tables each priced read reads, for their watched forms.
    static const std::vector<std::string>& productVariantsByVariantIdsTables();
    static const std::vector<std::string>& productVariantByTypeOptionIdsTables();
    static const std::vector<std::string>& variantsTypeOptionByProductIdTables();
};

}  // namespace brelo::catalogue
