#include "app/features/ordering/domain/usecases/order_queries.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/unified_configuration/domain/config_models.h"
#include "app/features/unified_configuration/domain/config_path.h"
#include "app/utils/log_sink.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

constexpr const char* kEmptyOrderId = "Order ID cannot be empty";

// One database job: the mapper's build of the row, with stock, for the location.
OrderWithDetails mapOrderWithStock(db::Executor& executor, const std::shared_ptr<OrderDetailsMapper>& mapper,
                                   std::int64_t locationId, const OrderModel& order) {
    return mapper->mapToDetails(executor, true, locationId, order);
}

template <typename T>
std::optional<T> givenOr(const std::optional<T>& given, const std::optional<OrderWithDetails>& details,
                         std::optional<T> OrderModel::*field) {
    if (given) return given;
    if (details) return details->order.*field;
    return std::nullopt;
}

}  // namespace

// ---- IncludeInventoryItemsProvider

IncludeInventoryItemsProvider::IncludeInventoryItemsProvider(ConfigurationSource configuration)
    : _configuration(std::move(configuration)) {}

bool IncludeInventoryItemsProvider::value() const {
    using namespace unified_config;
    const auto config = _configuration ? _configuration() : nullptr;
    const bool* visible =
        path::walk(config.get(), &UnifiedConfigurationModel::pos, &PosConfigModel::register_, &RegisterConfigModel::cart,
                   &CartConfigModel::lineItem, &LineItemConfigModel::stock, &LineItemStockConfigModel::isVisible);
    return path::orElse(visible, false);
}

// ---- UpsertOrderUseCase

UpsertOrderUseCase::UpsertOrderUseCase(std::shared_ptr<OrderRepository> orders) : _orders(std::move(orders)) {}

EmptyOrderRequest UpsertOrderUseCase::requestFor(std::string orderId, const UpsertOrderParams& params) const {
    if (orderId.empty()) throw std::invalid_argument("id cannot be empty");
    const auto& details = params.orderWithDetails;
    std::optional<std::string> placedBy = givenOr(params.placedBy, details, &OrderModel::placedById);
    if (!placedBy) throw std::invalid_argument("placedById cannot be empty for order");

    return EmptyOrderRequest{
        .id = std::move(orderId),
        .customerId = givenOr(params.customerId, details, &OrderModel::userId),
        .deliveryTypeId = details ? details->order.deliveryTypeId : std::nullopt,
        .fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled,
        .notes = givenOr(params.notes, details, &OrderModel::notes),
        .orderType = params.orderType,
        .paymentStatus = params.paymentStatus,
        .peopleServed = givenOr(params.peopleServed, details, &OrderModel::peopleServed),
        .placedBy = std::move(placedBy),
        .posDeviceId = givenOr(params.posDeviceId, details, &OrderModel::posDeviceId),
        .posLocationId = givenOr(params.posLocationId, details, &OrderModel::posLocationId),
        .salesChannel = params.salesChannel,
        .status = params.status,
        .tableId = givenOr(params.tableId, details, &OrderModel::tableId),
        .totalCurrency = params.totalCurrency};
}

QCoro::Task<std::optional<OrderModel>> UpsertOrderUseCase::call(std::string orderId, UpsertOrderParams params) {
    EmptyOrderRequest request = requestFor(std::move(orderId), params);
    auto upsert = _orders->upsertEmptyOrder(std::move(request));
    co_return co_await std::move(upsert);
}

UpsertOrderUseCase::Prepared UpsertOrderUseCase::prepare(std::string orderId, UpsertOrderParams params) const {
    EmptyOrderRequest request = requestFor(std::move(orderId), params);
    const bool hasTable = request.tableId.has_value();
    return Prepared{.runIn = _orders->emptyOrderUpsert(std::move(request)), .hasTable = hasTable};
}

QCoro::Task<void> UpsertOrderUseCase::afterCommit(const Prepared& prepared, const UpsertedEmptyOrder& done) const {
    if (!done.written) co_return;
    auto report = _orders->reportOrderOpened(prepared.hasTable);
    co_await std::move(report);
}

// ---- GetOrderByIdUseCase, GetOrderablesByOrderId

GetOrderByIdUseCase::GetOrderByIdUseCase(std::shared_ptr<OrderRepository> orders) : _orders(std::move(orders)) {}

QCoro::Task<std::optional<OrderModel>> GetOrderByIdUseCase::call(std::string orderId) {
    if (orderId.empty()) throw std::invalid_argument(kEmptyOrderId);
    auto read = _orders->getOrderById(std::move(orderId));
    co_return co_await std::move(read);
}

GetOrderablesByOrderId::GetOrderablesByOrderId(std::shared_ptr<order_lines::OrderableRepository> orderables)
    : _orderables(std::move(orderables)) {}

