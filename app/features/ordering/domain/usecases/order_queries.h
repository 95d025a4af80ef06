#pragma once

// The small reads and the one write through which the sale state machine and its neighbours
// reach an order: creating or refreshing a sale's order row, reading a row and its lines by
// id, turning a row into the order read model, and reading the read model (or its line tree)
// for this till. Empty ids and missing fields are refused with plain errors before storage is
// touched; storage failures reach the caller unless a method says otherwise.

#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/models/order_tree_node.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class DeviceRoleState;
class LogSink;
}  // namespace brelo

namespace brelo::db {
class Executor;
}  // namespace brelo::db

namespace brelo::unified_config {
struct UnifiedConfigurationModel;
}  // namespace brelo::unified_config

namespace brelo::ordering {

class OrderDetailsMapper;
class OrderRepository;
struct EmptyOrderRequest;
struct UpsertedEmptyOrder;
namespace order_lines {
class OrderableRepository;
}  // namespace order_lines

// Whether order reads include the stock of each line's item: the device configuration's
// pos → register → cart → line_item → stock → is_visible, read anew at every call; false while
// no configuration is loaded or anything on the path is missing.
class IncludeInventoryItemsProvider {
public:
    using ConfigurationSource = std::function<std::shared_ptr<const unified_config::UnifiedConfigurationModel>()>;
    explicit IncludeInventoryItemsProvider(ConfigurationSource configuration);
    bool value() const;

private:
    ConfigurationSource _configuration;
};

// What a new sale's order row is made of; everything optional, with the defaults of a sale
// started at the till.
struct UpsertOrderParams {
    std::optional<std::string> customerId;
    std::optional<std::string> notes;
    db::OrderTypeEnum orderType = db::OrderTypeEnum::order;
    // The sale as currently held: fills what is not given above.
    std::optional<OrderWithDetails> orderWithDetails;
    db::PaymentStatusEnum paymentStatus = db::PaymentStatusEnum::notPaid;
    std::optional<std::int64_t> peopleServed;
    std::optional<std::string> placedBy;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::int64_t> posLocationId;
    db::SalesChannelEnum salesChannel = db::SalesChannelEnum::pos;
    db::OrderStatusEnum status = db::OrderStatusEnum::pending;
    std::optional<std::string> tableId;
    db::CurrencyEnum totalCurrency = db::CurrencyEnum::euro;
};

class UpsertOrderUseCase {
public:
    explicit UpsertOrderUseCase(std::shared_ptr<OrderRepository> orders);
    // Creates the row (or hands back the live one) through OrderRepository::upsertEmptyOrder,
    // unfulfilled. Refuses an empty id ("id cannot be empty") and a sale without a placing
    // user ("placedById cannot be empty for order") with std::invalid_argument.
    QCoro::Task<std::optional<OrderModel>> call(std::string orderId, UpsertOrderParams params = {});

    // The same upsert for a caller's transaction. `prepare` refuses as `call` does and answers
    // the body for the caller's executor (empty when the store has no database); once the
    // caller's transaction committed, `afterCommit` reports an order the body wrote.
    struct Prepared {
        std::function<UpsertedEmptyOrder(db::Executor&)> runIn;
        bool hasTable = false;
    };
    Prepared prepare(std::string orderId, UpsertOrderParams params = {}) const;
    QCoro::Task<void> afterCommit(const Prepared& prepared, const UpsertedEmptyOrder& done) const;

private:
    EmptyOrderRequest requestFor(std::string orderId, const UpsertOrderParams& params) const;

    std::shared_ptr<OrderRepository> _orders;
};

class GetOrderByIdUseCase {
public:
    explicit GetOrderByIdUseCase(std::shared_ptr<OrderRepository> orders);
    // The row, deleted or not, or none; "Order ID cannot be empty" for an empty id.
    QCoro::Task<std::optional<OrderModel>> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
};

class GetOrderablesByOrderId {
public:
    explicit GetOrderablesByOrderId(std::shared_ptr<order_lines::OrderableRepository> orderables);
    // Every line of the order, deleted ones included; "Order ID cannot be empty" for an empty id.
    QCoro::Task<std::vector<OrderableModel>> call(std::string orderId);

private:
    std::shared_ptr<order_lines::OrderableRepository> _orderables;
};

class ConvertToOrderWithDetailsUseCase {
public:
    ConvertToOrderWithDetailsUseCase(std::shared_ptr<AppDatabase> database, std::shared_ptr<OrderDetailsMapper> mapper,
                                     std::shared_ptr<DeviceRoleState> device);
    // The read model of the row for this till's location, with each line's stock. A row
    // without id, sales channel or payment status is refused (std::invalid_argument, in that
    // order) before anything is read.
    QCoro::Task<OrderWithDetails> call(OrderModel order);

    // The same build inside a database job that is already running: what it needs of this
    // thread (the builder and the location) is taken when the job is prepared.
    struct InJob {
        std::shared_ptr<OrderDetailsMapper> mapper;
        // None when the device has no location yet: a build then fails as `call` does, with
        // the device's own failure.
        std::optional<std::int64_t> locationId;
        std::exception_ptr locationFailure;
        OrderWithDetails call(db::Executor& executor, const OrderModel& order) const;
    };
    InJob inJob() const;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<OrderDetailsMapper> _mapper;
    std::shared_ptr<DeviceRoleState> _device;
};

class GetOrderTreeByIdUseCase {
public:
    GetOrderTreeByIdUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<DeviceRoleState> device,
                            std::shared_ptr<IncludeInventoryItemsProvider> includeInventoryItems,
                            std::shared_ptr<LogSink> log);

    // The order read for this till's location, stock as the configuration asks.
    QCoro::Task<OrderWithDetails> read(std::string orderId);
    // The read model, or none for an empty id (nothing read) or a failed read (logged).
    QCoro::Task<std::optional<OrderWithDetails>> detailsOrNull(std::string orderId);
    // The line tree of the order read.
    QCoro::Task<std::vector<OrderTreeNode>> call(std::string orderId);
    // The read tree when it has lines; `fallback` for a missing or empty id, an empty tree or a
    // failed read (logged).
    QCoro::Task<std::vector<OrderTreeNode>> orFallback(std::optional<std::string> orderId,
                                                       std::vector<OrderTreeNode> fallback);
    // orFallback when `refresh` is set, else `tree` as it is.
    QCoro::Task<std::vector<OrderTreeNode>> refreshedOrFallback(std::optional<std::string> orderId,
                                                                std::vector<OrderTreeNode> tree, bool refresh);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<DeviceRoleState> _device;
    std::shared_ptr<IncludeInventoryItemsProvider> _includeInventoryItems;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
