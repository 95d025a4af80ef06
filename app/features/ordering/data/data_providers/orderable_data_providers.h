#pragma once

// The two order-line stores: the till's own `orderables` table (synchronised: every write is
// captured into the outbox) and a satellite's replica `local_slave_orderables`. Each holds the
// database, the clock and the builder of line read models; neither keeps state.

#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"

#include <memory>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

using LineReadModelBuilder = db::daos::OrderableDetailsMapper<OrderableWithDetailsDto>;

class PrimaryOrderableDataProvider final : public OrderableDataProvider {
public:
    PrimaryOrderableDataProvider(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
           std::shared_ptr<LineReadModelBuilder> details);

    std::shared_ptr<db::Database> database() const override { return _database; }
    std::optional<OrderableModel> getOrderableById(db::Executor& executor, const std::string& id) const override;
    std::vector<OrderableModel> getOrderablesByOrderId(db::Executor& executor, const std::string& orderId,
                                                       bool withTrashed) const override;
    std::vector<OrderableModel> getOrderablesByParentOrderableId(db::Executor& executor,
                                                                 const std::string& parentId) const override;
    std::vector<OrderableModel> getAddonsForParentOrderable(db::Executor& executor,
                                                            const std::string& parentId) const override;
    std::vector<OrderableModel> getWithChildren(db::Executor& executor, const std::string& id,
                                                bool withRefund) const override;
    std::vector<OrderableWithDetailsDto> getOrderablesByOrderIdWithDetails(db::Executor& executor,
                                                                           bool includeInventoryItems,
                                                                           std::int64_t locationId,
                                                                           const std::string& orderId) const override;
    std::optional<OrderableModel> getLastRefundOrderedItem(db::Executor& executor,
                                                           const std::string& orderId) const override;
    std::vector<LoyaltyDiscountDataResult> getLoyaltyDiscountData(db::Executor& executor,
                                                                  const std::string& orderId) const override;
    std::vector<SplitCartRow> getSplitCart(db::Executor& executor, const std::string& orderId) const override;
    std::vector<SplitLeftoverRow> getSplitLeftover(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t reconcileSplitCart(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t insertOrderable(db::Executor& executor, const OrderableModel& line) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<OrderableModel>& lines) const override;
    std::int64_t updateOrderable(db::Executor& executor, const OrderableUpdate& update) const override;
    std::int64_t updateFeeLine(db::Executor& executor, const FeeLineUpdate& update) const override;
    std::int64_t removeDiscountFromOrderable(db::Executor& executor, const RemoveLineDiscount& values) const override;
    std::int64_t updateOrderableToRefund(db::Executor& executor, const std::string& id, std::int64_t quantity,
                                         std::int64_t total, std::int64_t vatAmount,
                                         std::int64_t unitPrice) const override;
    std::int64_t writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const override;
    std::int64_t setOrderablePriceList(db::Executor& executor, const std::string& id,
                                       const std::optional<std::string>& priceListId) const override;
    std::int64_t setOrderableVatAmount(db::Executor& executor, const std::string& id,
                                       std::int64_t vatAmount) const override;
    std::int64_t updateOrderableNote(db::Executor& executor, const std::optional<std::string>& note,
                                     const std::string& id) const override;
    std::int64_t updateOrderablesAsProcessed(db::Executor& executor, const std::vector<std::string>& ids) const override;
    std::int64_t updateOrderablesFiredAt(db::Executor& executor, const std::vector<std::string>& ids) const override;
    std::int64_t updateOrderablesCourseByIds(db::Executor& executor, std::int64_t course,
                                             const std::vector<std::string>& ids) const override;
    std::int64_t updateOrderablesOrderIdByIds(db::Executor& executor, const std::vector<std::string>& ids,
                                              const std::string& targetOrderId) const override;
    std::int64_t updateOrderablesOrderId(db::Executor& executor, const std::string& targetOrderId,
                                         const std::string& sourceOrderId) const override;
    std::int64_t deleteOrderable(db::Executor& executor, const std::string& id) const override;
    std::int64_t bxgySetParent(db::Executor& executor, const std::string& id,
                               const std::optional<std::string>& parentId) const override;
    std::int64_t bxgySetQuantityAndRestore(db::Executor& executor, const std::string& id, std::int64_t quantity,
                                           std::int64_t unitPrice, std::int64_t discountedUnitPrice,
                                           std::int64_t vatAmount) const override;
    std::int64_t bxgySettleVoidedRow(db::Executor& executor, const std::string& id, std::int64_t total,
                                     std::int64_t unitPrice, std::int64_t vatAmount) const override;
    std::int64_t bxgyClearOfferDiscountId(db::Executor& executor, const std::string& id) const override;
    std::int64_t bxgySetKitchenState(db::Executor& executor, std::optional<std::int64_t> firedAt, const std::string& id,
                                     std::int64_t isProcessed, std::optional<std::int64_t> processedAt) const override;
    void deleteAll(db::Executor& executor) const override;

    // Every line of the listed orders, deleted ones included, in no set order (what the
    // master sends a newly connected satellite). Not part of the interface.
    std::vector<OrderableModel> getByOrderIds(db::Executor& executor, const std::vector<std::string>& orderIds) const;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<LineReadModelBuilder> _details;
};

class LocalOrderableDataProvider final : public OrderableDataProvider {
public:
    LocalOrderableDataProvider(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
           std::shared_ptr<LineReadModelBuilder> details);

