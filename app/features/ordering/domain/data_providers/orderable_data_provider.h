#pragma once

// Every read and write of an order line goes through an OrderableDataProvider: "Primary" over
// the till's own `orderables` table, "Local" over a satellite till's replica
// `local_slave_orderables`. DynamicOrderableDataProvider (dynamic_data_providers.h) picks one by
// the till's role. The two forms of each operation are as in order_data_provider.h: a
// synchronous one on the executor of the job it runs in (joining that job's transaction), and
// an asynchronous one for the GUI thread. Every write also stamps `updated_at` with now (UTC)
// unless it says otherwise, and selects the line by id alone, deleted or not; an unknown id
// changes nothing and answers 0. Reads leave deleted lines out unless they say otherwise.

#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

using order_storage::LoyaltyDiscountDataResult;
using order_storage::OrderableModel;
using order_storage::SplitCartRow;
using order_storage::SplitLeftoverRow;

// What a discount allocation writes into one line (`writeLineDiscountSummary`): the seven
// columns of the same names; an empty type or amount is written empty.
using LineDiscountSummary = db::daos::LineDiscountSummary;

// The general line update (`updateOrderable`). Which columns it writes depends on which of the
// optional values are given:
// - without `unitPrice` (plain form): `quantity`, `total_amount`, `vat_amount`,
//   `undiscounted_total` (`undiscountedTotal`, else the total), `discount_total` (undiscounted
//   total − total), `notes` (`note`, else empty) and `is_refund`;
// - with `unitPrice` but not all of `originalUnitPrice`, `discountAmount`,
//   `discountPrecision`, `discountType` (price form): also `unit_price`,
//   `discounted_unit_price` (`discountedUnitPrice`, else the unit price) and
//   `original_unit_price` (`originalUnitPrice`; without one the Primary provider writes the
//   unit price and the Local provider writes it empty);
// - with all five (discount form): also the discount type, precision and amount.
// `discount_id` and the quantity-unit columns are never written.
struct OrderableUpdate {
    std::string id;
    std::int64_t quantity = 0;
    std::int64_t totalAmount = 0;
    std::int64_t vatAmount = 0;
    bool isRefund = false;
    std::optional<std::int64_t> unitPrice;
    std::optional<std::int64_t> originalUnitPrice;
    std::optional<std::int64_t> discountAmount;
    std::optional<std::int64_t> discountPrecision;
    std::optional<db::DiscountTypeEnum> discountType;
    std::optional<std::int64_t> discountedUnitPrice;
    std::optional<std::int64_t> undiscountedTotal;
    std::optional<std::string> note;
};

// A fee line rewritten (`updateFeeLine`): `quantity`, the total into both `total_amount` and
// `undiscounted_total` (so `discount_total` 0), `vat_amount`, `is_refund`, `notes` empty and
// the five quantity-unit columns (empty ones as NULL).
struct FeeLineUpdate {
    bool isRefund = false;
    std::string id;
    std::int64_t quantity = 0;
    std::optional<std::string> quantityBaseUnitId;
    std::optional<std::int64_t> quantityPrecision;
    std::optional<double> quantityUnitFactor;
    std::optional<std::string> quantityUnitId;
    std::int64_t total = 0;
    std::optional<std::int64_t> unitId;
    std::int64_t vatAmount = 0;
};

// A line's discount taken off (`removeDiscountFromOrderable`): the prices, quantity, totals,
// VAT and note are written as given (`discount_total` = undiscounted total − total, `notes`
// the note or empty); the discount amount and type are written empty, the precision 2 and
// `is_refund` 0 whatever the three discount values say. `discount_id` stays.
struct RemoveLineDiscount {
    std::optional<std::int64_t> discountAmount;       // ignored
    std::optional<std::int64_t> discountPrecision;    // ignored
    std::optional<db::DiscountTypeEnum> discountType;  // ignored
    std::int64_t discountedUnitPrice = 0;
    std::optional<std::string> note;
    std::string id;
    std::int64_t originalUnitPrice = 0;
    std::int64_t quantity = 0;
    std::int64_t total = 0;
    std::int64_t undiscountedTotal = 0;
    std::int64_t unitPrice = 0;
    std::int64_t vatAmount = 0;
};

