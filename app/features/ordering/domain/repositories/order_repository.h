#pragma once

// The order rows of sales as the sale state machine and its use cases reach them. Every
// operation goes to the registry's unnamed OrderDataProvider, bound at its first use (the
// till's role then), and fails as that provider fails.

#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

// What a new empty order is made of (`upsertEmptyOrder`). Its caller has already refused an
// empty id, sales channel, status or payment status and a missing `placedBy`.
struct EmptyOrderRequest {
    std::string id;
    std::optional<std::string> customerId;
    std::optional<std::int64_t> deliveryTypeId;
    std::optional<db::FulfilmentStatusEnum> fulfilmentStatus;
    std::optional<std::string> notes;
    std::optional<db::OrderTypeEnum> orderType;
    std::optional<db::PaymentStatusEnum> paymentStatus;
    std::optional<std::int64_t> peopleServed;
    std::optional<std::string> placedBy;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::int64_t> posLocationId;
    std::optional<db::SalesChannelEnum> salesChannel;
    std::optional<db::OrderStatusEnum> status;
    std::optional<std::string> tableId;
    std::optional<db::CurrencyEnum> totalCurrency;
};

// What the body of `upsertEmptyOrder` did: the order, and whether it was written.
struct UpsertedEmptyOrder {
    OrderModel order;
    bool written = false;
};

class OrderRepository {
public:
    virtual ~OrderRepository() = default;

    // The provider every operation goes to.
    virtual std::shared_ptr<OrderDataProvider> orderDataSource() const = 0;

    virtual QCoro::Task<std::optional<OrderModel>> getOrderById(std::string orderId) = 0;
    virtual QCoro::Task<OrderWithDetails> getOrderByIdWithDetails(std::string orderId, std::int64_t locationId,
                                                                  bool includeInventoryItems = false) = 0;
    virtual std::unique_ptr<db::WatchHandle> watchOrderById(
        const std::string& orderId, std::function<void(const std::optional<OrderModel>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {}) = 0;

    // In one transaction: a live row of the id is returned unchanged (nothing written, no
    // number drawn); otherwise the order is written whole, numbered by the till's order
    // series (a soft-deleted row keeps its number; no device id, no number), and revived.
    // After the transaction committed a written order records the analytics event
    // "order_opened" with "has_table". A failure rolls everything back (no number used, no
    // event) and reaches the caller.
    virtual QCoro::Task<OrderModel> upsertEmptyOrder(EmptyOrderRequest request) = 0;
    // The body of `upsertEmptyOrder` for a caller's job: it runs on that job's executor and
    // joins its transaction. Stores without a database have none (an empty function).
    virtual std::function<UpsertedEmptyOrder(db::Executor&)> emptyOrderUpsert(EmptyOrderRequest request) const {
        (void)request;
        return {};
    }
    // What `upsertEmptyOrder` does once a new order was written and committed.
    virtual QCoro::Task<void> reportOrderOpened(bool hasTable) {
        (void)hasTable;
        co_return;
    }

    // Builds a model carrying only the id and the four amounts, then the provider's
    // `updateOrderTotal`.
    virtual QCoro::Task<std::int64_t> updateOrderTotal(std::string orderId, std::int64_t subTotal,
                                                       std::int64_t totalAmount, std::int64_t vatTotal,
                                                       std::int64_t loyaltyAmount) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderStatus(std::string orderId, db::OrderStatusEnum status) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderFulfilmentStatus(std::string orderId,
                                                                  db::FulfilmentStatusEnum status) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderPaymentStatus(std::string orderId, std::int64_t paidAmount,
                                                               db::PaymentStatusEnum paymentStatus,
                                                               std::optional<db::OrderStatusEnum> status,
                                                               std::optional<db::PaymentMethodEnum> paymentType) = 0;
    // Soft delete, recording the order it was merged into (none clears it).
    virtual QCoro::Task<void> discardOrder(std::string orderId,
                                           std::optional<std::string> parentOrderId = std::nullopt) = 0;
    virtual QCoro::Task<std::int64_t> parkSale(std::string orderId, std::optional<std::string> notes,
                                               std::optional<std::string> parkedByUserId,
                                               std::int64_t locationId) = 0;
    virtual QCoro::Task<std::int64_t> unParkOrder(std::string orderId) = 0;
    virtual QCoro::Task<std::vector<OrderModel>> getParkedSales(std::int64_t locationId) = 0;
    virtual QCoro::Task<std::int64_t> removeParkedSale(std::string orderId) = 0;
    virtual QCoro::Task<std::int64_t> updatePreBillPrintedAt(std::string orderId, std::int64_t printedAtMicros) = 0;
    virtual QCoro::Task<std::int64_t> updateDeliveryTypeId(std::string orderId,
                                                           std::optional<std::int64_t> deliveryTypeId) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderCovers(std::string orderId, std::optional<std::int64_t> peopleServed) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderPickupAt(std::string orderId,
                                                          std::optional<std::int64_t> pickupAtMicros) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderNote(std::string orderId, std::optional<std::string> note) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderVat(std::string orderId, std::optional<std::string> vatNumber) = 0;
    virtual QCoro::Task<std::int64_t> updateDigiReceiptIds(std::string orderId, std::vector<std::string> receiptIds) = 0;
    virtual QCoro::Task<std::int64_t> assignTableToOrder(std::string orderId, std::optional<std::string> tableId) = 0;
    virtual QCoro::Task<std::int64_t> updateCustomer(std::string orderId, std::optional<std::string> customerId) = 0;

    // The provider's runInTransaction: `work(tx)` in one transaction; synchronous provider
    // calls made with `tx` join it.
    template <typename F>
        requires db::CaptureFreeJob<F>
    auto runInTransaction(F&& work) const {
        return orderDataSource()->runInTransaction(std::forward<F>(work));
    }
    // The one-line form: `fn(tx, args…)`, the arguments stored by value in the job.
    template <typename Fn, typename Arg, typename... Args>
        requires db::CaptureFreeFunction<Fn>
    auto runInTransaction(Fn&& fn, Arg&& arg, Args&&... args) const {
        return orderDataSource()->runInTransaction(std::forward<Fn>(fn), std::forward<Arg>(arg),
                                                   std::forward<Args>(args)...);
    }
};

}  // namespace brelo::ordering
