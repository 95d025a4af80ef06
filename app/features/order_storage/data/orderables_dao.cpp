#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/line_companion_columns.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/generated/tables_orders.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace brelo::db::daos {

namespace {

using OrderableInt = std::optional<std::int64_t>;

std::int64_t updateOrderableRow(Executor& executor, const OrderablesCompanion& change, const std::string& id) {
    return update(executor, change, "\"id\" = ?", {id});
}

// An update of a line stamped with `now`.
OrderablesCompanion stampedOrderableChange(std::int64_t now) {
    OrderablesCompanion change;
    change.updatedAt = OrderableInt(now);
    return change;
}

// Writes `change` into the listed lines (and, when `extraCondition` is given, only those that
// also meet it), in chunks under SQLite's bound-value limit; answers the rows changed.
std::int64_t updateOrderablesByIds(Executor& executor, const OrderablesCompanion& change,
                                   const std::vector<std::string>& ids, const char* extraCondition = nullptr) {
    std::int64_t changed = 0;
    for (std::size_t start = 0; start < ids.size(); start += maxIdsPerStatement) {
        const auto first = ids.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), start + maxIdsPerStatement));
        std::vector<std::string> chunk(first, last);
        if (extraCondition) {
            // Only the lines that the condition keeps are named, so the outbox records exactly
            // the lines that change.
            SqlArgs args;
            bindAll(args, chunk);
            const Rows rows =
                executor.runSelect("SELECT \"id\" FROM \"orderables\" WHERE \"id\" IN (" + placeholders(chunk.size()) +
                                       ") AND " + extraCondition,
                                   args);
            chunk.clear();
            for (const auto& id : optionalTexts(rows)) {
                if (id) chunk.push_back(*id);
            }
            if (chunk.empty()) continue;
        }
        SqlArgs args;
        bindAll(args, chunk);
        std::string where = "\"id\" IN (" + placeholders(chunk.size()) + ")";
        if (extraCondition) where += std::string(" AND ") + extraCondition;
        changed += update(executor, change, where, args);
    }
    return changed;
}

void setOrderablePrices(OrderablesCompanion& change, const OrderableUnitPrices& prices) {
    change.quantity = OrderableInt(prices.quantity);
    change.totalAmount = OrderableInt(prices.totalAmount);
    change.vatAmount = OrderableInt(prices.vatAmount);
    change.unitPrice = OrderableInt(prices.unitPrice);
    change.originalUnitPrice = OrderableInt(prices.originalUnitPrice.value_or(prices.unitPrice));
    change.discountedUnitPrice = OrderableInt(prices.discountedUnitPrice);
    change.undiscountedTotal = OrderableInt(prices.undiscountedTotal);
    change.discountTotal = OrderableInt(prices.undiscountedTotal - prices.totalAmount);
    change.notes = prices.notes;
    change.isRefund = std::int64_t{prices.isRefund.value_or(false) ? 1 : 0};
}

std::vector<Orderable> selectOrderables(Executor& executor, const std::string& where, const SqlArgs& args,
                                        const std::string& orderBy = {}) {
    return select<OrderablesTable>(executor, where, args, orderBy);
}

}  // namespace

std::int64_t OrderablesDao::updateOrderableWithUnitPrices(Executor& executor, const Clock& clock,
                                                          const OrderableUnitPrices& prices) {
    auto change = stampedOrderableChange(clock.nowMicros());
    setOrderablePrices(change, prices);
    return updateOrderableRow(executor, change, prices.id);
}

std::int64_t OrderablesDao::updateOrderableWithDiscount(Executor& executor, const Clock& clock,
                                                        const OrderableUnitPrices& prices,
                                                        std::int64_t originalUnitPrice,
                                                        const OrderableDiscount& discount) {
    auto change = stampedOrderableChange(clock.nowMicros());
    setOrderablePrices(change, prices);
    change.originalUnitPrice = OrderableInt(originalUnitPrice);
    change.discountAmount = discount.discountAmount;
    change.discountPrecision = OrderableInt(discount.discountPrecision);
    change.discountType = discount.discountType;
    return updateOrderableRow(executor, change, prices.id);
}

