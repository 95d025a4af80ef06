#include "app/features/order_storage/data/local_slave_orderables_dao.h"
#include "app/features/order_storage/data/line_companion_columns.h"
#include "app/features/order_storage/data/split_cart_queries.h"

#include "app/database/daos/dao_support.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brelo::db::daos {

namespace {

using ReplicaLineInt = std::optional<std::int64_t>;

std::int64_t updateReplicaLine(Executor& executor, const LocalSlaveOrderablesCompanion& change,
                               const std::string& id) {
    return update(executor, change, "\"id\" = ?", {id});
}

LocalSlaveOrderablesCompanion stampedReplicaLineChange(std::int64_t now) {
    LocalSlaveOrderablesCompanion change;
    change.updatedAt = ReplicaLineInt(now);
    return change;
}

// Writes `change` into the listed lines (meeting `extraCondition` too when given), chunk by
// chunk; answers the rows changed.
std::int64_t updateReplicaLinesByIds(Executor& executor, const LocalSlaveOrderablesCompanion& change,
                                     const std::vector<std::string>& ids, const char* extraCondition = nullptr) {
    std::int64_t changed = 0;
    forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
        SqlArgs args;
        bindAll(args, chunk);
        std::string where = "\"id\" IN (" + placeholders(chunk.size()) + ")";
        if (extraCondition) where += std::string(" AND ") + extraCondition;
        changed += update(executor, change, where, args);
    });
    return changed;
}

void setReplicaLinePrices(LocalSlaveOrderablesCompanion& change, const OrderableUnitPrices& prices) {
    change.quantity = ReplicaLineInt(prices.quantity);
    change.totalAmount = ReplicaLineInt(prices.totalAmount);
    change.vatAmount = ReplicaLineInt(prices.vatAmount);
    change.unitPrice = ReplicaLineInt(prices.unitPrice);
    change.originalUnitPrice = prices.originalUnitPrice;
    change.discountedUnitPrice = ReplicaLineInt(prices.discountedUnitPrice);
    change.undiscountedTotal = ReplicaLineInt(prices.undiscountedTotal);
    change.discountTotal = ReplicaLineInt(prices.undiscountedTotal - prices.totalAmount);
    change.notes = prices.notes;
    change.isRefund = std::int64_t{prices.isRefund.value_or(false) ? 1 : 0};
}

std::vector<LocalSlaveOrderable> selectReplicaLines(Executor& executor, const std::string& where,
                                                    const SqlArgs& args, const std::string& orderBy = {}) {
    return select<LocalSlaveOrderablesTable>(executor, where, args, orderBy);
}

}  // namespace

LocalSlaveOrderablesCompanion LocalSlaveOrderablesDao::toCompanion(const Clock& clock,
                                                                   const order_storage::OrderableModel& line) {
    if (!line.orderId) throw std::invalid_argument("Orderable orderId must not be null");
    std::string id = line.id ? *line.id : ulidToUuid(newUlid());
    auto c = LocalSlaveOrderablesCompanion::insert(std::move(id), *line.orderId);
    c.shipmentId = line.shipmentId;
    c.subscriptionPlanId = line.subscriptionPlanId;
    c.groupableId = line.groupableId;
    fillLineColumns(c, clock, line);
    return c;
}

std::int64_t LocalSlaveOrderablesDao::create(Executor& executor, const Clock& clock,
                                             const order_storage::OrderableModel& line) {
    return insert(executor, toCompanion(clock, line));
}

void LocalSlaveOrderablesDao::upsertMultiple(Executor& executor, const Clock& clock,
                                             const std::vector<order_storage::OrderableModel>& lines) {
    std::vector<LocalSlaveOrderablesCompanion> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) rows.push_back(toCompanion(clock, line));
    if (rows.empty()) return;
    transaction(executor, [&rows](Executor& tx) {
        for (const auto& row : rows) insert(tx, row, InsertMode::InsertOrReplace);
    });
}

std::int64_t LocalSlaveOrderablesDao::deleteAll(Executor& executor) {
    return db::remove<LocalSlaveOrderablesTable>(executor, std::string());
}

std::optional<LocalSlaveOrderable> LocalSlaveOrderablesDao::getById(Executor& executor, const std::string& id) {
    return singleOrNone(selectReplicaLines(executor, "\"id\" = ?1 AND \"deleted_at\" IS NULL LIMIT 1", {id}));
}

