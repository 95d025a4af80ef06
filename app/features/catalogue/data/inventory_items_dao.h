#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/features/catalogue/domain/search_models.h"

#include <cstdint>
#include <map>
#include <vector>

namespace brelo::catalogue {

// The stock rows of the variants (`inventory_items`, one per variant and location as of the
// last synchronisation) and the stock questions the till asks of them. Synchronous functions
// run inside a job on the executor they are given (`co_await db.read(&InventoryItemsDao::
// isOutOfStockAt, variantId, locationId)`). An empty id list answers an empty result without a
// statement; long lists are read in chunks of `maxIdsPerStatement`.
class InventoryItemsDao {
public:
    InventoryItemsDao() = delete;

    // The live stock rows of the variants, in the database's order; the variants' tracking
    // flag and deletion are not consulted.
    static std::vector<db::InventoryItem> getByVariantIds(db::Executor& executor,
                                                          const std::vector<std::int64_t>& variantIds);
    // Variant id to its stock row at the location. A live row wins over a deleted one of the
    // same variant, whatever their order; among rows of the same kind the one read last wins. A
    // variant with only deleted rows there still gets its (deleted) row.
    static std::map<std::int64_t, db::InventoryItem> getByVariantIdsAndLocation(
        db::Executor& executor, const std::vector<std::int64_t>& variantIds, std::int64_t locationId);
    // Per product and location, the summed live stock of the product's live stock-tracking
    // variants, plus one record without a location for those with no live stock row; in the
    // database's order.
    static std::vector<TrackedStockRow> getTrackedStockByProductIds(db::Executor& executor,
                                                                    const std::vector<std::int64_t>& productIds);
    // Whether a live stock-tracking variant has less than 1 available at the location (no live
    // row there counts as 0). An unknown, deleted or untracked variant is never out of stock.
    static bool isOutOfStockAt(db::Executor& executor, std::int64_t variantId, std::int64_t locationId);
};

}  // namespace brelo::catalogue
