#pragma once

#include "app/database/executor.h"
#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::catalogue {

// The SQL text of the register grid: the live products under the root taxon ?1 (linked to it
// or to a taxon inside its nested-set range of the same taxonomy), one row per product with
// its brand, one product picture, one variant picture and its smallest link priority as
// `item_priority`. With `localInventoryRequired` a product also needs a live variant with a
// live stock row at the location ?2. `sortKey` is "name.asc", "name.desc", "priority.asc" or
// "priority.desc"; any other text leaves the rows unordered.
std::string buildProductsByRootTaxonIdSql(const std::string& sortKey, bool localInventoryRequired);

// The products of the catalogue as the register shows them. Synchronous functions run inside
// a job on the executor it was given; the GUI thread sends them with the database's one-line
// form (`co_await db.read(&ProductsDao::findProduct, id)`). None of the reads is watched.
class ProductsDao {
public:
    ProductsDao() = delete;

    // The live product with its id, title, type and brand id (no brand name, no pictures).
    static std::optional<ProductModel> findProduct(db::Executor& executor, std::int64_t productId);
    // The grid of one category tree, ordered by `sortKey` (see buildProductsByRootTaxonIdSql).
    static std::vector<ProductModel> getProductsByRootTaxonId(db::Executor& executor, std::int64_t rootTaxonId,
                                                              std::int64_t locationId, const std::string& sortKey,
                                                              bool localInventoryRequired);
    // The products with these ids in the database's order; deleted ones only `withTrashed`.
    // An empty list runs no statement.
    static std::vector<ProductModel> getProductsByProductIds(db::Executor& executor,
                                                             const std::vector<std::int64_t>& productIds,
                                                             bool withTrashed = false);
};

}  // namespace brelo::catalogue
