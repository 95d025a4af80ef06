#include "app/features/order_storage/data/orderables_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/generated/tables_orders.h"
#include "app/utils/clock.h"

#include <algorithm>
#include <iterator>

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

}  // namespace brelo::db::daos
