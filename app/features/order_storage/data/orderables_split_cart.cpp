// The split-payment cart as the order's lines and payments see it.
#include "app/database/table.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/split_cart_queries.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/utils/clock.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace brelo::db::daos {

namespace {

// The line `line` (an alias of a line table) has no live payment link.
std::string splitUnpaidTest(const char* line) {
    return std::string("NOT EXISTS (SELECT \"paid\".\"id\" FROM \"transaction_orderables\" AS \"paid\" WHERE "
                       "\"paid\".\"orderable_id\" = ") +
           line + ".\"id\" AND \"paid\".\"deleted_at\" IS NULL)";
}

// The quoted name of a line table.
std::string quoted(std::string_view table) {
    return "\"" + std::string(table) + "\"";
}

}  // namespace

std::vector<order_storage::SplitCartRow> splitCartOf(Executor& executor, std::string_view lineTable,
                                                     const std::string& orderId) {
    const Rows rows = executor.runSelect(
        "SELECT \"c\".\"orderable_id\", \"c\".\"quantity\", \"l\".\"quantity\" FROM \"local_split_cart_items\" AS \"c\""
        " INNER JOIN " + quoted(lineTable) + " AS \"l\" ON \"l\".\"id\" = \"c\".\"orderable_id\" AND \"l\".\"order_id\" ="
        " \"c\".\"order_id\" WHERE \"c\".\"order_id\" = ? AND \"l\".\"deleted_at\" IS NULL AND \"l\".\"quantity\" > 0"
        " AND " + splitUnpaidTest("\"l\"") + " ORDER BY \"c\".\"created_at\" ASC",
        {orderId});
    std::vector<order_storage::SplitCartRow> out;
    out.reserve(rows.size());
    for (const auto& row : rows.values) {
        order_storage::SplitCartRow cartRow;
        cartRow.orderableId = readText(row[0]);
        const double lineQuantity = isNull(row[2]) ? 0.0 : static_cast<double>(readInteger(row[2]));
        cartRow.quantity = std::min(readReal(row[1]), lineQuantity);
        out.push_back(std::move(cartRow));
    }
    return out;
}

std::vector<order_storage::SplitLeftoverRow> splitLeftoverOf(Executor& executor, std::string_view lineTable,
                                                            const std::string& orderId) {
    const Rows rows = executor.runSelect(
        "SELECT \"l\".\"id\", \"l\".\"quantity\" - CAST(COALESCE(\"c\".\"quantity\", 0.0) AS INTEGER) AS \"leftover\""
        " FROM " + quoted(lineTable) + " AS \"l\" LEFT OUTER JOIN \"local_split_cart_items\" AS \"c\" ON \"c\".\"orderable_id\" ="
        " \"l\".\"id\" AND \"c\".\"order_id\" = ?1 WHERE \"l\".\"order_id\" = ?1 AND \"l\".\"deleted_at\" IS NULL AND " +
            splitUnpaidTest("\"l\"") + " AND \"leftover\" > 0 ORDER BY \"l\".\"created_at\" ASC",
        {orderId});
    std::vector<order_storage::SplitLeftoverRow> out;
    out.reserve(rows.size());
    for (const auto& row : rows.values) {
        order_storage::SplitLeftoverRow leftover;
        leftover.orderableId = readText(row[0]);
        leftover.leftoverQuantity = isNull(row[1]) ? 0 : readInteger(row[1]);
        out.push_back(std::move(leftover));
    }
    return out;
}

std::int64_t reconcileSplitCartOf(Executor& executor, const Clock& clock, std::string_view lineTable,
                                  const std::string& orderId) {
    const std::int64_t now = clock.nowMicros();
    return transaction(executor, [&](Executor& tx) {
        const std::int64_t deleted = tx.runDelete(
            "DELETE FROM \"local_split_cart_items\" WHERE \"order_id\" = ?1 AND EXISTS (SELECT 1 FROM " + quoted(lineTable) +
            " AS \"l\" WHERE \"l\".\"id\" = \"local_split_cart_items\".\"orderable_id\" AND (\"l\".\"order_id\" <>"
            " \"local_split_cart_items\".\"order_id\" OR \"l\".\"deleted_at\" IS NOT NULL OR \"l\".\"quantity\" <= 0"
            " OR NOT " + splitUnpaidTest("\"l\"") + "))",
            {orderId});
        const std::string liveLineQuantity =
            "(SELECT \"l\".\"quantity\" FROM " + quoted(lineTable) + " AS \"l\" WHERE \"l\".\"id\" ="
            " \"local_split_cart_items\".\"orderable_id\" AND \"l\".\"order_id\" = \"local_split_cart_items\".\"order_id\""
            " AND \"l\".\"deleted_at\" IS NULL AND \"l\".\"quantity\" > 0)";
        const std::int64_t lowered =
            tx.runUpdate("UPDATE \"local_split_cart_items\" SET \"quantity\" = " + liveLineQuantity +
                             ", \"updated_at\" = ?1 WHERE \"order_id\" = ?2 AND \"quantity\" > " + liveLineQuantity,
                         {now, orderId});
        std::vector<TableUpdate> changes;
        if (deleted > 0) changes.push_back({"local_split_cart_items", UpdateKind::Delete});
        if (lowered > 0) changes.push_back({"local_split_cart_items", UpdateKind::Update});
        if (!changes.empty()) tx.notifyUpdates(changes);
        return deleted + lowered;
    });
}

std::vector<order_storage::SplitCartRow> OrderablesDao::getSplitCart(Executor& executor, const std::string& orderId) {
    return splitCartOf(executor, "orderables", orderId);
}

std::vector<order_storage::SplitLeftoverRow> OrderablesDao::getSplitLeftover(Executor& executor,
                                                                             const std::string& orderId) {
    return splitLeftoverOf(executor, "orderables", orderId);
}

std::int64_t OrderablesDao::reconcileSplitCart(Executor& executor, const Clock& clock, const std::string& orderId) {
    return reconcileSplitCartOf(executor, clock, "orderables", orderId);
}

}  // namespace brelo::db::daos