std::int64_t OrderablesDao::setOrderablePriceList(Executor& executor, const Clock& clock, const std::string& id,
                                                  const std::optional<std::string>& priceListId) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.priceListId = priceListId;
    return updateOrderableRow(executor, change, id);
}

std::int64_t OrderablesDao::setOrderableVatAmount(Executor& executor, const Clock& clock, const std::string& id,
                                                  std::int64_t vatAmount) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.vatAmount = OrderableInt(vatAmount);
    return updateOrderableRow(executor, change, id);
}

std::int64_t OrderablesDao::updateOrderableToRefund(Executor& executor, const Clock& clock, const std::string& id,
                                                    std::int64_t quantity, std::int64_t totalAmount,
                                                    std::int64_t unitPrice, std::int64_t vatAmount) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.quantity = OrderableInt(quantity);
    change.totalAmount = OrderableInt(totalAmount);
    change.undiscountedTotal = OrderableInt(totalAmount);
    change.discountedUnitPrice = OrderableInt(unitPrice);
    change.vatAmount = OrderableInt(vatAmount);
    change.discountId = OrderableInt();
    change.discountType = std::optional<DiscountTypeEnum>();
    change.discountAmount = OrderableInt();
    change.discountTotal = OrderableInt(0);
    change.isRefund = std::int64_t{1};
    return updateOrderableRow(executor, change, id);
}

std::int64_t OrderablesDao::updateOrderablesAsProcessed(Executor& executor, const Clock& clock,
                                                        const std::vector<std::string>& ids) {
    const std::int64_t now = clock.nowMicros();
    auto change = stampedOrderableChange(now);
    change.isProcessed = std::int64_t{1};
    change.processedAt = OrderableInt(now);
    return updateOrderablesByIds(executor, change, ids, "\"processed_at\" IS NULL");
}

std::int64_t OrderablesDao::updateOrderablesFiredAt(Executor& executor, const Clock& clock,
                                                    const std::vector<std::string>& ids) {
    const std::int64_t now = clock.nowMicros();
    auto change = stampedOrderableChange(now);
    change.firedAt = OrderableInt(now);
    return updateOrderablesByIds(executor, change, ids);
}

std::int64_t OrderablesDao::updateOrderablesCourseByIds(Executor& executor, const Clock& clock, std::int64_t course,
                                                        const std::vector<std::string>& ids) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.course = OrderableInt(course);
    return updateOrderablesByIds(executor, change, ids);
}

std::int64_t OrderablesDao::updateOrderableNote(Executor& executor, const Clock& clock, const std::string& id,
                                                const std::optional<std::string>& note) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.notes = note;
    return updateOrderableRow(executor, change, id);
}

std::int64_t OrderablesDao::updateOrderablesOrderId(Executor& executor, const Clock& clock,
                                                    const std::string& targetOrderId,
                                                    const std::string& sourceOrderId) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.orderId = targetOrderId;
    return update(executor, change, "\"order_id\" = ?", {sourceOrderId});
}

std::int64_t OrderablesDao::updateOrderablesOrderIdByIds(Executor& executor, const Clock& clock,
                                                         const std::vector<std::string>& ids,
                                                         const std::string& targetOrderId) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.orderId = targetOrderId;
    return updateOrderablesByIds(executor, change, ids);
}

std::int64_t OrderablesDao::bxgySetParent(Executor& executor, const Clock& clock, const std::string& id,
                                          const std::optional<std::string>& parentOrderableId) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.parentOrderableId =
        parentOrderableId && !parentOrderableId->empty() ? parentOrderableId : std::optional<std::string>();
    return updateOrderableRow(executor, change, id);
}

std::int64_t OrderablesDao::writeLineDiscountSummary(Executor& executor, const Clock& clock,
                                                     const LineDiscountSummary& summary) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.discountType = summary.discountType;
    change.discountAmount = summary.discountAmount;
    change.discountTotal = OrderableInt(summary.discountTotal);
    change.discountedUnitPrice = OrderableInt(summary.discountedUnitPrice);
    change.undiscountedTotal = OrderableInt(summary.undiscountedTotal);
    change.totalAmount = OrderableInt(summary.totalAmount);
    change.vatAmount = OrderableInt(summary.vatAmount);
    return updateOrderableRow(executor, change, summary.id);
}