std::vector<LocalSlaveOrderable> LocalSlaveOrderablesDao::getByOrderId(Executor& executor, const std::string& orderId,
                                                                       bool withTrashed) {
    return selectReplicaLines(executor,
                              withTrashed ? "\"order_id\" = ?1" : "\"order_id\" = ?1 AND \"deleted_at\" IS NULL",
                              {orderId}, "\"created_at\" ASC");
}

std::vector<LocalSlaveOrderable> LocalSlaveOrderablesDao::getByParentOrderableId(
    Executor& executor, const std::string& parentOrderableId) {
    return selectReplicaLines(executor, "\"parent_orderable_id\" = ?1 AND \"deleted_at\" IS NULL",
                              {parentOrderableId});
}

std::vector<LocalSlaveOrderable> LocalSlaveOrderablesDao::getAddonOrderablesByParentOrderableId(
    Executor& executor, const std::string& parentOrderableId) {
    return selectReplicaLines(executor,
                              "\"orderable_type\" = 'addon_group_item' AND \"parent_orderable_id\" = ?1"
                              " AND \"deleted_at\" IS NULL",
                              {parentOrderableId});
}

std::vector<LocalSlaveOrderable> LocalSlaveOrderablesDao::getWithChildren(Executor& executor, const std::string& id,
                                                                          bool withRefund) {
    std::string sql =
        "WITH RECURSIVE tree(id) AS ("
        "SELECT id FROM local_slave_orderables WHERE id = ?1"
        " UNION SELECT c.id FROM local_slave_orderables c JOIN tree t ON c.parent_orderable_id = t.id)"
        " SELECT o.* FROM local_slave_orderables o WHERE o.id IN (SELECT id FROM tree)";
    sql += " AND o.deleted_at IS NULL";
    if (!withRefund) sql += " AND o.is_refund = 0";
    sql += " ORDER BY o.created_at ASC";
    return mapRows(executor.runSelect(sql, {id}), [](const RowView& row) { return LocalSlaveOrderablesTable::map(row); });
}

std::optional<LocalSlaveOrderable> LocalSlaveOrderablesDao::getLastRefundOrderedItem(Executor& executor,
                                                                                     const std::string& orderId) {
    return singleOrNone(selectReplicaLines(executor,
                                           "\"order_id\" = ?1 AND \"orderable_type\" = 'fee' AND \"is_refund\" = 1"
                                           " AND \"deleted_at\" IS NULL ORDER BY \"created_at\" DESC LIMIT 1",
                                           {orderId}));
}

std::vector<order_storage::LoyaltyDiscountDataResult> LocalSlaveOrderablesDao::getLoyaltyDiscountData(
    Executor& executor, const std::string& orderId) {
    const Rows rows = executor.runSelect(
        "SELECT d.id, d.apply_on_blocks, d.generate_loyalty, d.maximum_amount FROM local_slave_orderables o"
        " INNER JOIN discounts d ON d.id = CAST(o.orderable_id AS INTEGER)"
        " WHERE o.order_id = ?1 AND o.orderable_type = 'discount' AND o.deleted_at IS NULL"
        " AND o.is_refund = 0 AND d.active = 1 ORDER BY o.created_at ASC",
        {orderId});
    const auto optionalInt = [](const SqlValue& value) { return isNull(value) ? ReplicaLineInt() : readInteger(value); };
    return mapRows(rows, [&optionalInt](const RowView& row) {
        order_storage::LoyaltyDiscountDataResult out;
        out.discountId = optionalInt(row.at(0));
        out.applyOnBlocks = optionalInt(row.at(1));
        out.generateLoyalty = optionalInt(row.at(2));
        out.maximumAmount = optionalInt(row.at(3));
        return out;
    });
}

std::vector<order_storage::SplitCartRow> LocalSlaveOrderablesDao::getSplitCart(Executor& executor,
                                                                               const std::string& orderId) {
    return splitCartOf(executor, "local_slave_orderables", orderId);
}

std::vector<order_storage::SplitLeftoverRow> LocalSlaveOrderablesDao::getSplitLeftover(Executor& executor,
                                                                                       const std::string& orderId) {
    return splitLeftoverOf(executor, "local_slave_orderables", orderId);
}

