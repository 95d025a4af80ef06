#include "app/features/catalogue/data/catalogue_variant_queries.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/features/catalogue/data/starting_price.h"

#include <algorithm>

namespace brelo::catalogue {

namespace {

std::vector<std::string> variantQueriesWithPricingTables(std::vector<std::string> tables) {
    for (const auto& table : pricingTables()) tables.push_back(table);
    return tables;
}

}  // namespace

std::vector<ProductVariantModel> CatalogueVariantQueries::productVariantsByVariantIds(
    db::Executor& executor, std::int64_t locationId, std::int64_t posDeviceId, const PricingCustomer& customer,
    const std::vector<std::int64_t>& variantIds) {
    static const std::string head =
        "SELECT variants.id AS id, p.title, variants.product_id AS productId, " + std::string(startingPriceColumn()) +
        ", variants.vat_id AS vatId, variants.pricing_unit_id AS pricingUnitId, CASE WHEN pm.id IS NOT NULL THEN "
        "CAST(pm.id AS integer) ELSE NULL END AS productMediaId, pm.name AS productMediaName, pm.file_name AS "
        "productMediaFileName, pm.medium_square AS productMediumSquare, pm.medium_contain AS productMediumContain, "
        "CASE WHEN vm.mediaId IS NOT NULL THEN CAST(vm.mediaId AS integer) ELSE NULL END AS variantMediaId, "
        "vm.mediaName AS variantMediaName, vm.mediaFileName AS variantMediaFileName, vm.medium_square AS "
        "variantMediumSquare, vm.medium_contain AS variantMediumContain, vopt.variantOptions AS variantOptions "
        "FROM products AS p LEFT JOIN brands AS b ON p.brand_id = b.id LEFT JOIN (SELECT model_id, id, name, "
        "file_name, CAST(JSON_EXTRACT(generated_conversions, '$.medium-square') AS TEXT) AS medium_square, "
        "CAST(JSON_EXTRACT(generated_conversions, '$.medium-contain') AS TEXT) AS medium_contain FROM media WHERE "
        "model_type = 'product' GROUP BY model_id) AS pm ON p.id = pm.model_id LEFT JOIN variants ON p.id = "
        "variants.product_id AND variants.deleted_at IS NULL LEFT JOIN (SELECT v.id AS variantId, m.id AS mediaId, "
        "m.name AS mediaName, m.file_name AS mediaFileName, CAST(JSON_EXTRACT(m.generated_conversions, "
        "'$.medium-square') AS TEXT) AS medium_square, CAST(JSON_EXTRACT(m.generated_conversions, "
        "'$.medium-contain') AS TEXT) AS medium_contain FROM variants AS v JOIN media AS m ON v.id = m.model_id AND "
        "m.model_type = 'variant' WHERE v.deleted_at IS NULL GROUP BY v.id, m.id, m.name, m.file_name, "
        "m.generated_conversions) AS vm ON variants.id = vm.variantId LEFT JOIN (SELECT vo.variant_id, "
        "GROUP_CONCAT(vto.value, ', ') AS variantOptions FROM variant_options AS vo JOIN variant_type_options AS vto "
        "ON vo.variant_type_option_id = vto.id WHERE vto.deleted_at IS NULL GROUP BY vo.variant_id) AS vopt ON "
        "variants.id = vopt.variant_id WHERE variants.id IN (";
    static const std::string tail =
        ") AND variants.deleted_at IS NULL AND p.deleted_at IS NULL GROUP BY variants.id, p.id, p.title, b.id, "
        "b.name, pm.id, pm.name, pm.file_name, vm.mediaId, vm.mediaName, vm.mediaFileName, vopt.variantOptions";
    std::vector<ProductVariantModel> out;
    for (std::size_t start = 0; start < variantIds.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, variantIds.size() - start);
        db::SqlArgs args;
        args.reserve(4 + count);
        bindPriceScope(args, locationId, posDeviceId, customer);
        for (std::size_t i = start; i < start + count; ++i) args.emplace_back(variantIds[i]);
        const db::Rows rows = executor.runSelect(head + numberedPlaceholders(5, count) + tail, args);
        for (auto& model : db::daos::mapRows(rows, ProductVariantModel::fromVariantIdsRow)) out.push_back(std::move(model));
    }
    return out;
}

