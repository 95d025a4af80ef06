#include "app/features/catalogue/data/products_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/sql_value.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace brelo::catalogue {

namespace {

// The select list, the brand and the two picture joins that every product list reads.
constexpr const char* productsSelectHead =
    "SELECT\n"
    "  p.id AS id,\n"
    "  p.title AS title,\n"
    "  p.type AS type,\n"
    "  b.id AS brandId,\n"
    "  b.name AS brandName,\n"
    "  pm.id AS itemMediaId,\n"
    "  pm.name AS itemMediaName,\n"
    "  pm.file_name AS itemMediaFileName,\n"
    "  pm.medium_square AS itemMediumSquare,\n"
    "  pm.medium_contain AS itemMediumContain,\n"
    "  vm.id AS variantMediaId,\n"
    "  vm.name AS variantMediaName,\n"
    "  vm.file_name AS variantMediaFileName,\n"
    "  vm.medium_square AS variantMediumSquare,\n"
    "  vm.medium_contain AS variantMediumContain";

constexpr const char* productsFromAndPictures =
    "\n"
    "FROM products AS p\n"
    "LEFT JOIN brands AS b ON p.brand_id = b.id\n"
    "LEFT JOIN (\n"
    "  SELECT model_id, id AS id, name AS name, file_name AS file_name,\n"
    "    json_extract(generated_conversions, '$.medium-square') AS medium_square,\n"
    "    json_extract(generated_conversions, '$.medium-contain') AS medium_contain\n"
    "  FROM media\n"
    "  WHERE model_type = 'product'\n"
    "  GROUP BY model_id\n"
    ") AS pm ON p.id = pm.model_id\n"
    "LEFT JOIN (\n"
    "  SELECT v.product_id, m.id, m.name, m.file_name,\n"
    "    json_extract(m.generated_conversions, '$.medium-square') AS medium_square,\n"
    "    json_extract(m.generated_conversions, '$.medium-contain') AS medium_contain\n"
    "  FROM variants AS v\n"
    "  JOIN media AS m ON v.id = m.model_id AND m.model_type = 'variant'\n"
    "  GROUP BY v.product_id\n"
    ") AS vm ON p.id = vm.product_id\n";

constexpr const char* productsGrouping =
    "GROUP BY p.id, p.title, p.type, b.id, b.name, pm.id, pm.name, pm.file_name,\n"
    "  vm.id, vm.name, vm.file_name\n";

std::vector<ProductModel> mapProductRows(const db::Rows& rows) {
    return db::daos::mapRows(rows, [](const db::RowView& row) {
        ProductModel product = ProductModel::fromGridRow(row);
        product.taxonableType = TaxonableTypeEnum::product;
        return product;
    });
}

}  // namespace

std::string buildProductsByRootTaxonIdSql(const std::string& sortKey, bool localInventoryRequired) {
    std::string sql = productsSelectHead;
    sql +=
        ",\n"
        "  MIN(t.priority) AS item_priority";
    sql += productsFromAndPictures;
    sql +=
        "JOIN taxonable AS t\n"
        "  ON p.id = t.taxonable_id\n"
        "  AND t.taxonable_type = 'product'\n"
        "JOIN taxons AS tx ON t.taxon_id = tx.id\n"
        "JOIN taxons AS parent_tx ON parent_tx.id = ?1\n"
        "WHERE tx._lft BETWEEN parent_tx._lft AND parent_tx._rgt\n"
        "  AND tx.taxonomy_id = parent_tx.taxonomy_id\n"
        "  AND p.deleted_at IS NULL\n"
        "  AND tx.deleted_at IS NULL\n"
        "  AND parent_tx.deleted_at IS NULL\n";
    if (localInventoryRequired) {
        sql +=
            "  AND EXISTS (\n"
            "    SELECT 1\n"
            "    FROM variants v\n"
            "    JOIN inventory_items ii\n"
            "      ON ii.variant_id = v.id\n"
            "      AND ii.location_id = ?2\n"
            "      AND ii.deleted_at IS NULL\n"
            "    WHERE v.product_id = p.id\n"
            "      AND v.deleted_at IS NULL\n"
            "  )\n";
    }
    sql += productsGrouping;
    if (sortKey == "name.asc") {
        sql += "ORDER BY p.title COLLATE NOCASE ASC";
    } else if (sortKey == "name.desc") {
        sql += "ORDER BY p.title COLLATE NOCASE DESC";
    } else if (sortKey == "priority.asc") {
        sql += "ORDER BY item_priority ASC";
    } else if (sortKey == "priority.desc") {
        sql += "ORDER BY item_priority DESC";
    }
    return sql;
}

std::optional<ProductModel> ProductsDao::findProduct(db::Executor& executor, std::int64_t productId) {
    const db::Rows rows = executor.runSelect(
        "SELECT id, title, brand_id, type FROM products WHERE id = ?1 AND deleted_at IS NULL", {productId});
    return db::daos::singleOrNone(db::daos::mapRows(rows, [](const db::RowView& row) {
        ProductModel product;
        product.id = db::daos::requiredInteger(row, "id");
        product.title = db::daos::requiredText(row, "title");
        product.taxonableType = TaxonableTypeEnum::product;
        if (const auto& brand = row["brand_id"]; !db::isNull(brand)) product.brandId = db::readInteger(brand);
        if (const auto& type = row["type"]; !db::isNull(type)) product.type = db::readText(type);
        return product;
    }));
}

std::vector<ProductModel> ProductsDao::getProductsByRootTaxonId(db::Executor& executor, std::int64_t rootTaxonId,
                                                                std::int64_t locationId, const std::string& sortKey,
                                                                bool localInventoryRequired) {
    db::SqlArgs args{rootTaxonId};
    if (localInventoryRequired) args.emplace_back(locationId);
    return mapProductRows(executor.runSelect(buildProductsByRootTaxonIdSql(sortKey, localInventoryRequired), args));
}

std::vector<ProductModel> ProductsDao::getProductsByProductIds(db::Executor& executor,
                                                               const std::vector<std::int64_t>& productIds,
                                                               bool withTrashed) {
    std::vector<ProductModel> out;
    for (std::size_t start = 0; start < productIds.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, productIds.size() - start);
        std::string sql = productsSelectHead;
        sql += productsFromAndPictures;
        sql += "WHERE p.id IN (" + db::daos::placeholders(count) + ")";
        if (!withTrashed) sql += "\n  AND p.deleted_at IS NULL";
        sql += "\n";
        sql += productsGrouping;
        const std::vector<std::int64_t> chunk(productIds.begin() + static_cast<std::ptrdiff_t>(start),
                                              productIds.begin() + static_cast<std::ptrdiff_t>(start + count));
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        auto products = mapProductRows(executor.runSelect(sql, args));
        out.insert(out.end(), std::make_move_iterator(products.begin()), std::make_move_iterator(products.end()));
    }
    return out;
}

}  // namespace brelo::catalogue