std::int64_t LocalSlaveOrderablesDao::reconcileSplitCart(Executor& executor, const Clock& clock,
                                                         const std::string& orderId) {
    return reconcileSplitCartOf(executor, clock, "local_slave_orderables", orderId);
}

std::int64_t LocalSlaveOrderablesDao::patch(Executor& executor, const Clock& clock, const std::string& id,
                                            const OrderablePatch& values) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.quantity = ReplicaLineInt(values.quantity);
    change.totalAmount = ReplicaLineInt(values.totalAmount);
    change.vatAmount = ReplicaLineInt(values.vatAmount);
    change.undiscountedTotal = ReplicaLineInt(values.undiscountedTotal);
    change.discountTotal = ReplicaLineInt(values.undiscountedTotal - values.totalAmount);
    change.notes = values.notes;
    change.isRefund = std::int64_t{values.isRefund.value_or(false) ? 1 : 0};
    if (values.quantityUnit) {
        change.quantityUnitId = values.quantityUnit->quantityUnitId;
        change.quantityBaseUnitId = values.quantityUnit->quantityBaseUnitId;
        change.quantityUnitFactor = values.quantityUnit->quantityUnitFactor;
        change.quantityPrecision = values.quantityUnit->quantityPrecision;
        change.unitId = values.quantityUnit->unitId;
    }
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderableWithUnitPrices(Executor& executor, const Clock& clock,
                                                                    const OrderableUnitPrices& prices) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    setReplicaLinePrices(change, prices);
    return updateReplicaLine(executor, change, prices.id);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderableWithDiscount(Executor& executor, const Clock& clock,
                                                                  const OrderableUnitPrices& prices,
                                                                  std::int64_t originalUnitPrice,
                                                                  const OrderableDiscount& discount) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    setReplicaLinePrices(change, prices);
    change.originalUnitPrice = ReplicaLineInt(originalUnitPrice);
    change.discountAmount = discount.discountAmount;
    change.discountPrecision = ReplicaLineInt(discount.discountPrecision);
    change.discountType = discount.discountType;
    return updateReplicaLine(executor, change, prices.id);
}

std::int64_t LocalSlaveOrderablesDao::setOrderablePriceList(Executor& executor, const Clock& clock,
                                                            const std::string& id,
                                                            const std::optional<std::string>& priceListId) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.priceListId = priceListId;
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::setOrderableVatAmount(Executor& executor, const Clock& clock,
                                                            const std::string& id, std::int64_t vatAmount) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.vatAmount = ReplicaLineInt(vatAmount);
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderableToRefund(Executor& executor, const Clock& clock,
                                                              const std::string& id, std::int64_t quantity,
                                                              std::int64_t totalAmount, std::int64_t unitPrice,
                                                              std::int64_t vatAmount) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.quantity = ReplicaLineInt(quantity);
    change.totalAmount = ReplicaLineInt(totalAmount);
    change.undiscountedTotal = ReplicaLineInt(totalAmount);
    change.discountedUnitPrice = ReplicaLineInt(unitPrice);
    change.vatAmount = ReplicaLineInt(vatAmount);
    change.discountId = ReplicaLineInt();
    change.discountType = std::optional<DiscountTypeEnum>();
    change.discountAmount = ReplicaLineInt();
    change.discountTotal = ReplicaLineInt(0);
    change.isRefund = std::int64_t{1};
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderablesAsProcessed(Executor& executor, const Clock& clock,
                                                                  const std::vector<std::string>& ids) {
    const std::int64_t now = clock.nowMicros();
    auto change = stampedReplicaLineChange(now);
    change.isProcessed = std::int64_t{1};
    change.processedAt = ReplicaLineInt(now);
    return updateReplicaLinesByIds(executor, change, ids, "\"processed_at\" IS NULL");
}

std::int64_t LocalSlaveOrderablesDao::updateOrderablesFiredAt(Executor& executor, const Clock& clock,
                                                              const std::vector<std::string>& ids) {
    const std::int64_t now = clock.nowMicros();
    auto change = stampedReplicaLineChange(now);
    change.firedAt = ReplicaLineInt(now);
    return updateReplicaLinesByIds(executor, change, ids);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderablesCourseByIds(Executor& executor, const Clock& clock,
                                                                  std::int64_t course,
                                                                  const std::vector<std::string>& ids) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.course = ReplicaLineInt(course);
    return updateReplicaLinesByIds(executor, change, ids);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderableNote(Executor& executor, const Clock& clock,
                                                          const std::string& id,
                                                          const std::optional<std::string>& note) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.notes = note;
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::updateOrderablesOrderId(Executor& executor, const Clock& clock,
                                                              const std::string& targetOrderId,
                                                              const std::string& sourceOrderId) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.orderId = targetOrderId;
    return update(executor, change, "\"order_id\" = ?", {sourceOrderId});
}