std::int64_t OrderablesDao::remove(Executor& executor, const Clock& clock, const std::string& id) {
    const std::int64_t now = clock.nowMicros();
    auto change = stampedOrderableChange(now);
    change.deletedAt = OrderableInt(now);
    change.isProcessed = std::int64_t{0};
    change.processedAt = OrderableInt();
    return updateOrderableRow(executor, change, id);
}

OrderablesCompanion OrderablesDao::toCompanion(const Clock& clock, const order_storage::OrderableModel& line) {
    if (!line.orderId) throw std::invalid_argument("Orderable orderId must not be null");
    std::string id = line.id ? *line.id : ulidToUuid(newUlid());
    auto c = OrderablesCompanion::insert(std::move(id), *line.orderId);
    fillLineColumns(c, clock, line);
    return c;
}

std::int64_t OrderablesDao::create(Executor& executor, const Clock& clock, const order_storage::OrderableModel& line) {
    return insert(executor, toCompanion(clock, line));
}

void OrderablesDao::upsertMultiple(Executor& executor, const Clock& clock,
                                   const std::vector<order_storage::OrderableModel>& lines) {
    std::vector<OrderablesCompanion> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) rows.push_back(toCompanion(clock, line));
    if (rows.empty()) return;
    transaction(executor, [&rows](Executor& tx) {
        for (const auto& row : rows) insert(tx, row, InsertMode::InsertOrReplace);
    });
}

std::int64_t OrderablesDao::patch(Executor& executor, const Clock& clock, const std::string& id,
                                  const OrderablePatch& values) {
    auto change = stampedOrderableChange(clock.nowMicros());
    change.quantity = OrderableInt(values.quantity);
    change.totalAmount = OrderableInt(values.totalAmount);
    change.vatAmount = OrderableInt(values.vatAmount);
    change.undiscountedTotal = OrderableInt(values.undiscountedTotal);
    change.discountTotal = OrderableInt(values.undiscountedTotal - values.totalAmount);
    change.notes = values.notes;
    change.isRefund = std::int64_t{values.isRefund.value_or(false) ? 1 : 0};
    if (values.quantityUnit) {
        change.quantityUnitId = values.quantityUnit->quantityUnitId;
        change.quantityBaseUnitId = values.quantityUnit->quantityBaseUnitId;
        change.quantityUnitFactor = values.quantityUnit->quantityUnitFactor;
        change.quantityPrecision = values.quantityUnit->quantityPrecision;
        change.unitId = values.quantityUnit->unitId;
    }
    return updateOrderableRow(executor, change, id);
}

std::optional<Orderable> OrderablesDao::getById(Executor& executor, const std::string& id) {
    return singleOrNone(selectOrderables(executor, "\"id\" = ?1 AND \"deleted_at\" IS NULL LIMIT 1", {id}));
}

std::vector<Orderable> OrderablesDao::getByOrderIds(Executor& executor, const std::vector<std::string>& orderIds) {
    std::vector<Orderable> out;
    forEachIdChunk(orderIds, [&](const std::vector<std::string>& chunk) {
        SqlArgs args;
        bindAll(args, chunk);
        auto found = selectOrderables(executor, "\"order_id\" IN (" + placeholders(chunk.size()) + ")", args);
        out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    });
    return out;
}

std::vector<Orderable> OrderablesDao::getAddonOrderablesByParentOrderableId(Executor& executor,
                                                                            const std::string& parentOrderableId) {
    return selectOrderables(executor,
                            "\"orderable_type\" = 'addon_group_item' AND \"parent_orderable_id\" = ?1"
                            " AND \"deleted_at\" IS NULL",
                            {parentOrderableId});
}

