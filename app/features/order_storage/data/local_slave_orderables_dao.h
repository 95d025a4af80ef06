#pragma once

// The satellite till's copy of the master's order lines ("local_slave_orderables"): the
// operations of OrderablesDao with the same effects over the replica table, rows mapped field
// by field. Differences: `updateOrderableWithUnitPrices` without an original unit price writes
// it empty (OrderablesDao writes the unit price), and `deleteAll` empties the table. The split
// cart is the one `local_split_cart_items` table, its line ids replica ids here; payments are
// looked up in the till's own `transaction_orderables`. The replica is not synchronised: no
// write is captured into the outbox.

#include "app/database/executor.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::order_storage {
struct SplitCartRow;
struct SplitLeftoverRow;
}  // namespace brelo::order_storage

namespace brelo::db::daos {

class LocalSlaveOrderablesDao {
public:
    LocalSlaveOrderablesDao() = delete;

    // As OrderablesDao::toCompanion (a new line id for none, absent times now, both unit
    // prices the unit price when null). Throws std::invalid_argument without an order id.
    static LocalSlaveOrderablesCompanion toCompanion(const Clock& clock, const order_storage::OrderableModel& line);
    static std::int64_t create(Executor& executor, const Clock& clock, const order_storage::OrderableModel& line);
    static void upsertMultiple(Executor& executor, const Clock& clock,
                               const std::vector<order_storage::OrderableModel>& lines);
    // Hard-deletes every replica line.
    static std::int64_t deleteAll(Executor& executor);

    static std::optional<LocalSlaveOrderable> getById(Executor& executor, const std::string& id);
    static std::vector<LocalSlaveOrderable> getByOrderId(Executor& executor, const std::string& orderId,
                                                         bool withTrashed = false);
    template <typename LineDetails>
    static std::vector<LineDetails> getByOrderIdWithDetails(Executor& executor,
                                                            OrderableDetailsMapper<LineDetails>& mapper,
                                                            bool withStock, std::int64_t locationId,
                                                            const std::string& orderId) {
        const auto rows = getByOrderId(executor, orderId);
        if (rows.empty()) return {};
        std::vector<order_storage::OrderableModel> lines;
        lines.reserve(rows.size());
        for (const auto& row : rows) lines.push_back(order_storage::OrderableModel::fromLocalSlave(row));
        return mapper.mapToDetails(executor, withStock, locationId, orderId, lines);
    }
    static std::vector<LocalSlaveOrderable> getByParentOrderableId(Executor& executor,
                                                                   const std::string& parentOrderableId);
    static std::vector<LocalSlaveOrderable> getAddonOrderablesByParentOrderableId(Executor& executor,
                                                                                  const std::string& parentOrderableId);
    static std::vector<LocalSlaveOrderable> getWithChildren(Executor& executor, const std::string& id,
                                                            bool withRefund);
    static std::optional<LocalSlaveOrderable> getLastRefundOrderedItem(Executor& executor, const std::string& orderId);
    static std::vector<order_storage::LoyaltyDiscountDataResult> getLoyaltyDiscountData(Executor& executor,
                                                                                        const std::string& orderId);
    static std::vector<order_storage::SplitCartRow> getSplitCart(Executor& executor, const std::string& orderId);
    static std::vector<order_storage::SplitLeftoverRow> getSplitLeftover(Executor& executor,
                                                                         const std::string& orderId);
    static std::int64_t reconcileSplitCart(Executor& executor, const Clock& clock, const std::string& orderId);

    static std::int64_t patch(Executor& executor, const Clock& clock, const std::string& id,
                              const OrderablePatch& values);
    // `original_unit_price` NULL when the prices carry none.
    static std::int64_t updateOrderableWithUnitPrices(Executor& executor, const Clock& clock,
                                                      const OrderableUnitPrices& prices);
    static std::int64_t updateOrderableWithDiscount(Executor& executor, const Clock& clock,
                                                    const OrderableUnitPrices& prices, std::int64_t originalUnitPrice,
                                                    const OrderableDiscount& discount);
    static std::int64_t setOrderablePriceList(Executor& executor, const Clock& clock, const std::string& id,
                                              const std::optional<std::string>& priceListId);
    static std::int64_t setOrderableVatAmount(Executor& executor, const Clock& clock, const std::string& id,
                                              std::int64_t vatAmount);
    static std::int64_t updateOrderableToRefund(Executor& executor, const Clock& clock, const std::string& id,
                                                std::int64_t quantity, std::int64_t totalAmount,
                                                std::int64_t unitPrice, std::int64_t vatAmount);
    static std::int64_t updateOrderablesAsProcessed(Executor& executor, const Clock& clock,
                                                    const std::vector<std::string>& ids);
    static std::int64_t updateOrderablesFiredAt(Executor& executor, const Clock& clock,
                                                const std::vector<std::string>& ids);
    static std::int64_t updateOrderablesCourseByIds(Executor& executor, const Clock& clock, std::int64_t course,
                                                    const std::vector<std::string>& ids);
    static std::int64_t updateOrderableNote(Executor& executor, const Clock& clock, const std::string& id,
                                            const std::optional<std::string>& note);
    static std::int64_t updateOrderablesOrderId(Executor& executor, const Clock& clock,
                                                const std::string& targetOrderId, const std::string& sourceOrderId);
    static std::int64_t updateOrderablesOrderIdByIds(Executor& executor, const Clock& clock,
                                                     const std::vector<std::string>& ids,
                                                     const std::string& targetOrderId);
    static std::int64_t writeLineDiscountSummary(Executor& executor, const Clock& clock,
                                                 const LineDiscountSummary& summary);
    static std::int64_t remove(Executor& executor, const Clock& clock, const std::string& id);

    static std::int64_t bxgySetParent(Executor& executor, const Clock& clock, const std::string& id,
                                      const std::optional<std::string>& parentOrderableId);
    static std::int64_t bxgySetQuantityAndRestore(Executor& executor, const Clock& clock, const std::string& id,
                                                  std::int64_t quantity, std::int64_t unitPrice,
                                                  std::int64_t discountedUnitPrice, std::int64_t vatAmount);
    static std::int64_t bxgySettleVoidedRow(Executor& executor, const Clock& clock, const std::string& id,
                                            std::int64_t total, std::int64_t unitPrice, std::int64_t vatAmount);
    static std::int64_t bxgyClearOfferDiscountId(Executor& executor, const Clock& clock, const std::string& id);
    static std::int64_t bxgySetKitchenState(Executor& executor, const Clock& clock,
                                            std::optional<std::int64_t> firedAt, const std::string& id,
                                            std::int64_t isProcessed, std::optional<std::int64_t> processedAt);
};

}  // namespace brelo::db::daos