std::int64_t LocalSlaveOrderablesDao::updateOrderablesOrderIdByIds(Executor& executor, const Clock& clock,
                                                                   const std::vector<std::string>& ids,
                                                                   const std::string& targetOrderId) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.orderId = targetOrderId;
    return updateReplicaLinesByIds(executor, change, ids);
}

std::int64_t LocalSlaveOrderablesDao::writeLineDiscountSummary(Executor& executor, const Clock& clock,
                                                               const LineDiscountSummary& summary) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.discountType = summary.discountType;
    change.discountAmount = summary.discountAmount;
    change.discountTotal = ReplicaLineInt(summary.discountTotal);
    change.discountedUnitPrice = ReplicaLineInt(summary.discountedUnitPrice);
    change.undiscountedTotal = ReplicaLineInt(summary.undiscountedTotal);
    change.totalAmount = ReplicaLineInt(summary.totalAmount);
    change.vatAmount = ReplicaLineInt(summary.vatAmount);
    return updateReplicaLine(executor, change, summary.id);
}

std::int64_t LocalSlaveOrderablesDao::remove(Executor& executor, const Clock& clock, const std::string& id) {
    const std::int64_t now = clock.nowMicros();
    auto change = stampedReplicaLineChange(now);
    change.deletedAt = ReplicaLineInt(now);
    change.isProcessed = std::int64_t{0};
    change.processedAt = ReplicaLineInt();
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::bxgySetParent(Executor& executor, const Clock& clock, const std::string& id,
                                                    const std::optional<std::string>& parentOrderableId) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.parentOrderableId =
        parentOrderableId && !parentOrderableId->empty() ? parentOrderableId : std::optional<std::string>();
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::bxgySetQuantityAndRestore(Executor& executor, const Clock& clock,
                                                                const std::string& id, std::int64_t quantity,
                                                                std::int64_t unitPrice,
                                                                std::int64_t discountedUnitPrice,
                                                                std::int64_t vatAmount) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    const std::int64_t total = quantity * discountedUnitPrice;
    const std::int64_t undiscounted = quantity * unitPrice;
    change.quantity = ReplicaLineInt(quantity);
    change.totalAmount = ReplicaLineInt(total);
    change.undiscountedTotal = ReplicaLineInt(undiscounted);
    change.discountTotal = ReplicaLineInt(undiscounted - total);
    change.vatAmount = ReplicaLineInt(vatAmount);
    change.deletedAt = ReplicaLineInt();
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::bxgySettleVoidedRow(Executor& executor, const Clock& clock,
                                                          const std::string& id, std::int64_t total,
                                                          std::int64_t unitPrice, std::int64_t vatAmount) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.unitPrice = ReplicaLineInt(unitPrice);
    change.discountedUnitPrice = ReplicaLineInt(unitPrice);
    change.totalAmount = ReplicaLineInt(total);
    change.undiscountedTotal = ReplicaLineInt(total);
    change.vatAmount = ReplicaLineInt(vatAmount);
    change.discountId = ReplicaLineInt();
    change.discountType = std::optional<DiscountTypeEnum>();
    change.discountAmount = ReplicaLineInt();
    change.discountTotal = ReplicaLineInt(0);
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::bxgyClearOfferDiscountId(Executor& executor, const Clock& clock,
                                                               const std::string& id) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.discountId = ReplicaLineInt();
    return updateReplicaLine(executor, change, id);
}

std::int64_t LocalSlaveOrderablesDao::bxgySetKitchenState(Executor& executor, const Clock& clock,
                                                          std::optional<std::int64_t> firedAt, const std::string& id,
                                                          std::int64_t isProcessed,
                                                          std::optional<std::int64_t> processedAt) {
    auto change = stampedReplicaLineChange(clock.nowMicros());
    change.isProcessed = isProcessed;
    change.processedAt = processedAt;
    change.firedAt = firedAt;
    return updateReplicaLine(executor, change, id);
}

}  // namespace brelo::db::daos
