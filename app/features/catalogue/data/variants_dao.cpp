#include "app/features/catalogue/data/variants_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/features/catalogue/data/catalogue_variant_queries.h"
#include "app/features/catalogue/data/starting_price.h"

#include <algorithm>

namespace brelo::catalogue {

namespace {

constexpr const char* kVoucherVariantIdsSql =
    "SELECT variants.id FROM variants INNER JOIN products ON products.id = variants.product_id WHERE products.type = "
    "'VOUCHER' AND products.deleted_at IS NULL AND variants.deleted_at IS NULL";

// Runs `run(chunk, count)` for each chunk of at most `maxIdsPerStatement` ids.
template <typename F>
void forEachVariantIdChunk(const std::vector<std::int64_t>& ids, F&& run) {
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args(chunk.begin(), chunk.end());
        run(args, chunk.size());
    });
}

std::optional<std::int64_t> variantsDaoOptionalInteger(const db::SqlValue& value) {
    if (db::isNull(value)) return std::nullopt;
    return db::readInteger(value);
}

std::optional<std::string> variantsDaoOptionalText(const db::SqlValue& value) {
    if (db::isNull(value)) return std::nullopt;
    return db::readText(value);
}

ProductVariantByMeasurementTypeModel weighedVariantOf(const db::RowView& row) {
    ProductVariantByMeasurementTypeModel out;
    out.id = db::daos::requiredInteger(row, "id");
    out.measurementUnitsName = variantsDaoOptionalText(row["measurement_units_name"]);
    const auto type = db::conv::MeasurementUnitTypeConverter::read(row["measurement_unit_type"]);
    out.measurementUnitType = db::readText(db::conv::MeasurementUnitTypeConverter::write(type));
    return out;
}

const std::string& weighedVariantsSql() {
    static const std::string sql =
        "SELECT variants.id AS id, measurement_units.name AS measurement_units_name, measurement_unit_types.type AS "
        "measurement_unit_type FROM variants INNER JOIN measurement_units ON measurement_units.id = "
        "variants.pricing_unit_id INNER JOIN measurement_unit_types ON measurement_unit_types.id = "
        "measurement_units.measurement_unit_type_id WHERE measurement_unit_types.type = 'weight' AND ";
    return sql;
}

}  // namespace

ProductVariantModel productVariantFromVariant(const db::Variant& variant) {
    ProductVariantModel out;
    out.id = variant.id;
    out.productId = variant.productId;
    out.type = variant.type;
    out.isPublished = variant.isPublished;
    out.unitPrice = variant.unitPrice;
    out.pricingType = variant.pricingType;
    out.pricingUnitId = variant.pricingUnitId;
    out.vatId = variant.vatId;
    out.createdAt = variant.createdAt;
    out.updatedAt = variant.updatedAt;
    out.isTrackingInventory = variant.isTrackingInventory;
    out.allowOutOfStock = variant.allowOutOfStock;
    out.title = variant.title;
    return out;
}

VariantsDao::VariantIds VariantsDao::getVoucherVariantIds(db::Executor& executor) {
    const db::Rows rows = executor.runSelect(kVoucherVariantIdsSql, {});
    VariantIds out;
    for (std::size_t i = 0; i < rows.size(); ++i) out.insert(db::readInteger(rows.values[i][0]));
    return out;
}

