#include "app/features/ordering/data/data_providers/order_data_providers.h"

#include "app/database/database.h"
#include "app/features/order_storage/data/local_slave_orders_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/utils/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

using db::daos::LocalSlaveOrdersDao;
using db::daos::OrdersDao;

namespace {

template <typename Row, typename Convert>
std::vector<OrderModel> orderStoreModelsOf(const std::vector<Row>& rows, Convert convert) {
    std::vector<OrderModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(convert(row));
    return out;
}

// A moment (µs, UTC) as the order access object reads a status stamp: ISO-8601 in UTC with
// three decimals of seconds.
std::string orderStoreIsoMillisText(std::int64_t micros) {
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(micros / 1000 - (micros % 1000 < 0 ? 1 : 0), QTimeZone::utc());
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

std::int64_t orderStoreWholeMillis(std::int64_t micros) {
    std::int64_t millis = micros / 1000;
    if (micros % 1000 < 0) millis -= 1;
    return millis * 1000;
}

struct StoredOrderTotals {
    std::int64_t subTotal;
    std::int64_t totalAmount;
    std::int64_t loyaltyAmount;
};

StoredOrderTotals requiredOrderTotals(const OrderModel& totals) {
    if (!totals.subTotal) throw std::invalid_argument("updateOrderTotal needs subTotal");
    if (!totals.totalAmount) throw std::invalid_argument("updateOrderTotal needs totalAmount");
    if (!totals.loyaltyAmount) throw std::invalid_argument("updateOrderTotal needs loyaltyAmount");
    return {*totals.subTotal, *totals.totalAmount, *totals.loyaltyAmount};
}

}  // namespace

std::int64_t statusStampMicros(const Clock& clock) { return orderStoreWholeMillis(clock.nowMicros()); }

// ---- Primary: the till's own "orders" ---------------------------------------------------

PrimaryOrderDataProvider::PrimaryOrderDataProvider(std::shared_ptr<db::Database> database,
                                                   std::shared_ptr<const Clock> clock,
                                                   std::shared_ptr<OrderReadModelBuilder> details)
    : _database(std::move(database)), _clock(std::move(clock)), _details(std::move(details)) {}

std::optional<OrderModel> PrimaryOrderDataProvider::getOrderByOrderId(db::Executor& executor,
                                                                      const std::string& orderId) const {
    try {
        return getOrderByOrderIdStrict(executor, orderId);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<OrderModel> PrimaryOrderDataProvider::getOrderByOrderIdStrict(db::Executor& executor,
                                                                            const std::string& orderId) const {
    const auto row = OrdersDao::getById(executor, orderId);
    if (!row) return std::nullopt;
    return OrderModel::fromOrder(*row);
}

OrderWithDetails PrimaryOrderDataProvider::getOrderByIdWithDetails(db::Executor& executor, const std::string& orderId,
                                                                   bool includeInventoryItems,
                                                                   std::int64_t locationId) const {
    return OrdersDao::getByIdWithDetails(executor, *_details, orderId, includeInventoryItems, locationId);
}

std::int64_t PrimaryOrderDataProvider::upsert(db::Executor& executor, const OrderModel& order) const {
    return OrdersDao::upsert(executor, *_clock, order);
}

void PrimaryOrderDataProvider::upsertMultiple(db::Executor&, const std::vector<OrderModel>&) const {
    throw UnsupportedOperationError(kUpsertMultipleRefused);
}

std::int64_t PrimaryOrderDataProvider::deleteByIds(db::Executor& executor,
                                                   const std::vector<std::string>& orderIds) const {
    return OrdersDao::deleteByIds(executor, orderIds);
}

std::int64_t PrimaryOrderDataProvider::deleteAll(db::Executor&) const {
    throw UnsupportedOperationError(kDeleteAllRefused);
}

std::int64_t PrimaryOrderDataProvider::deleteOrder(db::Executor& executor, const std::string& orderId,
                                                   const std::optional<std::string>& parentOrderId) const {
    return OrdersDao::remove(executor, *_clock, orderId, parentOrderId);
}

std::int64_t PrimaryOrderDataProvider::removeParkedSale(db::Executor& executor, const std::string& orderId) const {
    return OrdersDao::remove(executor, *_clock, orderId, std::nullopt);
}

std::int64_t PrimaryOrderDataProvider::parkSale(db::Executor& executor, const std::string& orderId,
                                                const std::optional<std::string>& notes,
                                                const std::optional<std::string>& parkedByUserId,
                                                std::int64_t locationId) const {
    return OrdersDao::parkSale(executor, *_clock, orderId, notes, parkedByUserId, locationId);
}

std::int64_t PrimaryOrderDataProvider::unParkSale(db::Executor& executor, const std::string& orderId) const {
    return OrdersDao::unParkSale(executor, *_clock, orderId);
}

std::vector<OrderModel> PrimaryOrderDataProvider::getParkedSales(db::Executor& executor, std::int64_t locationId) const {
    return orderStoreModelsOf(OrdersDao::getParkedSales(executor, locationId), &OrderModel::fromOrder);
}

std::vector<OrderModel> PrimaryOrderDataProvider::getOrdersByTableId(db::Executor& executor,
                                                                     const std::string& tableId) const {
    return orderStoreModelsOf(OrdersDao::getOrdersByTableId(executor, tableId), &OrderModel::fromOrder);
}

std::vector<OrderModel> PrimaryOrderDataProvider::getAllPendingTableOrdersByLocation(db::Executor& executor,
                                                                                     std::int64_t locationId,
                                                                                     bool withTrashed) const {
    return orderStoreModelsOf(OrdersDao::getAllTableOrdersByLocation(executor, locationId, withTrashed),
                         &OrderModel::fromOrder);
}

std::vector<TableService> PrimaryOrderDataProvider::getTableServices(db::Executor& executor, std::int64_t from,
                                                                     std::int64_t locationId, std::int64_t to) const {
    return OrdersDao::getTableServices(executor, from, locationId, to);
}

std::int64_t PrimaryOrderDataProvider::updateOrderTotal(db::Executor& executor, const std::string& orderId,
                                                        const OrderModel& totals) const {
    const StoredOrderTotals values = requiredOrderTotals(totals);
    return OrdersDao::updateOrderTotal(executor, *_clock, orderId, values.subTotal, values.totalAmount,
                                       values.loyaltyAmount, totals.vatTotal);
}

std::int64_t PrimaryOrderDataProvider::updateOrderStatus(db::Executor& executor, const std::string& orderId,
                                                         db::OrderStatusEnum status) const {
    return OrdersDao::updateOrderStatus(executor, *_clock, orderId, status, orderStoreIsoMillisText(_clock->nowMicros()));
}

std::int64_t PrimaryOrderDataProvider::updateOrderFulfilmentStatus(db::Executor& executor, const std::string& orderId,
                                                                   db::FulfilmentStatusEnum status) const {
    return OrdersDao::updateOrderFulfilmentStatus(executor, *_clock, orderId, status,
                                                  orderStoreIsoMillisText(_clock->nowMicros()));
}

std::int64_t PrimaryOrderDataProvider::updateOrderPaymentStatus(db::Executor& executor, const std::string& orderId,
                                                                std::int64_t paidAmount,
                                                                db::PaymentStatusEnum paymentStatus,
                                                                std::optional<db::OrderStatusEnum> status,
                                                                std::optional<db::PaymentMethodEnum> paymentType) const {
    return OrdersDao::updateOrderPaymentStatus(executor, *_clock, orderId, paidAmount, paymentStatus, paymentType,
                                               status);
}

std::int64_t PrimaryOrderDataProvider::updatePreBillPrintedAt(db::Executor& executor, const std::string& orderId,
                                                              std::int64_t printedAtMicros) const {
    return OrdersDao::updatePreBillPrintedAt(executor, *_clock, orderId, orderStoreIsoMillisText(printedAtMicros));
}

std::int64_t PrimaryOrderDataProvider::updateOrderNote(db::Executor& executor, const std::string& orderId,
                                                       const std::optional<std::string>& note) const {
    return OrdersDao::updateOrderNote(executor, *_clock, orderId, note);
}

std::int64_t PrimaryOrderDataProvider::updateOrderVat(db::Executor& executor, const std::string& orderId,
                                                      const std::optional<std::string>& vatNumber) const {
    return OrdersDao::updateOrderVat(executor, *_clock, orderId, vatNumber);
}

std::int64_t PrimaryOrderDataProvider::updateOrderPickupAt(db::Executor& executor, const std::string& orderId,
                                                           std::optional<std::int64_t> pickupAtMicros) const {
    return OrdersDao::updateOrderPickupAt(executor, *_clock, orderId, pickupAtMicros);
}

std::int64_t PrimaryOrderDataProvider::updateOrderCovers(db::Executor& executor, const std::string& orderId,
                                                         std::optional<std::int64_t> peopleServed) const {
    return OrdersDao::updateOrderCovers(executor, *_clock, orderId, peopleServed);
}

std::int64_t PrimaryOrderDataProvider::updateDeliveryTypeId(db::Executor& executor, const std::string& orderId,
                                                            std::optional<std::int64_t> deliveryTypeId) const {
    return OrdersDao::updateOrderDeliveryTypeId(executor, *_clock, orderId, deliveryTypeId);
}

std::int64_t PrimaryOrderDataProvider::assignTableToOrder(db::Executor& executor, const std::string& orderId,
                                                          const std::optional<std::string>& tableId) const {
    return OrdersDao::updateOrderTableId(executor, *_clock, orderId, tableId);
}

std::int64_t PrimaryOrderDataProvider::updateCustomer(db::Executor& executor, const std::string& orderId,
                                                      const std::optional<std::string>& customerId) const {
    return OrdersDao::updateCustomer(executor, *_clock, orderId, customerId);
}

std::int64_t PrimaryOrderDataProvider::updateDigiReceiptIds(db::Executor& executor, const std::string& orderId,
                                                            const std::vector<std::string>& receiptIds) const {
    return OrdersDao::updateDigiReceiptIds(executor, *_clock, orderId, receiptIds);
}

std::int64_t PrimaryOrderDataProvider::updateOrderFields(db::Executor& executor, const std::optional<std::string>& notes,
                                                         const std::string& orderId,
                                                         const std::optional<std::string>& customerId,
                                                         const std::optional<std::string>& vatNumber) const {
    return OrdersDao::updateOrderFields(executor, *_clock, orderId, notes, customerId, vatNumber);
}

std::unique_ptr<db::WatchHandle> PrimaryOrderDataProvider::watchOrderById(
    const std::string& orderId, std::function<void(const std::optional<OrderModel>&)> onResult,
    std::function<void(std::exception_ptr)> onError) const {
    return OrdersDao::watchById(
        *_database, orderId,
        [onResult = std::move(onResult)](const std::optional<db::Order>& row) {
            onResult(row ? std::optional<OrderModel>(OrderModel::fromOrder(*row)) : std::nullopt);
        },
        std::move(onError));
}

// ---- Local: a satellite's replica "local_slave_orders" ----------------------------------

LocalOrderDataProvider::LocalOrderDataProvider(std::shared_ptr<db::Database> database,
                                               std::shared_ptr<const Clock> clock,
                                               std::shared_ptr<OrderReadModelBuilder> details)
    : _database(std::move(database)), _clock(std::move(clock)), _details(std::move(details)) {}

std::optional<OrderModel> LocalOrderDataProvider::getOrderByOrderId(db::Executor& executor,
                                                                    const std::string& orderId) const {
    return getOrderByOrderIdStrict(executor, orderId);
}

std::optional<OrderModel> LocalOrderDataProvider::getOrderByOrderIdStrict(db::Executor& executor,
                                                                          const std::string& orderId) const {
    const auto row = LocalSlaveOrdersDao::getById(executor, orderId);
    if (!row) return std::nullopt;
    return OrderModel::fromLocalSlave(*row);
}

OrderWithDetails LocalOrderDataProvider::getOrderByIdWithDetails(db::Executor& executor, const std::string& orderId,
                                                                 bool includeInventoryItems,
                                                                 std::int64_t locationId) const {
    return LocalSlaveOrdersDao::getByIdWithDetails(executor, *_details, orderId, includeInventoryItems, locationId);
}

std::int64_t LocalOrderDataProvider::upsert(db::Executor& executor, const OrderModel& order) const {
    return LocalSlaveOrdersDao::upsert(executor, *_clock, order);
}

void LocalOrderDataProvider::upsertMultiple(db::Executor& executor, const std::vector<OrderModel>& orders) const {
    LocalSlaveOrdersDao::upsertMultiple(executor, *_clock, orders);
}

std::int64_t LocalOrderDataProvider::deleteByIds(db::Executor& executor,
                                                 const std::vector<std::string>& orderIds) const {
    return LocalSlaveOrdersDao::deleteByIds(executor, orderIds);
}

std::int64_t LocalOrderDataProvider::deleteAll(db::Executor& executor) const {
    return LocalSlaveOrdersDao::deleteAll(executor);
}

std::int64_t LocalOrderDataProvider::deleteOrder(db::Executor& executor, const std::string& orderId,
                                                 const std::optional<std::string>& parentOrderId) const {
    return LocalSlaveOrdersDao::remove(executor, *_clock, orderId, parentOrderId);
}

std::int64_t LocalOrderDataProvider::removeParkedSale(db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveOrdersDao::remove(executor, *_clock, orderId, std::nullopt);
}

std::int64_t LocalOrderDataProvider::parkSale(db::Executor& executor, const std::string& orderId,
                                              const std::optional<std::string>& notes,
                                              const std::optional<std::string>& parkedByUserId,
                                              std::int64_t locationId) const {
    return LocalSlaveOrdersDao::parkSale(executor, *_clock, orderId, notes, parkedByUserId, locationId);
}

std::int64_t LocalOrderDataProvider::unParkSale(db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveOrdersDao::unParkSale(executor, *_clock, orderId);
}

std::vector<OrderModel> LocalOrderDataProvider::getParkedSales(db::Executor& executor, std::int64_t locationId) const {
    return orderStoreModelsOf(LocalSlaveOrdersDao::getParkedSales(executor, locationId), &OrderModel::fromLocalSlave);
}

std::vector<OrderModel> LocalOrderDataProvider::getOrdersByTableId(db::Executor& executor,
                                                                   const std::string& tableId) const {
    return orderStoreModelsOf(LocalSlaveOrdersDao::getOrdersByTableId(executor, tableId), &OrderModel::fromLocalSlave);
}

std::vector<OrderModel> LocalOrderDataProvider::getAllPendingTableOrdersByLocation(db::Executor& executor,
                                                                                   std::int64_t locationId,
                                                                                   bool withTrashed) const {
    return orderStoreModelsOf(LocalSlaveOrdersDao::getAllTableOrdersByLocation(executor, locationId, withTrashed),
                         &OrderModel::fromLocalSlave);
}

std::vector<TableService> LocalOrderDataProvider::getTableServices(db::Executor& executor, std::int64_t from,
                                                                   std::int64_t locationId, std::int64_t to) const {
    return LocalSlaveOrdersDao::getTableServices(executor, from, locationId, to);
}

std::int64_t LocalOrderDataProvider::updateOrderTotal(db::Executor& executor, const std::string& orderId,
                                                      const OrderModel& totals) const {
    const StoredOrderTotals values = requiredOrderTotals(totals);
    return LocalSlaveOrdersDao::updateOrderTotal(executor, *_clock, orderId, values.subTotal, values.totalAmount,
                                                 values.loyaltyAmount, totals.vatTotal);
}

std::int64_t LocalOrderDataProvider::updateOrderStatus(db::Executor& executor, const std::string& orderId,
                                                       db::OrderStatusEnum status) const {
    return LocalSlaveOrdersDao::updateOrderStatus(executor, orderId, status, statusStampMicros(*_clock));
}

std::int64_t LocalOrderDataProvider::updateOrderFulfilmentStatus(db::Executor& executor, const std::string& orderId,
                                                                 db::FulfilmentStatusEnum status) const {
    return LocalSlaveOrdersDao::updateOrderFulfilmentStatus(executor, orderId, status, statusStampMicros(*_clock));
}

std::int64_t LocalOrderDataProvider::updateOrderPaymentStatus(db::Executor& executor, const std::string& orderId,
                                                              std::int64_t paidAmount,
                                                              db::PaymentStatusEnum paymentStatus,
                                                              std::optional<db::OrderStatusEnum> status,
                                                              std::optional<db::PaymentMethodEnum> paymentType) const {
    return LocalSlaveOrdersDao::updateOrderPaymentStatus(executor, *_clock, orderId, paidAmount, paymentStatus,
                                                         paymentType, status);
}

std::int64_t LocalOrderDataProvider::updatePreBillPrintedAt(db::Executor& executor, const std::string& orderId,
                                                            std::int64_t printedAtMicros) const {
    return LocalSlaveOrdersDao::updatePreBillPrintedAt(executor, *_clock, orderId, orderStoreWholeMillis(printedAtMicros));
}

std::int64_t LocalOrderDataProvider::updateOrderNote(db::Executor& executor, const std::string& orderId,
                                                     const std::optional<std::string>& note) const {
    return LocalSlaveOrdersDao::updateOrderNote(executor, *_clock, orderId, note);
}

std::int64_t LocalOrderDataProvider::updateOrderVat(db::Executor& executor, const std::string& orderId,
                                                    const std::optional<std::string>& vatNumber) const {
    return LocalSlaveOrdersDao::updateOrderVat(executor, *_clock, orderId, vatNumber);
}

std::int64_t LocalOrderDataProvider::updateOrderPickupAt(db::Executor& executor, const std::string& orderId,
                                                         std::optional<std::int64_t> pickupAtMicros) const {
    return LocalSlaveOrdersDao::updateOrderPickupAt(executor, *_clock, orderId, pickupAtMicros);
}

std::int64_t LocalOrderDataProvider::updateOrderCovers(db::Executor& executor, const std::string& orderId,
                                                       std::optional<std::int64_t> peopleServed) const {
    return LocalSlaveOrdersDao::updateOrderCovers(executor, *_clock, orderId, peopleServed);
}

std::int64_t LocalOrderDataProvider::updateDeliveryTypeId(db::Executor& executor, const std::string& orderId,
                                                          std::optional<std::int64_t> deliveryTypeId) const {
    return LocalSlaveOrdersDao::updateOrderDeliveryTypeId(executor, *_clock, orderId, deliveryTypeId);
}

std::int64_t LocalOrderDataProvider::assignTableToOrder(db::Executor& executor, const std::string& orderId,
                                                        const std::optional<std::string>& tableId) const {
    return LocalSlaveOrdersDao::updateOrderTableId(executor, *_clock, orderId, tableId);
}

std::int64_t LocalOrderDataProvider::updateCustomer(db::Executor& executor, const std::string& orderId,
                                                    const std::optional<std::string>& customerId) const {
    return LocalSlaveOrdersDao::updateCustomer(executor, *_clock, orderId, customerId);
}

std::int64_t LocalOrderDataProvider::updateDigiReceiptIds(db::Executor& executor, const std::string& orderId,
                                                          const std::vector<std::string>& receiptIds) const {
    return LocalSlaveOrdersDao::updateDigiReceiptIds(executor, *_clock, orderId, receiptIds);
}

std::int64_t LocalOrderDataProvider::updateOrderFields(db::Executor& executor, const std::optional<std::string>& notes,
                                                       const std::string& orderId,
                                                       const std::optional<std::string>& customerId,
                                                       const std::optional<std::string>& vatNumber) const {
    return LocalSlaveOrdersDao::updateOrderFields(executor, *_clock, orderId, notes, customerId, vatNumber);
}

std::unique_ptr<db::WatchHandle> LocalOrderDataProvider::watchOrderById(
    const std::string& orderId, std::function<void(const std::optional<OrderModel>&)> onResult,
    std::function<void(std::exception_ptr)> onError) const {
    return LocalSlaveOrdersDao::watchById(
        *_database, orderId,
        [onResult = std::move(onResult)](const std::optional<db::LocalSlaveOrder>& row) {
            onResult(row ? std::optional<OrderModel>(OrderModel::fromLocalSlave(*row)) : std::nullopt);
        },
        std::move(onError));
}

}  // namespace brelo::ordering