std::vector<ProductVariantModel> CatalogueVariantQueries::productVariantByTypeOptionIDs(
    db::Executor& executor, std::int64_t locationId, std::int64_t posDeviceId, const PricingCustomer& customer,
    std::int64_t productId, std::int64_t requiredMatches, const std::vector<std::int64_t>& typeOptionIds) {
    if (typeOptionIds.empty()) return {};
    // The match count is over the whole option list, so the list is never split.
    const std::string sql =
        "SELECT DISTINCT variants.*, " + std::string(startingPriceColumn()) +
        ", products.title AS productTitle, vat.code FROM variants JOIN products ON variants.product_id = products.id "
        "JOIN variant_options ON variants.id = variant_options.variant_id JOIN variant_type_options ON "
        "variant_options.variant_type_option_id = variant_type_options.id JOIN variant_types ON "
        "variant_type_options.variant_type_id = variant_types.id JOIN vat ON variants.vat_id = vat.id WHERE "
        "products.id = ?5 AND variant_type_option_id IN (" +
        numberedPlaceholders(7, typeOptionIds.size()) +
        ") AND variants.deleted_at IS NULL AND products.deleted_at IS NULL AND variant_type_options.deleted_at IS "
        "NULL AND variant_types.deleted_at IS NULL GROUP BY variants.id HAVING COUNT(DISTINCT "
        "variant_options.variant_type_option_id) = ?6";
    db::SqlArgs args;
    args.reserve(6 + typeOptionIds.size());
    bindPriceScope(args, locationId, posDeviceId, customer);
    args.emplace_back(productId);
    args.emplace_back(requiredMatches);
    for (const std::int64_t id : typeOptionIds) args.emplace_back(id);
    return db::daos::mapRows(executor.runSelect(sql, args), ProductVariantModel::fromTypeOptionRow);
}

std::vector<VariantTypeOptionModel> CatalogueVariantQueries::variantsTypeOptionByProductIDIncVariantId(
    db::Executor& executor, std::int64_t locationId, std::int64_t posDeviceId, const PricingCustomer& customer,
    std::int64_t productId) {
    static const std::string sql =
        "SELECT DISTINCT variant_types.id AS variant_type_id, variant_types.name AS variant_type_name, "
        "variant_type_options.id AS variant_type_option_id, variant_type_options.value AS variant_type_option_value, "
        "vat.code, variants.id AS product_variant_id, " +
        std::string(startingPriceColumn()) +
        " FROM variants JOIN products ON variants.product_id = products.id LEFT JOIN variant_options ON variants.id = "
        "variant_options.variant_id LEFT JOIN variant_type_options ON variant_options.variant_type_option_id = "
        "variant_type_options.id AND variant_type_options.deleted_at IS NULL LEFT JOIN variant_types ON "
        "variant_type_options.variant_type_id = variant_types.id AND variant_types.deleted_at IS NULL LEFT JOIN vat "
        "ON variants.vat_id = vat.id WHERE products.id = ?5 AND variants.deleted_at IS NULL AND products.deleted_at "
        "IS NULL";
    db::SqlArgs args;
    bindPriceScope(args, locationId, posDeviceId, customer);
    args.emplace_back(productId);
    return db::daos::mapRows(executor.runSelect(sql, args), VariantTypeOptionModel::fromProductOptionsRow);
}

std::vector<ProductVariantModel> CatalogueVariantQueries::productVariantsByProductId(db::Executor& executor,
                                                                                    std::int64_t productId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT id, pricing_type, is_tracking_inventory, allow_out_of_stock FROM variants WHERE "
                           "product_id = ?1 AND deleted_at IS NULL",
                           {productId}),
        ProductVariantModel::fromProductVariantsRow);
}

std::vector<QuantityUnitRow> CatalogueVariantQueries::getVariantQuantityUnit(db::Executor& executor,
                                                                            std::int64_t variantId) {
    return db::daos::mapRows(
        executor.runSelect(
            "SELECT mu.id AS unitId, mu.unit_identifier AS unitIdentifier, mu.unit_symbol AS unitSymbol, mu.precision "
            "AS unitPrecision, mu.conversion_factor AS conversionFactor, mu.is_activated AS isActivated, mut.id AS "
            "unitTypeId, mut.type AS unitType, mut.base_unit_id AS baseUnitId, base.unit_identifier AS "
            "baseUnitIdentifier, base.unit_symbol AS baseUnitSymbol FROM variants AS v JOIN measurement_units AS mu ON "
            "mu.id = COALESCE(v.pricing_unit_id, v.measurement_unit_id) JOIN measurement_unit_types AS mut ON mut.id = "
            "mu.measurement_unit_type_id LEFT JOIN measurement_units AS base ON base.id = mut.base_unit_id WHERE v.id = "
            "?1 AND mu.deleted_at IS NULL AND mut.deleted_at IS NULL",
            {variantId}),
        QuantityUnitRow::fromRow);
}

