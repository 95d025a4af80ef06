#include "app/features/ordering/data/repositories/order_repository_imp.h"

#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/utils/clock.h"
#include "brelo_analytics/analytics.h"

#include <utility>

namespace brelo::ordering {

OrderRepositoryImp::OrderRepositoryImp(std::shared_ptr<OrderDataProvider> provider,
                                       std::shared_ptr<const OrderNumberService> numbers,
                                       std::shared_ptr<const Clock> clock, AnalyticsSource analytics)
    : _provider(std::move(provider)),
      _numbers(std::move(numbers)),
      _clock(std::move(clock)),
      _analytics(analytics ? std::move(analytics) : AnalyticsSource(&appAnalytics)) {}

UpsertedEmptyOrder OrderRepositoryImp::upsertEmptyOrderIn(db::Executor& executor, const OrderDataProvider& provider,
                                                          const OrderNumberService& numbers, const Clock& clock,
                                                          const EmptyOrderRequest& request) {
    const auto existing = provider.getOrderByOrderIdStrict(executor, request.id);
    if (existing && !existing->deletedAt) return {*existing, false};
    const MarkedTime createdAt = MarkedTime::utcAt(clock.nowMicros());
    std::optional<std::string> orderNo;
    if (request.posDeviceId) {
        orderNo = existing ? existing->orderNo : std::optional<std::string>(numbers.generateOrderNumber(executor, *request.posDeviceId));
    }
    OrderModel order;
    order.id = request.id;
    order.orderNo = orderNo;
    order.orderType = request.orderType;
    order.salesChannel = request.salesChannel;
    order.posDeviceId = request.posDeviceId;
    order.posLocationId = request.posLocationId;
    order.userId = request.customerId;
    order.paymentStatus = request.paymentStatus;
    order.deliveryTypeId = request.deliveryTypeId;
    order.status = request.status;
    order.fulfilmentStatus = request.fulfilmentStatus;
    order.totalCurrency = request.totalCurrency;
    order.subTotal = 0;
    order.totalAmount = 0;
    order.placedById = request.placedBy;
    order.unitPriceIncludesVat = true;
    order.notes = request.notes;
    order.tableId = request.tableId;
    order.peopleServed = request.peopleServed;
    order.posVersion = std::string(kPosVersion);
    order.createdAt = createdAt;
    order.updatedAt = createdAt;
    provider.upsert(executor, order);
    return {std::move(order), true};
}

QCoro::Task<OrderModel> OrderRepositoryImp::upsertEmptyOrder(EmptyOrderRequest request) {
    const bool hasTable = request.tableId.has_value();
    std::shared_ptr<const OrderDataProvider> provider = _provider;
    auto task = _provider->runInTransaction(
        [](db::Executor& tx, std::shared_ptr<const OrderDataProvider> store,
           std::shared_ptr<const OrderNumberService> numbers, std::shared_ptr<const Clock> clock,
           EmptyOrderRequest given) { return upsertEmptyOrderIn(tx, *store, *numbers, *clock, given); },
        std::move(provider), _numbers, _clock, std::move(request));
    UpsertedEmptyOrder result = co_await std::move(task);
    if (result.written) {
        auto report = reportOrderOpened(hasTable);
        co_await std::move(report);
    }
    co_return std::move(result.order);
}

std::function<UpsertedEmptyOrder(db::Executor&)> OrderRepositoryImp::emptyOrderUpsert(EmptyOrderRequest request) const {
    std::shared_ptr<const OrderDataProvider> store = _provider;
    return [store, numbers = _numbers, clock = _clock, request = std::move(request)](db::Executor& executor) {
        return upsertEmptyOrderIn(executor, *store, *numbers, *clock, request);
    };
}

QCoro::Task<void> OrderRepositoryImp::reportOrderOpened(bool hasTable) {
    AnalyticsEvent event{"order_opened", AnalyticsProperties::object()};
    event.properties["has_table"] = hasTable;
    auto analytics = _analytics();
    co_await analytics->track(std::move(event));
}

QCoro::Task<std::optional<OrderModel>> OrderRepositoryImp::getOrderById(std::string orderId) {
    return _provider->getOrderByOrderId(std::move(orderId));
}

QCoro::Task<OrderWithDetails> OrderRepositoryImp::getOrderByIdWithDetails(std::string orderId, std::int64_t locationId,
                                                                          bool includeInventoryItems) {
    return _provider->getOrderByIdWithDetails(std::move(orderId), includeInventoryItems, locationId);
}

std::unique_ptr<db::WatchHandle> OrderRepositoryImp::watchOrderById(
    const std::string& orderId, std::function<void(const std::optional<OrderModel>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return _provider->watchOrderById(orderId, std::move(onResult), std::move(onError));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderTotal(std::string orderId, std::int64_t subTotal,
                                                               std::int64_t totalAmount, std::int64_t vatTotal,
                                                               std::int64_t loyaltyAmount) {
    OrderModel totals;
    totals.id = orderId;
    totals.subTotal = subTotal;
    totals.totalAmount = totalAmount;
    totals.loyaltyAmount = loyaltyAmount;
    totals.vatTotal = vatTotal;
    return _provider->updateOrderTotal(std::move(orderId), std::move(totals));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderStatus(std::string orderId, db::OrderStatusEnum status) {
    return _provider->updateOrderStatus(std::move(orderId), status);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderFulfilmentStatus(std::string orderId,
                                                                          db::FulfilmentStatusEnum status) {
    return _provider->updateOrderFulfilmentStatus(std::move(orderId), status);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderPaymentStatus(std::string orderId, std::int64_t paidAmount,
                                                                       db::PaymentStatusEnum paymentStatus,
                                                                       std::optional<db::OrderStatusEnum> status,
                                                                       std::optional<db::PaymentMethodEnum> paymentType) {
    return _provider->updateOrderPaymentStatus(std::move(orderId), paidAmount, paymentStatus, status, paymentType);
}

QCoro::Task<void> OrderRepositoryImp::discardOrder(std::string orderId, std::optional<std::string> parentOrderId) {
    co_await _provider->deleteOrder(std::move(orderId), std::move(parentOrderId));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::parkSale(std::string orderId, std::optional<std::string> notes,
                                                       std::optional<std::string> parkedByUserId,
                                                       std::int64_t locationId) {
    return _provider->parkSale(std::move(orderId), std::move(notes), std::move(parkedByUserId), locationId);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::unParkOrder(std::string orderId) {
    return _provider->unParkSale(std::move(orderId));
}

QCoro::Task<std::vector<OrderModel>> OrderRepositoryImp::getParkedSales(std::int64_t locationId) {
    return _provider->getParkedSales(locationId);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::removeParkedSale(std::string orderId) {
    return _provider->removeParkedSale(std::move(orderId));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updatePreBillPrintedAt(std::string orderId, std::int64_t printedAtMicros) {
    return _provider->updatePreBillPrintedAt(std::move(orderId), printedAtMicros);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateDeliveryTypeId(std::string orderId,
                                                                   std::optional<std::int64_t> deliveryTypeId) {
    return _provider->updateDeliveryTypeId(std::move(orderId), deliveryTypeId);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderCovers(std::string orderId,
                                                                std::optional<std::int64_t> peopleServed) {
    return _provider->updateOrderCovers(std::move(orderId), peopleServed);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderPickupAt(std::string orderId,
                                                                  std::optional<std::int64_t> pickupAtMicros) {
    return _provider->updateOrderPickupAt(std::move(orderId), pickupAtMicros);
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderNote(std::string orderId, std::optional<std::string> note) {
    return _provider->updateOrderNote(std::move(orderId), std::move(note));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateOrderVat(std::string orderId, std::optional<std::string> vatNumber) {
    return _provider->updateOrderVat(std::move(orderId), std::move(vatNumber));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateDigiReceiptIds(std::string orderId,
                                                                   std::vector<std::string> receiptIds) {
    return _provider->updateDigiReceiptIds(std::move(orderId), std::move(receiptIds));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::assignTableToOrder(std::string orderId, std::optional<std::string> tableId) {
    return _provider->assignTableToOrder(std::move(orderId), std::move(tableId));
}

QCoro::Task<std::int64_t> OrderRepositoryImp::updateCustomer(std::string orderId, std::optional<std::string> customerId) {
    return _provider->updateCustomer(std::move(orderId), std::move(customerId));
}

}  // namespace brelo::ordering
