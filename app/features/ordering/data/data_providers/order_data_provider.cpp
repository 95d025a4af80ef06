// The asynchronous forms of the order store: each sends its synchronous form to the database
// as one job. The provider is kept alive by the job until it has run.

#include "app/features/ordering/domain/data_providers/order_data_provider.h"

#include "app/features/ordering/domain/models/order_with_details.h"

#include <utility>

namespace brelo::ordering {

template <typename F, typename... Args>
auto OrderDataProvider::send(F fn, Args... args) const
    -> QCoro::Task<std::invoke_result_t<F&, db::Executor&, const OrderDataProvider&, Args&...>> {
    static_assert(db::CaptureFreeFunction<F>,
                  "an operation sent as a job captures nothing: send its values as arguments");
    std::shared_ptr<const OrderDataProvider> self = shared_from_this();
    auto task = database()->write(
        [](db::Executor& executor, std::shared_ptr<const OrderDataProvider> provider, F call, Args... values) {
            return call(executor, *provider, values...);
        },
        std::move(self), std::move(fn), std::move(args)...);
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<OrderModel>> OrderDataProvider::getOrderByOrderId(std::string orderId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id) { return p.getOrderByOrderId(ex, id); },
                std::move(orderId));
}

QCoro::Task<std::optional<OrderModel>> OrderDataProvider::getOrderByOrderIdStrict(std::string orderId) const {
    return send(
        [](db::Executor& ex, const OrderDataProvider& p, std::string& id) { return p.getOrderByOrderIdStrict(ex, id); },
        std::move(orderId));
}

QCoro::Task<OrderWithDetails> OrderDataProvider::getOrderByIdWithDetails(std::string orderId,
                                                                         bool includeInventoryItems,
                                                                         std::int64_t locationId) const {
    return send(
        [](db::Executor& ex, const OrderDataProvider& p, std::string& id, bool& stock, std::int64_t& location) {
            return p.getOrderByIdWithDetails(ex, id, stock, location);
        },
        std::move(orderId), includeInventoryItems, locationId);
}

QCoro::Task<std::int64_t> OrderDataProvider::upsert(OrderModel order) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, OrderModel& o) { return p.upsert(ex, o); },
                std::move(order));
}

QCoro::Task<void> OrderDataProvider::upsertMultiple(std::vector<OrderModel> orders) const {
    return send([](db::Executor& ex, const OrderDataProvider& p,
                   std::vector<OrderModel>& list) { p.upsertMultiple(ex, list); },
                std::move(orders));
}

QCoro::Task<std::int64_t> OrderDataProvider::deleteByIds(std::vector<std::string> orderIds) const {
    return send([](db::Executor& ex, const OrderDataProvider& p,
                   std::vector<std::string>& ids) { return p.deleteByIds(ex, ids); },
                std::move(orderIds));
}

QCoro::Task<std::int64_t> OrderDataProvider::deleteAll() const {
    return send([](db::Executor& ex, const OrderDataProvider& p) { return p.deleteAll(ex); });
}

QCoro::Task<std::int64_t> OrderDataProvider::deleteOrder(std::string orderId,
                                                         std::optional<std::string> parentOrderId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::string>& parent) { return p.deleteOrder(ex, id, parent); },
                std::move(orderId), std::move(parentOrderId));
}

QCoro::Task<std::int64_t> OrderDataProvider::removeParkedSale(std::string orderId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id) { return p.removeParkedSale(ex, id); },
                std::move(orderId));
}

QCoro::Task<std::int64_t> OrderDataProvider::parkSale(std::string orderId, std::optional<std::string> notes,
                                                      std::optional<std::string> parkedByUserId,
                                                      std::int64_t locationId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id, std::optional<std::string>& note,
                   std::optional<std::string>& user,
                   std::int64_t& location) { return p.parkSale(ex, id, note, user, location); },
                std::move(orderId), std::move(notes), std::move(parkedByUserId), locationId);
}

QCoro::Task<std::int64_t> OrderDataProvider::unParkSale(std::string orderId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id) { return p.unParkSale(ex, id); },
                std::move(orderId));
}

QCoro::Task<std::vector<OrderModel>> OrderDataProvider::getParkedSales(std::int64_t locationId) const {
    return send(
        [](db::Executor& ex, const OrderDataProvider& p, std::int64_t& location) { return p.getParkedSales(ex, location); },
        locationId);
}

QCoro::Task<std::vector<OrderModel>> OrderDataProvider::getOrdersByTableId(std::string tableId) const {
    return send(
        [](db::Executor& ex, const OrderDataProvider& p, std::string& table) { return p.getOrdersByTableId(ex, table); },
        std::move(tableId));
}

