#pragma once

// The two order stores: the till's own `orders` table and a satellite's replica
// `local_slave_orders`. Each holds the database, the clock and the builder of the order read
// model (whose lines come from the line store of the same role); neither keeps state.

#include "app/features/ordering/domain/data_providers/order_data_provider.h"

#include <memory>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

using OrderReadModelBuilder = db::daos::OrderDetailsMapper<OrderWithDetails>;

class PrimaryOrderDataProvider final : public OrderDataProvider {
public:
    PrimaryOrderDataProvider(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
                             std::shared_ptr<OrderReadModelBuilder> details);

    std::shared_ptr<db::Database> database() const override { return _database; }
    std::optional<OrderModel> getOrderByOrderId(db::Executor& executor, const std::string& orderId) const override;
    std::optional<OrderModel> getOrderByOrderIdStrict(db::Executor& executor, const std::string& orderId) const override;
    OrderWithDetails getOrderByIdWithDetails(db::Executor& executor, const std::string& orderId,
                                             bool includeInventoryItems, std::int64_t locationId) const override;
    std::int64_t upsert(db::Executor& executor, const OrderModel& order) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<OrderModel>& orders) const override;
    std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& orderIds) const override;
    std::int64_t deleteAll(db::Executor& executor) const override;
    std::int64_t deleteOrder(db::Executor& executor, const std::string& orderId,
                             const std::optional<std::string>& parentOrderId) const override;
    std::int64_t removeParkedSale(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t parkSale(db::Executor& executor, const std::string& orderId, const std::optional<std::string>& notes,
                          const std::optional<std::string>& parkedByUserId, std::int64_t locationId) const override;
    std::int64_t unParkSale(db::Executor& executor, const std::string& orderId) const override;
    std::vector<OrderModel> getParkedSales(db::Executor& executor, std::int64_t locationId) const override;
    std::vector<OrderModel> getOrdersByTableId(db::Executor& executor, const std::string& tableId) const override;
    std::vector<OrderModel> getAllPendingTableOrdersByLocation(db::Executor& executor, std::int64_t locationId,
                                                               bool withTrashed) const override;
    std::vector<TableService> getTableServices(db::Executor& executor, std::int64_t from, std::int64_t locationId,
                                               std::int64_t to) const override;
    std::int64_t updateOrderTotal(db::Executor& executor, const std::string& orderId,
                                  const OrderModel& totals) const override;
    std::int64_t updateOrderStatus(db::Executor& executor, const std::string& orderId,
                                   db::OrderStatusEnum status) const override;
    std::int64_t updateOrderFulfilmentStatus(db::Executor& executor, const std::string& orderId,
                                             db::FulfilmentStatusEnum status) const override;
    std::int64_t updateOrderPaymentStatus(db::Executor& executor, const std::string& orderId, std::int64_t paidAmount,
                                          db::PaymentStatusEnum paymentStatus, std::optional<db::OrderStatusEnum> status,
                                          std::optional<db::PaymentMethodEnum> paymentType) const override;
    std::int64_t updatePreBillPrintedAt(db::Executor& executor, const std::string& orderId,
                                        std::int64_t printedAtMicros) const override;
    std::int64_t updateOrderNote(db::Executor& executor, const std::string& orderId,
                                 const std::optional<std::string>& note) const override;
    std::int64_t updateOrderVat(db::Executor& executor, const std::string& orderId,
                                const std::optional<std::string>& vatNumber) const override;
    std::int64_t updateOrderPickupAt(db::Executor& executor, const std::string& orderId,
                                     std::optional<std::int64_t> pickupAtMicros) const override;
    std::int64_t updateOrderCovers(db::Executor& executor, const std::string& orderId,
                                   std::optional<std::int64_t> peopleServed) const override;
    std::int64_t updateDeliveryTypeId(db::Executor& executor, const std::string& orderId,
                                      std::optional<std::int64_t> deliveryTypeId) const override;
    std::int64_t assignTableToOrder(db::Executor& executor, const std::string& orderId,
                                    const std::optional<std::string>& tableId) const override;
    std::int64_t updateCustomer(db::Executor& executor, const std::string& orderId,
                                const std::optional<std::string>& customerId) const override;
    std::int64_t updateDigiReceiptIds(db::Executor& executor, const std::string& orderId,
                                      const std::vector<std::string>& receiptIds) const override;
    std::int64_t updateOrderFields(db::Executor& executor, const std::optional<std::string>& notes,
                                   const std::string& orderId, const std::optional<std::string>& customerId,
                                   const std::optional<std::string>& vatNumber) const override;
    std::unique_ptr<db::WatchHandle> watchOrderById(const std::string& orderId,
                                                    std::function<void(const std::optional<OrderModel>&)> onResult,
                                                    std::function<void(std::exception_ptr)> onError) const override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<OrderReadModelBuilder> _details;
};

