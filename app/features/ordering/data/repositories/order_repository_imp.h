#pragma once

#include "app/features/ordering/domain/repositories/order_numbering.h"
#include "app/features/ordering/domain/repositories/order_repository.h"

#include <functional>
#include <memory>
#include <string>

namespace brelo {
class Analytics;
class Clock;
}  // namespace brelo

namespace brelo::ordering {

// The order repository over one order store (the registry's unnamed one, bound at its first
// use).
class OrderRepositoryImp final : public OrderRepository {
public:
    // The running application's version, written into every new order.
    static constexpr const char* kPosVersion = "5.40.0";

    using AnalyticsSource = std::function<std::shared_ptr<Analytics>()>;

    OrderRepositoryImp(std::shared_ptr<OrderDataProvider> provider, std::shared_ptr<const OrderNumberService> numbers,
                       std::shared_ptr<const Clock> clock, AnalyticsSource analytics = {});

    // The transaction body of `upsertEmptyOrder` (its steps inside the transaction, on the
    // transaction's executor): see OrderRepository::upsertEmptyOrder.
    static UpsertedEmptyOrder upsertEmptyOrderIn(db::Executor& executor, const OrderDataProvider& provider,
                                                 const OrderNumberService& numbers, const Clock& clock,
                                                 const EmptyOrderRequest& request);

    std::shared_ptr<OrderDataProvider> orderDataSource() const override { return _provider; }
    QCoro::Task<std::optional<OrderModel>> getOrderById(std::string orderId) override;
    QCoro::Task<OrderWithDetails> getOrderByIdWithDetails(std::string orderId, std::int64_t locationId,
                                                          bool includeInventoryItems) override;
    std::unique_ptr<db::WatchHandle> watchOrderById(const std::string& orderId,
                                                    std::function<void(const std::optional<OrderModel>&)> onResult,
                                                    std::function<void(std::exception_ptr)> onError) override;
    QCoro::Task<OrderModel> upsertEmptyOrder(EmptyOrderRequest request) override;
    std::function<UpsertedEmptyOrder(db::Executor&)> emptyOrderUpsert(EmptyOrderRequest request) const override;
    QCoro::Task<void> reportOrderOpened(bool hasTable) override;
    QCoro::Task<std::int64_t> updateOrderTotal(std::string orderId, std::int64_t subTotal, std::int64_t totalAmount,
                                               std::int64_t vatTotal, std::int64_t loyaltyAmount) override;
    QCoro::Task<std::int64_t> updateOrderStatus(std::string orderId, db::OrderStatusEnum status) override;
    QCoro::Task<std::int64_t> updateOrderFulfilmentStatus(std::string orderId, db::FulfilmentStatusEnum status) override;
    QCoro::Task<std::int64_t> updateOrderPaymentStatus(std::string orderId, std::int64_t paidAmount,
                                                       db::PaymentStatusEnum paymentStatus,
                                                       std::optional<db::OrderStatusEnum> status,
                                                       std::optional<db::PaymentMethodEnum> paymentType) override;
    QCoro::Task<void> discardOrder(std::string orderId, std::optional<std::string> parentOrderId) override;
    QCoro::Task<std::int64_t> parkSale(std::string orderId, std::optional<std::string> notes,
                                       std::optional<std::string> parkedByUserId, std::int64_t locationId) override;
    QCoro::Task<std::int64_t> unParkOrder(std::string orderId) override;
    QCoro::Task<std::vector<OrderModel>> getParkedSales(std::int64_t locationId) override;
    QCoro::Task<std::int64_t> removeParkedSale(std::string orderId) override;
    QCoro::Task<std::int64_t> updatePreBillPrintedAt(std::string orderId, std::int64_t printedAtMicros) override;
    QCoro::Task<std::int64_t> updateDeliveryTypeId(std::string orderId, std::optional<std::int64_t> deliveryTypeId) override;
    QCoro::Task<std::int64_t> updateOrderCovers(std::string orderId, std::optional<std::int64_t> peopleServed) override;
    QCoro::Task<std::int64_t> updateOrderPickupAt(std::string orderId, std::optional<std::int64_t> pickupAtMicros) override;
    QCoro::Task<std::int64_t> updateOrderNote(std::string orderId, std::optional<std::string> note) override;
    QCoro::Task<std::int64_t> updateOrderVat(std::string orderId, std::optional<std::string> vatNumber) override;
    QCoro::Task<std::int64_t> updateDigiReceiptIds(std::string orderId, std::vector<std::string> receiptIds) override;
    QCoro::Task<std::int64_t> assignTableToOrder(std::string orderId, std::optional<std::string> tableId) override;
    QCoro::Task<std::int64_t> updateCustomer(std::string orderId, std::optional<std::string> customerId) override;

private:
    std::shared_ptr<OrderDataProvider> _provider;
    std::shared_ptr<const OrderNumberService> _numbers;
    std::shared_ptr<const Clock> _clock;
    AnalyticsSource _analytics;
};

}  // namespace brelo::ordering
