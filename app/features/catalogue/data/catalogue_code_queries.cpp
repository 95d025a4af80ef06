#include "app/features/catalogue/data/catalogue_code_queries.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/features/catalogue/data/starting_price.h"

#include <algorithm>

namespace brelo::catalogue {

namespace {

std::vector<std::string> skuCodeColumn(const db::Rows& rows) {
    return db::daos::mapRows(rows, [](const db::RowView& row) { return db::daos::requiredText(row, "code"); });
}

db::SqlValue skuOptionalTextValue(const std::optional<std::string>& text) {
    return text ? db::SqlValue(*text) : db::SqlValue();
}

}  // namespace

std::vector<SkuCodeModel> CatalogueCodeQueries::getSkuModelByCode(db::Executor& executor, const std::string& code) {
    const db::Rows rows = executor.runSelect(
        "SELECT id, code, type, variant_id AS productVariantId FROM sku_codes WHERE code = ?1 AND deleted_at IS NULL "
        "ORDER BY type IN ('CUSTOM_WEIGHT', 'CUSTOM_PRICE') DESC, id",
        {code});
    return db::daos::mapRows(rows, SkuCodeModel::fromRow);
}

std::vector<SkuCodeModel> CatalogueCodeQueries::getLabelSkuModelByNormalizedCode(db::Executor& executor,
                                                                                 const std::string& normalizedCode) {
    const db::Rows rows = executor.runSelect(
        "SELECT id, code, type, variant_id AS productVariantId FROM sku_codes WHERE normalized_code = ?1 AND type IN "
        "('CUSTOM_WEIGHT', 'CUSTOM_PRICE') AND deleted_at IS NULL ORDER BY id",
        {normalizedCode});
    return db::daos::mapRows(rows, SkuCodeModel::fromRow);
}

std::vector<SkuCodeModel> CatalogueCodeQueries::getSkuCodeByProductVariantId(db::Executor& executor,
                                                                             std::int64_t variantId) {
    const db::Rows rows = executor.runSelect(
        "SELECT id, type, code, variant_id AS productVariantId FROM sku_codes WHERE variant_id = ?1 AND type NOT IN "
        "('CUSTOM_PRICE', 'CUSTOM_WEIGHT') AND deleted_at IS NULL",
        {variantId});
    return db::daos::mapRows(rows, SkuCodeModel::fromRow);
}

std::vector<SkuCodeModel> CatalogueCodeQueries::getWeightLabelSkuCodesByVariantIds(
    db::Executor& executor, const std::vector<std::int64_t>& variantIds) {
    std::vector<SkuCodeModel> out;
    for (std::size_t start = 0; start < variantIds.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, variantIds.size() - start);
        db::SqlArgs args(variantIds.begin() + static_cast<std::ptrdiff_t>(start),
                         variantIds.begin() + static_cast<std::ptrdiff_t>(start + count));
        const db::Rows rows = executor.runSelect(
            "SELECT id, code, type, variant_id AS productVariantId FROM sku_codes WHERE variant_id IN (" +
                numberedPlaceholders(1, count) + ") AND type = 'CUSTOM_WEIGHT' AND deleted_at IS NULL",
            args);
        for (auto& model : db::daos::mapRows(rows, SkuCodeModel::fromRow)) out.push_back(std::move(model));
    }
    return out;
}

std::vector<std::string> CatalogueCodeQueries::skuCodesByNormalizedCode(
    db::Executor& executor, const std::optional<std::string>& normalizedCode) {
    return skuCodeColumn(executor.runSelect(
        "SELECT DISTINCT code FROM sku_codes WHERE normalized_code = ?1 AND type NOT IN ('SUPREF', 'CUSTOM_WEIGHT', "
        "'CUSTOM_PRICE') AND deleted_at IS NULL",
        {skuOptionalTextValue(normalizedCode)}));
}

std::vector<std::string> CatalogueCodeQueries::skuCodesIgnoringLeadingZeros(db::Executor& executor,
                                                                            const std::string& code) {
    return skuCodeColumn(executor.runSelect(
        "SELECT DISTINCT code FROM sku_codes WHERE ?1 NOT GLOB '*[^0-9]*' AND LTRIM(?1, '0') <> '' AND LTRIM(code, "
        "'0') = LTRIM(?1, '0') AND type NOT IN ('SUPREF', 'CUSTOM_WEIGHT', 'CUSTOM_PRICE') AND deleted_at IS NULL",
        {code}));
}

std::int64_t CatalogueCodeQueries::isSkuCodeOnVariant(db::Executor& executor, std::int64_t variantId,
                                                      const std::string& code,
                                                      const std::optional<std::string>& normalizedCode) {
    const db::Rows rows = executor.runSelect(
        "SELECT count(*) AS _c0 FROM sku_codes AS sc WHERE sc.variant_id = ?1 AND(sc.code = ?2 OR sc.normalized_code "
        "= ?3)AND sc.type != 'SUPREF' AND sc.deleted_at IS NULL",
        {variantId, code, skuOptionalTextValue(normalizedCode)});
    return db::daos::requiredInteger(db::RowView(rows, 0), "_c0");
}

std::vector<ProductVariantModel> CatalogueCodeQueries::productVariantsBySKU(db::Executor& executor,
                                                                           std::int64_t locationId,
                                                                           std::int64_t posDeviceId,
                                                                           const PricingCustomer& customer,
                                                                           const std::string& code) {
    static const std::string sql =
        "SELECT variants.*, sku_codes.id AS sku_id, sku_codes.type AS sku_type, variants.id AS product_variant_id, " +
        std::string(startingPriceColumn()) +
        ", sku_codes.created_at AS sku_created_at, sku_codes.updated_at AS sku_updated_at, products.title AS "
        "productTitle, vat.code FROM variants JOIN sku_codes ON variants.id = sku_codes.variant_id JOIN products ON "
        "variants.product_id = products.id JOIN vat ON variants.vat_id = vat.id WHERE sku_codes.code = ?5 AND "
        "sku_codes.type != 'SUPREF' AND variants.deleted_at IS NULL AND products.deleted_at IS NULL AND "
        "sku_codes.deleted_at IS NULL";
    db::SqlArgs args;
    bindPriceScope(args, locationId, posDeviceId, customer);
    args.emplace_back(code);
    return db::daos::mapRows(executor.runSelect(sql, args), ProductVariantModel::fromSkuRow);
}

const std::vector<std::string>& CatalogueCodeQueries::productVariantsBySkuTables() {
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> out = {"sku_codes", "variants", "products", "vat"};
        for (const auto& table : pricingTables()) out.push_back(table);
        return out;
    }();
    return tables;
}

}  // namespace brelo::catalogue