class LocalOrderDataProvider final : public OrderDataProvider {
public:
    LocalOrderDataProvider(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock,
                           std::shared_ptr<OrderReadModelBuilder> details);

    std::shared_ptr<db::Database> database() const override { return _database; }
    std::optional<OrderModel> getOrderByOrderId(db::Executor& executor, const std::string& orderId) const override;
    std::optional<OrderModel> getOrderByOrderIdStrict(db::Executor& executor, const std::string& orderId) const override;
    OrderWithDetails getOrderByIdWithDetails(db::Executor& executor, const std::string& orderId,
                                             bool includeInventoryItems, std::int64_t locationId) const override;
    std::int64_t upsert(db::Executor& executor, const OrderModel& order) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<OrderModel>& orders) const override;
    std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& orderIds) const override;
    std::int64_t deleteAll(db::Executor& executor) const override;
    std::int64_t deleteOrder(db::Executor& executor, const std::string& orderId,
                             const std::optional<std::string>& parentOrderId) const override;
    std::int64_t removeParkedSale(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t parkSale(db::Executor& executor, const std::string& orderId, const std::optional<std::string>& notes,
                          const std::optional<std::string>& parkedByUserId, std::int64_t locationId) const override;
    std::int64_t unParkSale(db::Executor& executor, const std::string& orderId) const override;
    std::vector<OrderModel> getParkedSales(db::Executor& executor, std::int64_t locationId) const override;
    std::vector<OrderModel> getOrdersByTableId(db::Executor& executor, const std::string& tableId) const override;
    std::vector<OrderModel> getAllPendingTableOrdersByLocation(db::Executor& executor, std::int64_t locationId,
                                                               bool withTrashed) const override;
    std::vector<TableService> getTableServices(db::Executor& executor, std::int64_t from, std::int64_t locationId,
                                               std::int64_t to) const override;
    std::int64_t updateOrderTotal(db::Executor& executor, const std::string& orderId,
                                  const OrderModel& totals) const override;
    std::int64_t updateOrderStatus(db::Executor& executor, const std::string& orderId,
                                   db::OrderStatusEnum status) const override;
    std::int64_t updateOrderFulfilmentStatus(db::Executor& executor, const std::string& orderId,
                                             db::FulfilmentStatusEnum status) const override;
    std::int64_t updateOrderPaymentStatus(db::Executor& executor, const std::string& orderId, std::int64_t paidAmount,
                                          db::PaymentStatusEnum paymentStatus, std::optional<db::OrderStatusEnum> status,
                                          std::optional<db::PaymentMethodEnum> paymentType) const override;
    std::int64_t updatePreBillPrintedAt(db::Executor& executor, const std::string& orderId,
                                        std::int64_t printedAtMicros) const override;
    std::int64_t updateOrderNote(db::Executor& executor, const std::string& orderId,
                                 const std::optional<std::string>& note) const override;
    std::int64_t updateOrderVat(db::Executor& executor, const std::string& orderId,
                                const std::optional<std::string>& vatNumber) const override;
    std::int64_t updateOrderPickupAt(db::Executor& executor, const std::string& orderId,
                                     std::optional<std::int64_t> pickupAtMicros) const override;
    std::int64_t updateOrderCovers(db::Executor& executor, const std::string& orderId,
                                   std::optional<std::int64_t> peopleServed) const override;
    std::int64_t updateDeliveryTypeId(db::Executor& executor, const std::string& orderId,
                                      std::optional<std::int64_t> deliveryTypeId) const override;
    std::int64_t assignTableToOrder(db::Executor& executor, const std::string& orderId,
                                    const std::optional<std::string>& tableId) const override;
    std::int64_t updateCustomer(db::Executor& executor, const std::string& orderId,
                                const std::optional<std::string>& customerId) const override;
    std::int64_t updateDigiReceiptIds(db::Executor& executor, const std::string& orderId,
                                      const std::vector<std::string>& receiptIds) const override;
    std::int64_t updateOrderFields(db::Executor& executor, const std::optional<std::string>& notes,
                                   const std::string& orderId, const std::optional<std::string>& customerId,
                                   const std::optional<std::string>& vatNumber) const override;
    std::unique_ptr<db::WatchHandle> watchOrderById(const std::string& orderId,
                                                    std::function<void(const std::optional<OrderModel>&)> onResult,
                                                    std::function<void(std::exception_ptr)> onError) const override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<OrderReadModelBuilder> _details;
};

// The current moment as the order stores stamp a status change: whole milliseconds (µs, UTC).
std::int64_t statusStampMicros(const Clock& clock);

}  // namespace brelo::ordering