class OrderableDataProvider : public std::enable_shared_from_this<OrderableDataProvider> {
public:
    static constexpr const char* kDeleteAllRefused =
        "Delete all is not permitted on the primary tables. It is only permitted on local tables.";

    virtual ~OrderableDataProvider() = default;

    // The database both stores live in.
    virtual std::shared_ptr<db::Database> database() const = 0;

    // ---- synchronous forms (inside a job) -----------------------------------------------

    // The live line, or none.
    virtual std::optional<OrderableModel> getOrderableById(db::Executor& executor, const std::string& id) const = 0;
    // The order's lines, oldest `created_at` first; deleted ones only `withTrashed`.
    virtual std::vector<OrderableModel> getOrderablesByOrderId(db::Executor& executor, const std::string& orderId,
                                                               bool withTrashed = false) const = 0;
    // The live lines directly under the line, in no set order.
    virtual std::vector<OrderableModel> getOrderablesByParentOrderableId(db::Executor& executor,
                                                                         const std::string& parentId) const = 0;
    // The same, add-on lines only.
    virtual std::vector<OrderableModel> getAddonsForParentOrderable(db::Executor& executor,
                                                                    const std::string& parentId) const = 0;
    // The line and every live descendant, refund lines only `withRefund`, oldest first.
    virtual std::vector<OrderableModel> getWithChildren(db::Executor& executor, const std::string& id,
                                                        bool withRefund = false) const = 0;
    // The order's live lines as line read models, oldest first (stock at the location when
    // `includeInventoryItems`); no lines answer an empty list.
    virtual std::vector<OrderableWithDetailsDto> getOrderablesByOrderIdWithDetails(
        db::Executor& executor, bool includeInventoryItems, std::int64_t locationId,
        const std::string& orderId) const = 0;
    // The order's newest live refund fee line, or none.
    virtual std::optional<OrderableModel> getLastRefundOrderedItem(db::Executor& executor,
                                                                   const std::string& orderId) const = 0;
    // One entry per live non-refund discount line whose discount is active, oldest first.
    virtual std::vector<LoyaltyDiscountDataResult> getLoyaltyDiscountData(db::Executor& executor,
                                                                          const std::string& orderId) const = 0;
    // The split-payment cart of the order (the one `local_split_cart_items` table; payments
    // from the till's own `transaction_orderables`).
    virtual std::vector<SplitCartRow> getSplitCart(db::Executor& executor, const std::string& orderId) const = 0;
    virtual std::vector<SplitLeftoverRow> getSplitLeftover(db::Executor& executor,
                                                           const std::string& orderId) const = 0;
    // In one transaction: cart rows of moved, deleted, empty or paid lines deleted, the rest
    // clamped to their line's quantity; answers deleted plus clamped.
    virtual std::int64_t reconcileSplitCart(db::Executor& executor, const std::string& orderId) const = 0;