QCoro::Task<std::vector<OrderModel>> OrderDataProvider::getAllPendingTableOrdersByLocation(std::int64_t locationId,
                                                                                           bool withTrashed) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::int64_t& location,
                   bool& trashed) { return p.getAllPendingTableOrdersByLocation(ex, location, trashed); },
                locationId, withTrashed);
}

QCoro::Task<std::vector<TableService>> OrderDataProvider::getTableServices(std::int64_t from, std::int64_t locationId,
                                                                           std::int64_t to) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::int64_t& start, std::int64_t& location,
                   std::int64_t& end) { return p.getTableServices(ex, start, location, end); },
                from, locationId, to);
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderTotal(std::string orderId, OrderModel totals) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   OrderModel& values) { return p.updateOrderTotal(ex, id, values); },
                std::move(orderId), std::move(totals));
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderStatus(std::string orderId, db::OrderStatusEnum status) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   db::OrderStatusEnum& value) { return p.updateOrderStatus(ex, id, value); },
                std::move(orderId), status);
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderFulfilmentStatus(std::string orderId,
                                                                         db::FulfilmentStatusEnum status) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   db::FulfilmentStatusEnum& value) { return p.updateOrderFulfilmentStatus(ex, id, value); },
                std::move(orderId), status);
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderPaymentStatus(
    std::string orderId, std::int64_t paidAmount, db::PaymentStatusEnum paymentStatus,
    std::optional<db::OrderStatusEnum> status, std::optional<db::PaymentMethodEnum> paymentType) const {
    return send(
        [](db::Executor& ex, const OrderDataProvider& p, std::string& id, std::int64_t& paid,
           db::PaymentStatusEnum& payment, std::optional<db::OrderStatusEnum>& order,
           std::optional<db::PaymentMethodEnum>& method) {
            return p.updateOrderPaymentStatus(ex, id, paid, payment, order, method);
        },
        std::move(orderId), paidAmount, paymentStatus, status, paymentType);
}

QCoro::Task<std::int64_t> OrderDataProvider::updatePreBillPrintedAt(std::string orderId,
                                                                    std::int64_t printedAtMicros) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::int64_t& at) { return p.updatePreBillPrintedAt(ex, id, at); },
                std::move(orderId), printedAtMicros);
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderNote(std::string orderId, std::optional<std::string> note) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::string>& value) { return p.updateOrderNote(ex, id, value); },
                std::move(orderId), std::move(note));
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderVat(std::string orderId,
                                                            std::optional<std::string> vatNumber) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::string>& value) { return p.updateOrderVat(ex, id, value); },
                std::move(orderId), std::move(vatNumber));
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderPickupAt(std::string orderId,
                                                                 std::optional<std::int64_t> pickupAtMicros) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::int64_t>& value) { return p.updateOrderPickupAt(ex, id, value); },
                std::move(orderId), pickupAtMicros);
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderCovers(std::string orderId,
                                                               std::optional<std::int64_t> peopleServed) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::int64_t>& value) { return p.updateOrderCovers(ex, id, value); },
                std::move(orderId), peopleServed);
}

QCoro::Task<std::int64_t> OrderDataProvider::updateDeliveryTypeId(std::string orderId,
                                                                  std::optional<std::int64_t> deliveryTypeId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::int64_t>& value) { return p.updateDeliveryTypeId(ex, id, value); },
                std::move(orderId), deliveryTypeId);
}

QCoro::Task<std::int64_t> OrderDataProvider::assignTableToOrder(std::string orderId,
                                                                std::optional<std::string> tableId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::string>& value) { return p.assignTableToOrder(ex, id, value); },
                std::move(orderId), std::move(tableId));
}

QCoro::Task<std::int64_t> OrderDataProvider::updateCustomer(std::string orderId,
                                                            std::optional<std::string> customerId) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::optional<std::string>& value) { return p.updateCustomer(ex, id, value); },
                std::move(orderId), std::move(customerId));
}

QCoro::Task<std::int64_t> OrderDataProvider::updateDigiReceiptIds(std::string orderId,
                                                                  std::vector<std::string> receiptIds) const {
    return send([](db::Executor& ex, const OrderDataProvider& p, std::string& id,
                   std::vector<std::string>& ids) { return p.updateDigiReceiptIds(ex, id, ids); },
                std::move(orderId), std::move(receiptIds));
}

QCoro::Task<std::int64_t> OrderDataProvider::updateOrderFields(std::optional<std::string> notes, std::string orderId,
                                                               std::optional<std::string> customerId,
                                                               std::optional<std::string> vatNumber) const {
    return send(
        [](db::Executor& ex, const OrderDataProvider& p, std::optional<std::string>& note, std::string& id,
           std::optional<std::string>& customer,
           std::optional<std::string>& vat) { return p.updateOrderFields(ex, note, id, customer, vat); },
        std::move(notes), std::move(orderId), std::move(customerId), std::move(vatNumber));
}

}  // namespace brelo::ordering