QCoro::Task<std::vector<OrderableModel>> GetOrderablesByOrderId::call(std::string orderId) {
    if (orderId.empty()) throw std::invalid_argument(kEmptyOrderId);
    auto read = _orderables->getOrderablesByOrderId(std::move(orderId), true);
    co_return co_await std::move(read);
}

// ---- ConvertToOrderWithDetailsUseCase

ConvertToOrderWithDetailsUseCase::ConvertToOrderWithDetailsUseCase(std::shared_ptr<AppDatabase> database,
                                                                   std::shared_ptr<OrderDetailsMapper> mapper,
                                                                   std::shared_ptr<DeviceRoleState> device)
    : _database(std::move(database)), _mapper(std::move(mapper)), _device(std::move(device)) {}

namespace {

void checkConvertible(const OrderModel& order) {
    if (!order.id) throw std::invalid_argument("Order id cannot be null");
    if (!order.salesChannel) throw std::invalid_argument("Sales channel cannot be null");
    if (!order.paymentStatus) throw std::invalid_argument("Payment status cannot be null");
}

}  // namespace

QCoro::Task<OrderWithDetails> ConvertToOrderWithDetailsUseCase::call(OrderModel order) {
    checkConvertible(order);
    const std::int64_t locationId = _device->locationId();
    co_return co_await _database->read(&mapOrderWithStock, _mapper, locationId, std::move(order));
}

ConvertToOrderWithDetailsUseCase::InJob ConvertToOrderWithDetailsUseCase::inJob() const {
    InJob job{_mapper, std::nullopt, nullptr};
    try {
        job.locationId = _device->locationId();
    } catch (...) {
        job.locationFailure = std::current_exception();  // thrown when a build needs it
    }
    return job;
}

OrderWithDetails ConvertToOrderWithDetailsUseCase::InJob::call(db::Executor& executor, const OrderModel& order) const {
    checkConvertible(order);
    if (!locationId) std::rethrow_exception(locationFailure);
    return mapOrderWithStock(executor, mapper, *locationId, order);
}

// ---- GetOrderTreeByIdUseCase

GetOrderTreeByIdUseCase::GetOrderTreeByIdUseCase(std::shared_ptr<OrderRepository> orders,
                                                 std::shared_ptr<DeviceRoleState> device,
                                                 std::shared_ptr<IncludeInventoryItemsProvider> includeInventoryItems,
                                                 std::shared_ptr<LogSink> log)
    : _orders(std::move(orders)),
      _device(std::move(device)),
      _includeInventoryItems(std::move(includeInventoryItems)),
      _log(std::move(log)) {}

QCoro::Task<OrderWithDetails> GetOrderTreeByIdUseCase::read(std::string orderId) {
    const std::int64_t locationId = _device->locationId();
    auto details = _orders->getOrderByIdWithDetails(std::move(orderId), locationId, _includeInventoryItems->value());
    co_return co_await std::move(details);
}

QCoro::Task<std::optional<OrderWithDetails>> GetOrderTreeByIdUseCase::detailsOrNull(std::string orderId) {
    if (orderId.empty()) co_return std::nullopt;
    std::exception_ptr failure;
    try {
        auto details = read(orderId);
        co_return co_await std::move(details);
    } catch (...) {
        failure = std::current_exception();
    }
    _log->error("GetOrderTreeByIdUseCase: failed to load order " + orderId, failure);
    co_return std::nullopt;
}

QCoro::Task<std::vector<OrderTreeNode>> GetOrderTreeByIdUseCase::call(std::string orderId) {
    auto read = this->read(std::move(orderId));
    const OrderWithDetails details = co_await std::move(read);
    co_return details.treeStructure();
}

QCoro::Task<std::vector<OrderTreeNode>> GetOrderTreeByIdUseCase::orFallback(std::optional<std::string> orderId,
                                                                           std::vector<OrderTreeNode> fallback) {
    if (!orderId || orderId->empty()) co_return fallback;
    std::exception_ptr failure;
    try {
        auto tree = call(*orderId);
        auto read = co_await std::move(tree);
        if (read.empty()) co_return fallback;
        co_return read;
    } catch (...) {
        failure = std::current_exception();
    }
    _log->log(LogLevel::warning,
              "GetOrderTreeByIdUseCase: failed to refresh order " + *orderId + ", falling back to in-memory tree",
              failure);
    co_return fallback;
}

QCoro::Task<std::vector<OrderTreeNode>> GetOrderTreeByIdUseCase::refreshedOrFallback(std::optional<std::string> orderId,
                                                                                    std::vector<OrderTreeNode> tree,
                                                                                    bool refresh) {
    if (!refresh) co_return tree;
    auto refreshed = orFallback(std::move(orderId), std::move(tree));
    co_return co_await std::move(refreshed);
}

}  // namespace brelo::ordering