    // A new line (an absent id becomes a new line id, absent times now); an existing id fails.
    // Answers the row id.
    virtual std::int64_t insertOrderable(db::Executor& executor, const OrderableModel& line) const = 0;
    // Each line replacing a stored line of its id, all in one batch.
    virtual void upsertMultiple(db::Executor& executor, const std::vector<OrderableModel>& lines) const = 0;
    virtual std::int64_t updateOrderable(db::Executor& executor, const OrderableUpdate& update) const = 0;
    virtual std::int64_t updateFeeLine(db::Executor& executor, const FeeLineUpdate& update) const = 0;
    virtual std::int64_t removeDiscountFromOrderable(db::Executor& executor, const RemoveLineDiscount& values) const = 0;
    // A refund line: `quantity`, `total_amount` and `undiscounted_total` the total,
    // `discounted_unit_price` the unit price, `vat_amount`, the discount id, type and amount
    // empty, `discount_total` 0, `is_refund` 1.
    virtual std::int64_t updateOrderableToRefund(db::Executor& executor, const std::string& id,
                                                 std::int64_t quantity, std::int64_t total, std::int64_t vatAmount,
                                                 std::int64_t unitPrice) const = 0;
    virtual std::int64_t writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const = 0;
    virtual std::int64_t setOrderablePriceList(db::Executor& executor, const std::string& id,
                                               const std::optional<std::string>& priceListId) const = 0;
    virtual std::int64_t setOrderableVatAmount(db::Executor& executor, const std::string& id,
                                               std::int64_t vatAmount) const = 0;
    virtual std::int64_t updateOrderableNote(db::Executor& executor, const std::optional<std::string>& note,
                                             const std::string& id) const = 0;
    // `is_processed` 1 and `processed_at` now on the listed lines not yet processed.
    virtual std::int64_t updateOrderablesAsProcessed(db::Executor& executor,
                                                     const std::vector<std::string>& ids) const = 0;
    // `fired_at` now on every listed line.
    virtual std::int64_t updateOrderablesFiredAt(db::Executor& executor, const std::vector<std::string>& ids) const = 0;
    // An empty list answers 0 without a statement.
    virtual std::int64_t updateOrderablesCourseByIds(db::Executor& executor, std::int64_t course,
                                                     const std::vector<std::string>& ids) const = 0;
    // An empty list answers 0 without a statement.
    virtual std::int64_t updateOrderablesOrderIdByIds(db::Executor& executor, const std::vector<std::string>& ids,
                                                      const std::string& targetOrderId) const = 0;
    // Every line of the source order, deleted ones included, to the target order.
    virtual std::int64_t updateOrderablesOrderId(db::Executor& executor, const std::string& targetOrderId,
                                                 const std::string& sourceOrderId) const = 0;
    // Soft delete: `deleted_at` now, `is_processed` 0, `processed_at` empty.
    virtual std::int64_t deleteOrderable(db::Executor& executor, const std::string& id) const = 0;
    // `parent_orderable_id` (none makes it a top-level line).
    virtual std::int64_t bxgySetParent(db::Executor& executor, const std::string& id,
                                       const std::optional<std::string>& parentId) const = 0;
    // q, q × unit price, q × discounted unit price, their difference, the VAT, `deleted_at`
    // emptied (a deleted line comes back).
    virtual std::int64_t bxgySetQuantityAndRestore(db::Executor& executor, const std::string& id,
                                                   std::int64_t quantity, std::int64_t unitPrice,
                                                   std::int64_t discountedUnitPrice, std::int64_t vatAmount) const = 0;
    virtual std::int64_t bxgySettleVoidedRow(db::Executor& executor, const std::string& id, std::int64_t total,
                                             std::int64_t unitPrice, std::int64_t vatAmount) const = 0;
    virtual std::int64_t bxgyClearOfferDiscountId(db::Executor& executor, const std::string& id) const = 0;
    virtual std::int64_t bxgySetKitchenState(db::Executor& executor, std::optional<std::int64_t> firedAt,
                                             const std::string& id, std::int64_t isProcessed,
                                             std::optional<std::int64_t> processedAt) const = 0;
    // Local: every replica line hard-deleted. Primary: UnsupportedOperationError
    // (kDeleteAllRefused) at the call, nothing touched.
    virtual void deleteAll(db::Executor& executor) const = 0;

    // ---- asynchronous forms (GUI thread): each one job running the form above ------------