std::unique_ptr<db::WatchHandle> VariantsDao::watchVoucherVariantIds(
    db::Database& database, std::function<void(const VariantIds&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return database.watch<VariantIds>({"variants", "products"}, &VariantsDao::getVoucherVariantIds,
                                      std::move(onResult), std::move(onError));
}

std::vector<ProductVariantByMeasurementTypeModel> VariantsDao::getProductVariantByMeasurementUnitType(
    db::Executor& executor, std::int64_t variantId) {
    return db::daos::mapRows(executor.runSelect(weighedVariantsSql() + "variants.id = ?1", {variantId}),
                             weighedVariantOf);
}

std::vector<ProductVariantByMeasurementTypeModel> VariantsDao::getProductVariantsByMeasurementUnitType(
    db::Executor& executor, const std::vector<std::int64_t>& variantIds) {
    std::vector<ProductVariantByMeasurementTypeModel> out;
    forEachVariantIdChunk(variantIds, [&](const db::SqlArgs& args, std::size_t count) {
        const db::Rows rows =
            executor.runSelect(weighedVariantsSql() + "variants.id IN (" + numberedPlaceholders(1, count) + ")", args);
        for (auto& model : db::daos::mapRows(rows, weighedVariantOf)) out.push_back(std::move(model));
    });
    return out;
}

VariantsDao::VariantIds VariantsDao::getVariantIdsSoldInItems(db::Executor& executor,
                                                             const std::vector<std::int64_t>& variantIds) {
    VariantIds out;
    forEachVariantIdChunk(variantIds, [&](const db::SqlArgs& args, std::size_t count) {
        const db::Rows rows = executor.runSelect(
            "SELECT variants.id FROM variants INNER JOIN measurement_units ON measurement_units.id = "
            "COALESCE(variants.pricing_unit_id, variants.measurement_unit_id) INNER JOIN measurement_unit_types ON "
            "measurement_unit_types.id = measurement_units.measurement_unit_type_id WHERE variants.id IN (" +
                numberedPlaceholders(1, count) +
                ") AND LOWER(measurement_unit_types.type) = 'item' AND measurement_units.deleted_at IS NULL AND "
                "measurement_unit_types.deleted_at IS NULL",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) out.insert(db::readInteger(rows.values[i][0]));
    });
    return out;
}

std::vector<VariantTypeOptionModel> VariantsDao::getVariantTypeOptionsByVariantIds(
    db::Executor& executor, const std::vector<std::int64_t>& variantIds) {
    std::vector<VariantTypeOptionModel> out;
    forEachVariantIdChunk(variantIds, [&](const db::SqlArgs& args, std::size_t count) {
        const db::Rows rows = executor.runSelect(
            "SELECT variant_types.id AS type_id, variant_types.name AS type_name, variant_type_options.id AS "
            "option_id, variant_type_options.value AS option_value, variant_options.variant_id AS variant_id FROM "
            "variant_options INNER JOIN variants ON variants.id = variant_options.variant_id INNER JOIN "
            "variant_type_options ON variant_type_options.id = variant_options.variant_type_option_id INNER JOIN "
            "variant_types ON variant_types.id = variant_type_options.variant_type_id WHERE variant_options.variant_id "
            "IN (" + numberedPlaceholders(1, count) +
                ") AND variants.deleted_at IS NULL AND variant_type_options.deleted_at IS NULL AND "
                "variant_types.deleted_at IS NULL",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            VariantTypeOptionModel model;
            model.variantTypeId = db::daos::requiredInteger(row, "type_id");
            model.variantTypeName = db::daos::requiredText(row, "type_name");
            model.variantTypeOptionId = db::daos::requiredInteger(row, "option_id");
            model.variantTypeOptionValue = db::daos::requiredText(row, "option_value");
            model.productVariantId = variantsDaoOptionalInteger(row["variant_id"]);
            out.push_back(std::move(model));
        }
    });
    return out;
}

std::map<std::int64_t, std::int64_t> VariantsDao::getProductClassIdsByVariantIds(
    db::Executor& executor, const std::vector<std::int64_t>& variantIds) {
    std::map<std::int64_t, std::int64_t> out;
    forEachVariantIdChunk(variantIds, [&](const db::SqlArgs& args, std::size_t count) {
        const db::Rows rows = executor.runSelect(
            "SELECT variants.id AS id, products.product_class_id AS product_class_id FROM variants INNER JOIN products "
            "ON products.id = variants.product_id WHERE variants.id IN (" +
                numberedPlaceholders(1, count) + ") AND products.product_class_id IS NOT NULL",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out[db::readInteger(rows.values[i][0])] = db::readInteger(rows.values[i][1]);
        }
    });
    return out;
}

std::map<std::int64_t, db::Variant> VariantsDao::getByIds(db::Executor& executor,
                                                           const std::vector<std::int64_t>& ids) {
    std::map<std::int64_t, db::Variant> out;
    forEachVariantIdChunk(ids, [&](const db::SqlArgs& args, std::size_t count) {
        for (auto& variant : db::select<db::VariantsTable>(executor, "id IN (" + numberedPlaceholders(1, count) + ")", args)) {
            const std::int64_t id = variant.id;
            out.insert_or_assign(id, std::move(variant));
        }
    });
    return out;
}

VariantWithResolvedPrice VariantsDao::mapPricedRow(const db::RowView& row) {
    VariantWithResolvedPrice out;
    out.variant = db::VariantsTable::map(row);
    if (auto winning = variantsDaoOptionalInteger(row["winning_price"])) out.variant.unitPrice = winning;
    out.priceListId = variantsDaoOptionalText(row["winning_price_list_id"]);
    return out;
}

std::optional<VariantWithResolvedPrice> VariantsDao::getVariantWithLocationPrice(db::Executor& executor,
                                                                                const PricingCustomer& customer,
                                                                                std::int64_t locationId,
                                                                                std::int64_t posDeviceId,
                                                                                std::int64_t variantId) {
    static const std::string sql =
        "SELECT v.*,\n"
        "       win.price         AS winning_price,\n"
        "       win.price_list_id AS winning_price_list_id\n"
        "  FROM variants AS v\n"
        "  -- priceable_id is TEXT, so the id is cast to TEXT; compared with the\n"
        "  -- INTEGER id directly, idx_priceable is usable on priceable_type only.\n"
        "  LEFT JOIN price_index AS win ON win.id = (\n"
        "              SELECT c.id FROM price_candidates AS c\n"
        "               WHERE c.priceable_type = 'variant'\n"
        "                 AND c.priceable_id = CAST(v.id AS TEXT)\n"
        "                 AND (c.location_id IS NULL OR c.location_id = ?2)\n"
        " AND (c.pos_device_id IS NULL OR c.pos_device_id = ?5)\n"
        "                 AND (c.starts_line\n"
        " OR c.starts_for_segment AND c.customer_segment_id IN (\n"
        "    SELECT m.customer_segment_id FROM customer_segment_members AS m\n"
        "     WHERE m.member_type = 'user' AND m.member_id = ?3\n"
        "        OR m.member_type = 'company' AND m.member_id = ?4))\n"
        "               ORDER BY c.pricing_order LIMIT 1)\n"
        " WHERE v.id = ?1 AND v.deleted_at IS NULL\n";
    const db::Rows rows = executor.runSelect(
        sql, {variantId, locationId, customer.userId ? db::SqlValue(*customer.userId) : db::SqlValue(),
              customer.companyId ? db::SqlValue(*customer.companyId) : db::SqlValue(), posDeviceId});
    return db::daos::singleOrNone(db::daos::mapRows(rows, &VariantsDao::mapPricedRow));
}

std::optional<ProductVariantWithFlagsDto> VariantsDao::getVariantWithFlags(db::Executor& executor,
                                                                          const PricingCustomer& customer,
                                                                          std::int64_t locationId,
                                                                          std::int64_t posDeviceId,
                                                                          std::int64_t variantId) {
    auto priced = getVariantWithLocationPrice(executor, customer, locationId, posDeviceId, variantId);
    if (!priced) return std::nullopt;
    const auto byPricing =
        db::daos::singleOrNone(CatalogueVariantQueries::getMeasurementUnitTypeByPricing(executor, variantId));
    const auto byMeasurement =
        db::daos::singleOrNone(CatalogueVariantQueries::getMeasurementUnitTypeByMeasurement(executor, variantId));
    const auto warranty = db::daos::singleOrNone(CatalogueVariantQueries::checkForWarranty(executor, variantId));
    const db::Rows productRows =
        executor.runSelect("SELECT type FROM products WHERE id = ?1 LIMIT 1", {priced->variant.productId});
    const std::optional<std::string> productType =
        productRows.empty() ? std::nullopt : variantsDaoOptionalText(productRows.values[0][0]);

    ProductVariantWithFlagsDto out;
    out.variant = productVariantFromVariant(priced->variant);
    out.variant.priceListId = priced->priceListId;
    out.isWeightedByPricing = byPricing && byPricing->type == MeasurementUnitTypeEnum::weight;
    out.isWeightedByMeasurement = byMeasurement && byMeasurement->type == MeasurementUnitTypeEnum::weight;
    out.isVoucher = productType == "VOUCHER";
    out.warrantyPeriod = warranty ? warranty->warrantyPeriod : std::nullopt;
    out.hasWarranty = out.warrantyPeriod.has_value() && *out.warrantyPeriod >= 1;
    return out;
}

std::vector<ProductVariantModel> VariantsDao::miscChargeVariants(db::Executor& executor, std::int64_t locationId,
                                                                 std::int64_t posDeviceId) {
    static const std::string sql =
        "SELECT variants.id AS id, variants.product_id AS product_id, variants.pricing_type AS pricing_type, "
        "variants.pricing_unit_id AS pricing_unit_id, variants.vat_id AS vat_id, variants.title AS title, " +
        startingUnitPriceExpression(1, 2) +
        " AS starting_unit_price, vat.code AS vat_code, products.title AS product_title FROM variants INNER JOIN "
        "products ON products.id = variants.product_id LEFT OUTER JOIN vat ON vat.id = variants.vat_id WHERE "
        "LOWER(variants.pricing_type) = 'miscellaneous_charge' AND variants.deleted_at IS NULL AND "
        "products.deleted_at IS NULL ORDER BY products.title ASC";
    return db::daos::mapRows(executor.runSelect(sql, {locationId, posDeviceId}), [](const db::RowView& row) {
        ProductVariantModel out;
        out.id = db::daos::requiredInteger(row, "id");
        out.productId = db::daos::requiredInteger(row, "product_id");
        out.pricingType = db::conv::PricingTypeConverter::read(row["pricing_type"]);
        out.pricingUnitId = variantsDaoOptionalInteger(row["pricing_unit_id"]);
        out.vatId = variantsDaoOptionalInteger(row["vat_id"]);
        out.title = variantsDaoOptionalText(row["title"]);
        out.unitPrice = variantsDaoOptionalInteger(row["starting_unit_price"]);
        out.code = variantsDaoOptionalText(row["vat_code"]).value_or("");
        out.productTitle = db::daos::requiredText(row, "product_title");
        return out;
    });
}

}  // namespace brelo::catalogue
