#include "app/features/order_storage/data/orders_dao_contract.h"

#include "app/database/database.h"
#include "app/utils/clock.h"

#include <utility>

namespace brelo::order_storage {

using db::daos::OrdersDao;

DatabaseOrdersDao::DatabaseOrdersDao(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock)
    : _database(std::move(database)), _clock(std::move(clock)) {}

QCoro::Task<std::int64_t> DatabaseOrdersDao::upsert(OrderModel order) {
    co_return co_await _database->write(&OrdersDao::upsert, std::cref(*_clock), std::move(order));
}

QCoro::Task<std::int64_t> DatabaseOrdersDao::remove(std::string orderId, std::optional<std::string> parentOrderId) {
    co_return co_await _database->write(&OrdersDao::remove, std::cref(*_clock), std::move(orderId),
                                        std::move(parentOrderId));
}

QCoro::Task<std::optional<db::Order>> DatabaseOrdersDao::getById(std::string orderId) {
    co_return co_await _database->read(&OrdersDao::getById, std::move(orderId));
}

QCoro::Task<std::vector<db::daos::RecentOrder>> DatabaseOrdersDao::getRecentOrders(
    std::int64_t limit, std::optional<std::int64_t> locationId) {
    co_return co_await _database->read(&OrdersDao::getRecentOrders, limit, locationId);
}

QCoro::Task<std::vector<OrderableModel>> DatabaseOrdersDao::getRecentOrderLines(std::vector<std::string> orderIds) {
    co_return co_await _database->read(&OrdersDao::getRecentOrderLines, std::move(orderIds));
}

QCoro::Task<std::int64_t> DatabaseOrdersDao::updateOrderStatus(std::string orderId, db::OrderStatusEnum status,
                                                               std::string updatedAt) {
    co_return co_await _database->write(&OrdersDao::updateOrderStatus, std::cref(*_clock), std::move(orderId), status,
                                        std::move(updatedAt));
}

QCoro::Task<std::int64_t> DatabaseOrdersDao::updateOrderFulfilmentStatus(std::string orderId,
                                                                         db::FulfilmentStatusEnum status,
                                                                         std::string updatedAt) {
    co_return co_await _database->write(&OrdersDao::updateOrderFulfilmentStatus, std::cref(*_clock),
                                        std::move(orderId), status, std::move(updatedAt));
}

std::unique_ptr<db::WatchHandle> DatabaseOrdersDao::watchById(
    const std::string& orderId, std::function<void(const std::optional<db::Order>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return OrdersDao::watchById(*_database, orderId, std::move(onResult), std::move(onError));
}

}  // namespace brelo::order_storage
