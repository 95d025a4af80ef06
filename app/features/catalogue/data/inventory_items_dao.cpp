#include "app/features/catalogue/data/inventory_items_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"

#include <algorithm>
#include <string>

namespace brelo::catalogue {

namespace {

// Runs `run(args, count)` for each chunk of at most `maxIdsPerStatement` ids, the ids bound
// first and `extra` after them.
template <typename F>
void forEachStockIdChunk(const std::vector<std::int64_t>& ids, const db::SqlArgs& extra, F&& run) {
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args(chunk.begin(), chunk.end());
        args.insert(args.end(), extra.begin(), extra.end());
        run(args, chunk.size());
    });
}

db::InventoryItem inventoryItemOf(const db::RowView& row) { return db::InventoryItemsTable::map(row); }

}  // namespace

std::vector<db::InventoryItem> InventoryItemsDao::getByVariantIds(db::Executor& executor,
                                                                  const std::vector<std::int64_t>& variantIds) {
    std::vector<db::InventoryItem> out;
    forEachStockIdChunk(variantIds, {}, [&](const db::SqlArgs& args, std::size_t count) {
        const db::Rows rows = executor.runSelect("SELECT * FROM \"inventory_items\" WHERE \"variant_id\" IN (" +
                                                     db::placeholderList(count) + ") AND \"deleted_at\" IS NULL",
                                                 args);
        for (auto& item : db::daos::mapRows(rows, inventoryItemOf)) out.push_back(std::move(item));
    });
    return out;
}

std::map<std::int64_t, db::InventoryItem> InventoryItemsDao::getByVariantIdsAndLocation(
    db::Executor& executor, const std::vector<std::int64_t>& variantIds, std::int64_t locationId) {
    std::map<std::int64_t, db::InventoryItem> out;
    forEachStockIdChunk(variantIds, {locationId}, [&](const db::SqlArgs& args, std::size_t count) {
        const db::Rows rows = executor.runSelect("SELECT * FROM \"inventory_items\" WHERE \"variant_id\" IN (" +
                                                     db::placeholderList(count) + ") AND \"location_id\" = ?",
                                                 args);
        for (auto& item : db::daos::mapRows(rows, inventoryItemOf)) {
            auto [kept, added] = out.try_emplace(item.variantId, item);
            // A deleted row never hides a live one of the same variant.
            if (!added && (!item.deletedAt || kept->second.deletedAt)) kept->second = std::move(item);
        }
    });
    return out;
}

std::vector<TrackedStockRow> InventoryItemsDao::getTrackedStockByProductIds(
    db::Executor& executor, const std::vector<std::int64_t>& productIds) {
    std::vector<TrackedStockRow> out;
    forEachStockIdChunk(productIds, {}, [&](const db::SqlArgs& args, std::size_t count) {
        const std::string sql =
            "SELECT v.product_id AS product_id,\n"
            "  MIN(v.id) AS unit_variant_id,\n"
            "  ii.location_id AS location_id,\n"
            "  l.name AS location_name,\n"
            "  COALESCE(SUM(ii.available_quantity), 0) AS available\n"
            "FROM variants AS v\n"
            "LEFT JOIN inventory_items AS ii\n"
            "  ON ii.variant_id = v.id AND ii.deleted_at IS NULL\n"
            "LEFT JOIN locations AS l ON l.id = ii.location_id\n"
            "WHERE v.product_id IN (" +
            db::placeholderList(count) +
            ")\n"
            "  AND v.deleted_at IS NULL\n"
            "  AND v.is_tracking_inventory = 1\n"
            "GROUP BY v.product_id, ii.location_id\n";
        for (auto& row : db::daos::mapRows(executor.runSelect(sql, args), TrackedStockRow::fromRow)) {
            out.push_back(std::move(row));
        }
    });
    return out;
}

bool InventoryItemsDao::isOutOfStockAt(db::Executor& executor, std::int64_t variantId, std::int64_t locationId) {
    static const std::string sql =
        "SELECT v.is_tracking_inventory AS tracked,\n"
        "  COALESCE(SUM(ii.available_quantity), 0) AS available\n"
        "FROM variants AS v\n"
        "LEFT JOIN inventory_items AS ii\n"
        "  ON ii.variant_id = v.id\n"
        "  AND ii.location_id = ?2\n"
        "  AND ii.deleted_at IS NULL\n"
        "WHERE v.id = ?1 AND v.deleted_at IS NULL\n"
        "GROUP BY v.id\n";
    const db::Rows rows = executor.runSelect(sql, {variantId, locationId});
    struct Stock {
        bool tracked;
        std::int64_t available;
    };
    const auto stock = db::daos::singleOrNone(db::daos::mapRows(rows, [](const db::RowView& row) {
        const auto& tracked = row["tracked"];
        return Stock{!db::isNull(tracked) && db::readBoolean(tracked), db::readInteger(row["available"])};
    }));
    if (!stock || !stock->tracked) return false;
    return stock->available < 1;
}

}  // namespace brelo::catalogue