std::vector<MeasurementUnitTypeModel> CatalogueVariantQueries::getMeasurementUnitTypeByMeasurement(
    db::Executor& executor, std::int64_t variantId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT mut.id, mut.type FROM variants AS v JOIN measurement_units AS mu ON "
                           "v.measurement_unit_id = mu.id JOIN measurement_unit_types AS mut ON mut.id = "
                           "mu.measurement_unit_type_id WHERE v.id = ?1",
                           {variantId}),
        MeasurementUnitTypeModel::fromRow);
}

std::vector<MeasurementUnitTypeModel> CatalogueVariantQueries::getMeasurementUnitTypeByPricing(
    db::Executor& executor, std::int64_t variantId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT mut.id AS id, mut.type AS type FROM variants AS v JOIN measurement_units AS mu ON "
                           "v.pricing_unit_id = mu.id JOIN measurement_unit_types AS mut ON mut.id = "
                           "mu.measurement_unit_type_id WHERE v.id = ?1",
                           {variantId}),
        MeasurementUnitTypeModel::fromRow);
}

std::vector<ProductClassModel> CatalogueVariantQueries::getProductClassByProductVariantId(db::Executor& executor,
                                                                                         std::int64_t variantId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT pc.id, pc.name, pc.slug, pc.warranty_period AS warrantyPeriod, pc.template_id AS "
                           "warrantyTemplateId FROM product_classes AS pc JOIN products AS p ON p.product_class_id = "
                           "pc.id JOIN variants AS v ON v.product_id = p.id WHERE v.id = ?1",
                           {variantId}),
        ProductClassModel::fromRow);
}

std::vector<ProductClassModel> CatalogueVariantQueries::getProductClassByProductId(db::Executor& executor,
                                                                                  std::int64_t productId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT pc.id, pc.name, pc.slug, pc.warranty_period AS warrantyPeriod, pc.template_id AS "
                           "warrantyTemplateId FROM product_classes AS pc JOIN products AS p ON p.product_class_id = "
                           "pc.id WHERE p.id = ?1",
                           {productId}),
        ProductClassModel::fromRow);
}

std::vector<ProductClassModel> CatalogueVariantQueries::checkForWarranty(db::Executor& executor,
                                                                        std::int64_t variantId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT pc.id, pc.slug, pc.name, pc.template_id, pc.warranty_period FROM products AS p "
                           "JOIN product_classes AS pc ON p.product_class_id = pc.id JOIN variants AS v ON "
                           "v.product_id = p.id WHERE v.id = ?1",
                           {variantId}),
        ProductClassModel::fromWarrantyRow);
}

std::vector<CheckoutFieldModel> CatalogueVariantQueries::getCheckoutFieldsByProductId(db::Executor& executor,
                                                                                     std::int64_t productId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT cf.id, cf.name, cf.is_required AS isRequired, cf.field_type AS fieldType FROM "
                           "checkout_fields AS cf JOIN product_class_checkout_fields AS pccf ON cf.id = "
                           "pccf.checkout_field_id JOIN product_classes AS pc ON pccf.product_class_id = pc.id JOIN "
                           "products AS p ON pc.id = p.product_class_id WHERE p.id = ?1",
                           {productId}),
        CheckoutFieldModel::fromRow);
}

std::vector<MediaModel> CatalogueVariantQueries::mediaFromIdAndType(db::Executor& executor,
                                                                   const std::string& modelType,
                                                                   const std::string& modelId) {
    return db::daos::mapRows(
        executor.runSelect("SELECT * FROM media WHERE model_type = ?1 AND model_id = ?2", {modelType, modelId}),
        MediaModel::fromRow);
}

const std::vector<std::string>& CatalogueVariantQueries::productVariantsByVariantIdsTables() {
    static const std::vector<std::string> tables =
        variantQueriesWithPricingTables({"variants", "products", "brands", "media", "variant_options", "variant_type_options"});
    return tables;
}

const std::vector<std::string>& CatalogueVariantQueries::productVariantByTypeOptionIdsTables() {
    static const std::vector<std::string> tables = variantQueriesWithPricingTables(
        {"variants", "products", "vat", "variant_options", "variant_type_options", "variant_types"});
    return tables;
}

const std::vector<std::string>& CatalogueVariantQueries::variantsTypeOptionByProductIdTables() {
    static const std::vector<std::string> tables = variantQueriesWithPricingTables(
        {"variant_types", "variant_type_options", "vat", "variants", "products", "variant_options"});
    return tables;
}

}  // namespace brelo::catalogue