    std::shared_ptr<db::Database> database() const override { return _database; }
    std::optional<OrderableModel> getOrderableById(db::Executor& executor, const std::string& id) const override;
    std::vector<OrderableModel> getOrderablesByOrderId(db::Executor& executor, const std::string& orderId,
                                                       bool withTrashed) const override;
    std::vector<OrderableModel> getOrderablesByParentOrderableId(db::Executor& executor,
                                                                 const std::string& parentId) const override;
    std::vector<OrderableModel> getAddonsForParentOrderable(db::Executor& executor,
                                                            const std::string& parentId) const override;
    std::vector<OrderableModel> getWithChildren(db::Executor& executor, const std::string& id,
                                                bool withRefund) const override;
    std::vector<OrderableWithDetailsDto> getOrderablesByOrderIdWithDetails(db::Executor& executor,
                                                                           bool includeInventoryItems,
                                                                           std::int64_t locationId,
                                                                           const std::string& orderId) const override;
    std::optional<OrderableModel> getLastRefundOrderedItem(db::Executor& executor,
                                                           const std::string& orderId) const override;
    std::vector<LoyaltyDiscountDataResult> getLoyaltyDiscountData(db::Executor& executor,
                                                                  const std::string& orderId) const override;
    std::vector<SplitCartRow> getSplitCart(db::Executor& executor, const std::string& orderId) const override;
    std::vector<SplitLeftoverRow> getSplitLeftover(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t reconcileSplitCart(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t insertOrderable(db::Executor& executor, const OrderableModel& line) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<OrderableModel>& lines) const override;
    std::int64_t updateOrderable(db::Executor& executor, const OrderableUpdate& update) const override;
    std::int64_t updateFeeLine(db::Executor& executor, const FeeLineUpdate& update) const override;
    std::int64_t removeDiscountFromOrderable(db::Executor& executor, const RemoveLineDiscount& values) const override;
    std::int64_t updateOrderableToRefund(db::Executor& executor, const std::string& id, std::int64_t quantity,
                                         std::int64_t total, std::int64_t vatAmount,
                                         std::int64_t unitPrice) const override;
    std::int64_t writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const override;
    std::int64_t setOrderablePriceList(db::Executor& executor, const std::string& id,
                                       const std::optional<std::string>& priceListId) const override;
    std::int64_t setOrderableVatAmount(db::Executor& executor, const std::string& id,
                                       std::int64_t vatAmount) const override;
    std::int64_t updateOrderableNote(db::Executor& executor, const std::optional<std::string>& note,
                                     const std::string& id) const override;
    std::int64_t updateOrderablesAsProcessed(db::Executor& executor, const std::vector<std::string>& ids) const override;
    std::int64_t updateOrderablesFiredAt(db::Executor& executor, const std::vector<std::string>& ids) const override;
    std::int64_t updateOrderablesCourseByIds(db::Executor& executor, std::int64_t course,
                                             const std::vector<std::string>& ids) const override;
    std::int64_t updateOrderablesOrderIdByIds(db::Executor& executor, const std::vector<std::string>& ids,
                                              const std::string& targetOrderId) const override;
    std::int64_t updateOrderablesOrderId(db::Executor& executor, const std::string& targetOrderId,
                                         const std::string& sourceOrderId) const override;
    std::int64_t deleteOrderable(db::Executor& executor, const std::string& id) const override;
    std::int64_t bxgySetParent(db::Executor& executor, const std::string& id,
                               const std::optional<std::string>& parentId) const override;
    std::int64_t bxgySetQuantityAndRestore(db::Executor& executor, const std::string& id, std::int64_t quantity,
                                           std::int64_t unitPrice, std::int64_t discountedUnitPrice,
                                           std::int64_t vatAmount) const override;
    std::int64_t bxgySettleVoidedRow(db::Executor& executor, const std::string& id, std::int64_t total,
                                     std::int64_t unitPrice, std::int64_t vatAmount) const override;
    std::int64_t bxgyClearOfferDiscountId(db::Executor& executor, const std::string& id) const override;
    std::int64_t bxgySetKitchenState(db::Executor& executor, std::optional<std::int64_t> firedAt, const std::string& id,
                                     std::int64_t isProcessed, std::optional<std::int64_t> processedAt) const override;
    void deleteAll(db::Executor& executor) const override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<LineReadModelBuilder> _details;
};

}  // namespace brelo::ordering
