#pragma once

// The order access object as the service registry hands it out: each operation sends the
// matching `OrdersDao` function to the database as one job.

#include "app/features/order_storage/data/orders_dao.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::order_storage {

class OrdersDaoContract {
public:
    virtual ~OrdersDaoContract() = default;

    virtual QCoro::Task<std::int64_t> upsert(OrderModel order) = 0;
    virtual QCoro::Task<std::int64_t> remove(std::string orderId, std::optional<std::string> parentOrderId) = 0;
    virtual QCoro::Task<std::optional<db::Order>> getById(std::string orderId) = 0;
    virtual QCoro::Task<std::vector<db::daos::RecentOrder>> getRecentOrders(std::int64_t limit,
                                                                            std::optional<std::int64_t> locationId) = 0;
    virtual QCoro::Task<std::vector<OrderableModel>> getRecentOrderLines(std::vector<std::string> orderIds) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderStatus(std::string orderId, db::OrderStatusEnum status,
                                                        std::string updatedAt) = 0;
    virtual QCoro::Task<std::int64_t> updateOrderFulfilmentStatus(std::string orderId,
                                                                  db::FulfilmentStatusEnum status,
                                                                  std::string updatedAt) = 0;
    // See OrdersDao::watchById.
    virtual std::unique_ptr<db::WatchHandle> watchById(const std::string& orderId,
                                                       std::function<void(const std::optional<db::Order>&)> onResult,
                                                       std::function<void(std::exception_ptr)> onError = {}) = 0;
};

// The contract over the till's one database.
class DatabaseOrdersDao final : public OrdersDaoContract {
public:
    DatabaseOrdersDao(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock);

    QCoro::Task<std::int64_t> upsert(OrderModel order) override;
    QCoro::Task<std::int64_t> remove(std::string orderId, std::optional<std::string> parentOrderId) override;
    QCoro::Task<std::optional<db::Order>> getById(std::string orderId) override;
    QCoro::Task<std::vector<db::daos::RecentOrder>> getRecentOrders(std::int64_t limit,
                                                                    std::optional<std::int64_t> locationId) override;
    QCoro::Task<std::vector<OrderableModel>> getRecentOrderLines(std::vector<std::string> orderIds) override;
    QCoro::Task<std::int64_t> updateOrderStatus(std::string orderId, db::OrderStatusEnum status,
                                                std::string updatedAt) override;
    QCoro::Task<std::int64_t> updateOrderFulfilmentStatus(std::string orderId, db::FulfilmentStatusEnum status,
                                                          std::string updatedAt) override;
    std::unique_ptr<db::WatchHandle> watchById(const std::string& orderId,
                                               std::function<void(const std::optional<db::Order>&)> onResult,
                                               std::function<void(std::exception_ptr)> onError = {}) override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::order_storage
