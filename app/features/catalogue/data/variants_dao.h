#pragma once

// Variant reads that go beyond one table: the voucher variants, weighed variants and unit
// types, type options and product classes of a set of variants, rows by id, one variant
// priced for a location, a till and a customer (with or without its selling flags) and the
// miscellaneous charges with their starting price. Synchronous functions run inside a job on
// the executor they are given; the GUI thread sends them with the database's one-line form
// (`co_await db.read(&VariantsDao::getByIds, ids)`). An empty id list answers an empty result
// without a statement; long lists are sent in chunks of `maxIdsPerStatement`.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::catalogue {

class VariantsDao {
public:
    VariantsDao() = delete;

    using VariantIds = std::set<std::int64_t>;

    // The live variants of live products of type "VOUCHER" (exact text).
    static VariantIds getVoucherVariantIds(db::Executor& executor);
    // The voucher variants now and again after each change to `variants` or `products` that
    // changes them; the watch lasts as long as the handle.
    static std::unique_ptr<db::WatchHandle> watchVoucherVariantIds(
        db::Database& database, std::function<void(const VariantIds&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});

    // The variant when its pricing unit is of the type stored as "weight" exactly (no
    // liveness test): zero or one record.
    static std::vector<ProductVariantByMeasurementTypeModel> getProductVariantByMeasurementUnitType(
        db::Executor& executor, std::int64_t variantId);
    static std::vector<ProductVariantByMeasurementTypeModel> getProductVariantsByMeasurementUnitType(
        db::Executor& executor, const std::vector<std::int64_t>& variantIds);
    // The variants whose quantity unit (pricing unit, else measurement unit) is live and of a
    // live type "item" in any letter case; the variant's own deletion is not tested.
    static VariantIds getVariantIdsSoldInItems(db::Executor& executor, const std::vector<std::int64_t>& variantIds);

    // The live options of live types of the live variants, without a price.
    static std::vector<VariantTypeOptionModel> getVariantTypeOptionsByVariantIds(
        db::Executor& executor, const std::vector<std::int64_t>& variantIds);
    // Variant id to its product's class id, for products that have a class.
    static std::map<std::int64_t, std::int64_t> getProductClassIdsByVariantIds(
        db::Executor& executor, const std::vector<std::int64_t>& variantIds);
    // The rows of the ids, deleted ones included; ids without a row are missing.
    static std::map<std::int64_t, db::Variant> getByIds(db::Executor& executor, const std::vector<std::int64_t>& ids);

    // The live variant with its starting price in `unitPrice` and the price list of the
    // winning row; none for a deleted or unknown variant.
    static std::optional<VariantWithResolvedPrice> getVariantWithLocationPrice(db::Executor& executor,
                                                                               const PricingCustomer& customer,
                                                                               std::int64_t locationId,
                                                                               std::int64_t posDeviceId,
                                                                               std::int64_t variantId);
    // The priced variant with the flags the register sells it by, all read in the one job.
    static std::optional<ProductVariantWithFlagsDto> getVariantWithFlags(db::Executor& executor,
                                                                         const PricingCustomer& customer,
                                                                         std::int64_t locationId,
                                                                         std::int64_t posDeviceId,
                                                                         std::int64_t variantId);
    // The live miscellaneous-charge variants of live products (pricing type in any letter
    // case), by product title, each with its customer-free starting price and VAT code ("" for
    // none).
    static std::vector<ProductVariantModel> miscChargeVariants(db::Executor& executor, std::int64_t locationId,
                                                               std::int64_t posDeviceId);

    // Reads a row of the priced-variant statement: the `variants` columns with
    // `winning_price` and `winning_price_list_id` (a NULL winning price leaves the own price).
    static VariantWithResolvedPrice mapPricedRow(const db::RowView& row);
};

// The record of a `variants` row as the register sells it: its own facts and title, nothing
// of the product, codes, pictures or options.
ProductVariantModel productVariantFromVariant(const db::Variant& variant);

}  // namespace brelo::catalogue
