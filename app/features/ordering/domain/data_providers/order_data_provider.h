#pragma once

// Every read and write of an order row goes through an OrderDataProvider: "Primary" over the
// till's own `orders` table, "Local" over a satellite till's replica `local_slave_orders`.
// DynamicOrderDataProvider (dynamic_data_providers.h) picks one by the till's role.
//
// Each operation has two forms:
// - a synchronous one taking the `db::Executor&` of the job it runs in. A transaction body
//   calls these with the executor `runInTransaction` hands it, so they join that transaction.
//   They never read state of the GUI thread (the provider holds only the database and the
//   clock).
// - an asynchronous one, for the GUI thread: the same operation sent to the database as one
//   job of its own.
// No operation catches anything unless it says so.

#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/domain/order_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

struct OrderWithDetails;

using order_storage::OrderModel;

// One sitting at a table (see db::daos::TableService).
using TableService = db::daos::TableService;

// Raised by the Primary providers for the writes reserved to a satellite's replica.
using UnsupportedOperationError = db::daos::UnsupportedOperationError;

class OrderDataProvider : public std::enable_shared_from_this<OrderDataProvider> {
public:
    static constexpr const char* kUpsertMultipleRefused =
        "Upsert multiple is not permitted on the primary tables. It is only permitted on local tables.";
    static constexpr const char* kDeleteAllRefused =
        "Delete all is not permitted on the primary tables. It is only permitted on local tables.";

    virtual ~OrderDataProvider() = default;

    // The database both stores live in.
    virtual std::shared_ptr<db::Database> database() const = 0;

    // ---- synchronous forms (inside a job) -----------------------------------------------