    QCoro::Task<std::optional<OrderableModel>> getOrderableById(std::string id) const;
    QCoro::Task<std::vector<OrderableModel>> getOrderablesByOrderId(std::string orderId, bool withTrashed = false) const;
    QCoro::Task<std::vector<OrderableModel>> getOrderablesByParentOrderableId(std::string parentId) const;
    QCoro::Task<std::vector<OrderableModel>> getAddonsForParentOrderable(std::string parentId) const;
    QCoro::Task<std::vector<OrderableModel>> getWithChildren(std::string id, bool withRefund = false) const;
    QCoro::Task<std::vector<OrderableWithDetailsDto>> getOrderablesByOrderIdWithDetails(bool includeInventoryItems,
                                                                                        std::int64_t locationId,
                                                                                        std::string orderId) const;
    QCoro::Task<std::optional<OrderableModel>> getLastRefundOrderedItem(std::string orderId) const;
    QCoro::Task<std::vector<LoyaltyDiscountDataResult>> getLoyaltyDiscountData(std::string orderId) const;
    QCoro::Task<std::vector<SplitCartRow>> getSplitCart(std::string orderId) const;
    QCoro::Task<std::vector<SplitLeftoverRow>> getSplitLeftover(std::string orderId) const;
    QCoro::Task<std::int64_t> reconcileSplitCart(std::string orderId) const;
    QCoro::Task<std::int64_t> insertOrderable(OrderableModel line) const;
    QCoro::Task<void> upsertMultiple(std::vector<OrderableModel> lines) const;
    QCoro::Task<std::int64_t> updateOrderable(OrderableUpdate update) const;
    QCoro::Task<std::int64_t> updateFeeLine(FeeLineUpdate update) const;
    QCoro::Task<std::int64_t> removeDiscountFromOrderable(RemoveLineDiscount values) const;
    QCoro::Task<std::int64_t> updateOrderableToRefund(std::string id, std::int64_t quantity, std::int64_t total,
                                                      std::int64_t vatAmount, std::int64_t unitPrice) const;
    QCoro::Task<std::int64_t> writeLineDiscountSummary(LineDiscountSummary summary) const;
    QCoro::Task<std::int64_t> setOrderablePriceList(std::string id, std::optional<std::string> priceListId) const;
    QCoro::Task<std::int64_t> setOrderableVatAmount(std::string id, std::int64_t vatAmount) const;
    QCoro::Task<std::int64_t> updateOrderableNote(std::optional<std::string> note, std::string id) const;
    QCoro::Task<std::int64_t> updateOrderablesAsProcessed(std::vector<std::string> ids) const;
    QCoro::Task<std::int64_t> updateOrderablesFiredAt(std::vector<std::string> ids) const;
    QCoro::Task<std::int64_t> updateOrderablesCourseByIds(std::int64_t course, std::vector<std::string> ids) const;
    QCoro::Task<std::int64_t> updateOrderablesOrderIdByIds(std::vector<std::string> ids, std::string targetOrderId) const;
    QCoro::Task<std::int64_t> updateOrderablesOrderId(std::string targetOrderId, std::string sourceOrderId) const;
    QCoro::Task<std::int64_t> deleteOrderable(std::string id) const;
    QCoro::Task<std::int64_t> bxgySetParent(std::string id, std::optional<std::string> parentId) const;
    QCoro::Task<std::int64_t> bxgySetQuantityAndRestore(std::string id, std::int64_t quantity, std::int64_t unitPrice,
                                                        std::int64_t discountedUnitPrice, std::int64_t vatAmount) const;
    QCoro::Task<std::int64_t> bxgySettleVoidedRow(std::string id, std::int64_t total, std::int64_t unitPrice,
                                                  std::int64_t vatAmount) const;
    QCoro::Task<std::int64_t> bxgyClearOfferDiscountId(std::string id) const;
    QCoro::Task<std::int64_t> bxgySetKitchenState(std::optional<std::int64_t> firedAt, std::string id,
                                                  std::int64_t isProcessed, std::optional<std::int64_t> processedAt) const;
    QCoro::Task<void> deleteAll() const;

    // As OrderDataProvider::runInTransaction.
    template <typename F>
        requires db::CaptureFreeJob<F>
    auto runInTransaction(F&& work) const {
        return database()->transaction(db::WriteContext{}, std::forward<F>(work));
    }
    template <typename Fn, typename Arg, typename... Args>
        requires db::CaptureFreeFunction<Fn>
    auto runInTransaction(Fn&& fn, Arg&& arg, Args&&... args) const {
        return database()->transaction(db::WriteContext{}, std::forward<Fn>(fn), std::forward<Arg>(arg),
                                       std::forward<Args>(args)...);
    }

private:
    template <typename F, typename... Args>
    auto send(F fn, Args... args) const
        -> QCoro::Task<std::invoke_result_t<F&, db::Executor&, const OrderableDataProvider&, Args&...>>;
};

}  // namespace brelo::ordering