std::vector<OrderableRefund> OrderablesDao::getRefundsOfSourceLines(Executor& executor,
                                                                    const std::vector<std::string>& sourceIds) {
    const std::set<std::string> listed(sourceIds.begin(), sourceIds.end());
    std::vector<OrderableRefund> out;
    std::set<std::string> seen;  // a line found through two chunks is one record
    forEachIdChunk(
        sourceIds,
        [&](const std::vector<std::string>& chunk) {
            SqlArgs args;
            bindAll(args, chunk);
            bindAll(args, chunk);
            const std::string in = placeholders(chunk.size());
            const Rows rows = executor.runSelect(
                "SELECT o.id, o.notes, o.quantity, o.refunded_orderable_id FROM orderables o"
                " LEFT OUTER JOIN orders r ON r.id = o.order_id"
                " WHERE o.is_refund = 1 AND o.deleted_at IS NULL"
                " AND (o.refunded_orderable_id IN (" + in + ") OR o.notes IN (" + in + "))"
                " AND r.deleted_at IS NULL",
                args);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const RowView row(rows, i);
                OrderableRefund refund;
                refund.id = readText(row.at(0));
                if (!seen.insert(refund.id).second) continue;
                if (!isNull(row.at(1))) refund.notes = readText(row.at(1));
                refund.quantity = isNull(row.at(2)) ? 0 : readInteger(row.at(2));
                const bool byLink = !isNull(row.at(3)) && listed.count(readText(row.at(3))) > 0;
                refund.sourceId = byLink ? readText(row.at(3)) : refund.notes.value_or("");
                out.push_back(std::move(refund));
            }
        },
        maxIdsPerStatement / 2);
    return out;
}

std::vector<Orderable> OrderablesDao::getByOrderId(Executor& executor, const std::string& orderId, bool withTrashed) {
    return selectOrderables(executor,
                            withTrashed ? "\"order_id\" = ?1" : "\"order_id\" = ?1 AND \"deleted_at\" IS NULL",
                            {orderId}, "\"created_at\" ASC");
}

std::vector<Orderable> OrderablesDao::getByParentOrderableId(Executor& executor, const std::string& parentOrderableId) {
    return selectOrderables(executor, "\"parent_orderable_id\" = ?1 AND \"deleted_at\" IS NULL",
                            {parentOrderableId});
}

std::vector<Orderable> OrderablesDao::getWithChildren(Executor& executor, const std::string& id, bool withRefund) {
    // UNION (not UNION ALL) keeps each id once, so a cycle of parent links ends.
    std::string sql =
        "WITH RECURSIVE tree(id) AS ("
        "SELECT id FROM orderables WHERE id = ?1"
        " UNION SELECT c.id FROM orderables c JOIN tree t ON c.parent_orderable_id = t.id)"
        " SELECT o.* FROM orderables o WHERE o.id IN (SELECT id FROM tree)";
    sql += " AND o.deleted_at IS NULL";
    if (!withRefund) sql += " AND o.is_refund = 0";
    sql += " ORDER BY o.created_at ASC";
    const Rows rows = executor.runSelect(sql, {id});
    return mapRows(rows, [](const RowView& row) { return OrderablesTable::map(row); });
}

std::optional<Orderable> OrderablesDao::getLastRefundOrderedItem(Executor& executor, const std::string& orderId) {
    return singleOrNone(selectOrderables(executor,
                                         "\"order_id\" = ?1 AND \"orderable_type\" = 'fee' AND \"is_refund\" = 1"
                                         " AND \"deleted_at\" IS NULL ORDER BY \"created_at\" DESC LIMIT 1",
                                         {orderId}));
}

std::vector<order_storage::LoyaltyDiscountDataResult> OrderablesDao::getLoyaltyDiscountData(Executor& executor,
                                                                                            const std::string& orderId) {
    const Rows rows = executor.runSelect(
        "SELECT d.id, d.apply_on_blocks, d.generate_loyalty, d.maximum_amount FROM orderables o"
        " INNER JOIN discounts d ON d.id = CAST(o.orderable_id AS INTEGER)"
        " WHERE o.order_id = ?1 AND o.orderable_type = 'discount' AND o.deleted_at IS NULL"
        " AND o.is_refund = 0 AND d.active = 1 ORDER BY o.created_at ASC",
        {orderId});
    const auto optionalInt = [](const SqlValue& value) { return isNull(value) ? OrderableInt() : readInteger(value); };
    return mapRows(rows, [&optionalInt](const RowView& row) {
        order_storage::LoyaltyDiscountDataResult out;
        out.discountId = optionalInt(row.at(0));
        out.applyOnBlocks = optionalInt(row.at(1));
        out.generateLoyalty = optionalInt(row.at(2));
        out.maximumAmount = optionalInt(row.at(3));
        return out;
    });
}

}  // namespace brelo::db::daos