    // The row, deleted or not, or none. Primary answers none for every failure of the read;
    // Local lets a failure through.
    virtual std::optional<OrderModel> getOrderByOrderId(db::Executor& executor, const std::string& orderId) const = 0;
    // The same; failures always pass through.
    virtual std::optional<OrderModel> getOrderByOrderIdStrict(db::Executor& executor,
                                                              const std::string& orderId) const = 0;
    // The order read model; db::daos::OrderNotFoundError ("Order Not Found!") without a row.
    virtual OrderWithDetails getOrderByIdWithDetails(db::Executor& executor, const std::string& orderId,
                                                     bool includeInventoryItems, std::int64_t locationId) const = 0;
    // Insert-or-replace of the row; answers its row id. Fails for a model without id, order
    // type or sales channel. Primary keeps a stored sales channel when the model's is
    // `unknown`.
    virtual std::int64_t upsert(db::Executor& executor, const OrderModel& order) const = 0;
    // Local: every row in one batch. Primary: UnsupportedOperationError
    // (kUpsertMultipleRefused), nothing written.
    virtual void upsertMultiple(db::Executor& executor, const std::vector<OrderModel>& orders) const = 0;
    // Local: hard-deletes the listed rows. Primary: UnsupportedOperationError "deleteByIds is
    // not permitted on this table", nothing touched.
    virtual std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& orderIds) const = 0;
    // Local: hard-deletes every replica row. Primary: UnsupportedOperationError
    // (kDeleteAllRefused), nothing touched.
    virtual std::int64_t deleteAll(db::Executor& executor) const = 0;
    // Soft delete: `deleted_at` and `updated_at` now, `parent_order_id` the given one (none
    // clears it).
    virtual std::int64_t deleteOrder(db::Executor& executor, const std::string& orderId,
                                     const std::optional<std::string>& parentOrderId = std::nullopt) const = 0;
    // The same soft delete without a parent.
    virtual std::int64_t removeParkedSale(db::Executor& executor, const std::string& orderId) const = 0;
    // Status parked, the notes, who parked it, the location, `parked_at` now.
    virtual std::int64_t parkSale(db::Executor& executor, const std::string& orderId,
                                  const std::optional<std::string>& notes,
                                  const std::optional<std::string>& parkedByUserId,
                                  std::int64_t locationId) const = 0;
    // Status pending, `parked_at` cleared.
    virtual std::int64_t unParkSale(db::Executor& executor, const std::string& orderId) const = 0;
    // The location's live parked orders, latest parked first.
    virtual std::vector<OrderModel> getParkedSales(db::Executor& executor, std::int64_t locationId) const = 0;
    // The table's live unparked orders that are neither paid nor fulfilled, newest first.
    virtual std::vector<OrderModel> getOrdersByTableId(db::Executor& executor, const std::string& tableId) const = 0;
    // The orders at the location's tables that are neither paid nor fulfilled; deleted ones
    // only `withTrashed`.
    virtual std::vector<OrderModel> getAllPendingTableOrdersByLocation(db::Executor& executor,
                                                                       std::int64_t locationId,
                                                                       bool withTrashed = false) const = 0;
    // The sittings of the location's tables created from `from` to `to` (µs, UTC, inclusive).
    virtual std::vector<TableService> getTableServices(db::Executor& executor, std::int64_t from,
                                                       std::int64_t locationId, std::int64_t to) const = 0;
    // `sub_total`, `total_amount`, `loyalty_amount` (all three must be present in `totals`:
    // std::invalid_argument otherwise, nothing written) and `vat_total` when present.
    virtual std::int64_t updateOrderTotal(db::Executor& executor, const std::string& orderId,
                                          const OrderModel& totals) const = 0;
    // The status; `updated_at` the current moment in whole milliseconds.
    virtual std::int64_t updateOrderStatus(db::Executor& executor, const std::string& orderId,
                                           db::OrderStatusEnum status) const = 0;
    // The fulfilment status; `updated_at` the current moment in whole milliseconds.
    virtual std::int64_t updateOrderFulfilmentStatus(db::Executor& executor, const std::string& orderId,
                                                     db::FulfilmentStatusEnum status) const = 0;
    // `paid_amount`, `payment_status`, `status`, `payment_type` (none stores NULL).
    virtual std::int64_t updateOrderPaymentStatus(db::Executor& executor, const std::string& orderId,
                                                  std::int64_t paidAmount, db::PaymentStatusEnum paymentStatus,
                                                  std::optional<db::OrderStatusEnum> status,
                                                  std::optional<db::PaymentMethodEnum> paymentType) const = 0;
    // `pre_bill_printed_at` = the moment (µs, UTC) in whole milliseconds.
    virtual std::int64_t updatePreBillPrintedAt(db::Executor& executor, const std::string& orderId,
                                                std::int64_t printedAtMicros) const = 0;
    virtual std::int64_t updateOrderNote(db::Executor& executor, const std::string& orderId,
                                         const std::optional<std::string>& note) const = 0;
    virtual std::int64_t updateOrderVat(db::Executor& executor, const std::string& orderId,
                                        const std::optional<std::string>& vatNumber) const = 0;
    // `due_at` (µs, UTC).
    virtual std::int64_t updateOrderPickupAt(db::Executor& executor, const std::string& orderId,
                                             std::optional<std::int64_t> pickupAtMicros) const = 0;
    // `people_served`.
    virtual std::int64_t updateOrderCovers(db::Executor& executor, const std::string& orderId,
                                           std::optional<std::int64_t> peopleServed) const = 0;
    virtual std::int64_t updateDeliveryTypeId(db::Executor& executor, const std::string& orderId,
                                              std::optional<std::int64_t> deliveryTypeId) const = 0;
    virtual std::int64_t assignTableToOrder(db::Executor& executor, const std::string& orderId,
                                            const std::optional<std::string>& tableId) const = 0;
    // `user_id`.
    virtual std::int64_t updateCustomer(db::Executor& executor, const std::string& orderId,
                                        const std::optional<std::string>& customerId) const = 0;
    // `digi_receipt_id` the first id, `digi_receipt_ids` the list; both cleared for none.
    virtual std::int64_t updateDigiReceiptIds(db::Executor& executor, const std::string& orderId,
                                              const std::vector<std::string>& receiptIds) const = 0;
    // Only the present values of `notes`, `user_id` and `vat_number`.
    virtual std::int64_t updateOrderFields(db::Executor& executor, const std::optional<std::string>& notes,
                                           const std::string& orderId,
                                           const std::optional<std::string>& customerId = std::nullopt,
                                           const std::optional<std::string>& vatNumber = std::nullopt) const = 0;

    // The row now and after every committed change of the provider's table that changes it
    // (repeated values suppressed); none while no row has the id. GUI thread only.
    virtual std::unique_ptr<db::WatchHandle> watchOrderById(
        const std::string& orderId, std::function<void(const std::optional<OrderModel>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {}) const = 0;

    // ---- asynchronous forms (GUI thread): each one job running the form above ------------

    QCoro::Task<std::optional<OrderModel>> getOrderByOrderId(std::string orderId) const;
    QCoro::Task<std::optional<OrderModel>> getOrderByOrderIdStrict(std::string orderId) const;
    QCoro::Task<OrderWithDetails> getOrderByIdWithDetails(std::string orderId, bool includeInventoryItems,
                                                          std::int64_t locationId) const;
    QCoro::Task<std::int64_t> upsert(OrderModel order) const;
    QCoro::Task<void> upsertMultiple(std::vector<OrderModel> orders) const;
    QCoro::Task<std::int64_t> deleteByIds(std::vector<std::string> orderIds) const;
    QCoro::Task<std::int64_t> deleteAll() const;
    QCoro::Task<std::int64_t> deleteOrder(std::string orderId, std::optional<std::string> parentOrderId = std::nullopt) const;
    QCoro::Task<std::int64_t> removeParkedSale(std::string orderId) const;
    QCoro::Task<std::int64_t> parkSale(std::string orderId, std::optional<std::string> notes,
                                       std::optional<std::string> parkedByUserId, std::int64_t locationId) const;
    QCoro::Task<std::int64_t> unParkSale(std::string orderId) const;
    QCoro::Task<std::vector<OrderModel>> getParkedSales(std::int64_t locationId) const;
    QCoro::Task<std::vector<OrderModel>> getOrdersByTableId(std::string tableId) const;
    QCoro::Task<std::vector<OrderModel>> getAllPendingTableOrdersByLocation(std::int64_t locationId,
                                                                            bool withTrashed = false) const;
    QCoro::Task<std::vector<TableService>> getTableServices(std::int64_t from, std::int64_t locationId,
                                                            std::int64_t to) const;
    QCoro::Task<std::int64_t> updateOrderTotal(std::string orderId, OrderModel totals) const;
    QCoro::Task<std::int64_t> updateOrderStatus(std::string orderId, db::OrderStatusEnum status) const;
    QCoro::Task<std::int64_t> updateOrderFulfilmentStatus(std::string orderId, db::FulfilmentStatusEnum status) const;
    QCoro::Task<std::int64_t> updateOrderPaymentStatus(std::string orderId, std::int64_t paidAmount,
                                                       db::PaymentStatusEnum paymentStatus,
                                                       std::optional<db::OrderStatusEnum> status,
                                                       std::optional<db::PaymentMethodEnum> paymentType) const;
    QCoro::Task<std::int64_t> updatePreBillPrintedAt(std::string orderId, std::int64_t printedAtMicros) const;
    QCoro::Task<std::int64_t> updateOrderNote(std::string orderId, std::optional<std::string> note) const;
    QCoro::Task<std::int64_t> updateOrderVat(std::string orderId, std::optional<std::string> vatNumber) const;
    QCoro::Task<std::int64_t> updateOrderPickupAt(std::string orderId, std::optional<std::int64_t> pickupAtMicros) const;
    QCoro::Task<std::int64_t> updateOrderCovers(std::string orderId, std::optional<std::int64_t> peopleServed) const;
    QCoro::Task<std::int64_t> updateDeliveryTypeId(std::string orderId, std::optional<std::int64_t> deliveryTypeId) const;
    QCoro::Task<std::int64_t> assignTableToOrder(std::string orderId, std::optional<std::string> tableId) const;
    QCoro::Task<std::int64_t> updateCustomer(std::string orderId, std::optional<std::string> customerId) const;
    QCoro::Task<std::int64_t> updateDigiReceiptIds(std::string orderId, std::vector<std::string> receiptIds) const;
    QCoro::Task<std::int64_t> updateOrderFields(std::optional<std::string> notes, std::string orderId,
                                                std::optional<std::string> customerId = std::nullopt,
                                                std::optional<std::string> vatNumber = std::nullopt) const;

    // Runs `work(tx)` as one job in one transaction of the database: committed when it
    // returns, rolled back when it throws. Synchronous calls made with `tx` join it. Like every
    // job, `work` captures nothing: values travel as the arguments of the one-line form.
    template <typename F>
        requires db::CaptureFreeJob<F>
    auto runInTransaction(F&& work) const {
        return database()->transaction(db::WriteContext{}, std::forward<F>(work));
    }
    // The one-line form: `fn(tx, args…)`, the arguments stored by value in the job.
    template <typename Fn, typename Arg, typename... Args>
        requires db::CaptureFreeFunction<Fn>
    auto runInTransaction(Fn&& fn, Arg&& arg, Args&&... args) const {
        return database()->transaction(db::WriteContext{}, std::forward<Fn>(fn), std::forward<Arg>(arg),
                                       std::forward<Args>(args)...);
    }

private:
    // Sends `fn(executor, *this, args…)` to the database as one job.
    template <typename F, typename... Args>
    auto send(F fn, Args... args) const
        -> QCoro::Task<std::invoke_result_t<F&, db::Executor&, const OrderDataProvider&, Args&...>>;
};

}  // namespace brelo::ordering
