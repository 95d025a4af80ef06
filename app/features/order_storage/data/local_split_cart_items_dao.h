#pragma once

#include "app/database/executor.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <string>

namespace brelo {
class Clock;
}

namespace brelo::db {
class Database;
}

namespace brelo::db::daos {

// The split-payment cart ("local_split_cart_items"): the quantity of each line of an order
// that the next split payment covers, keyed by order id only (the till's own orders and the
// replica's alike). Each operation is one statement without a transaction of its own.
class LocalSplitCartItemsDao {
public:
    LocalSplitCartItemsDao() = delete;

    // Puts the line into the order's cart with `created_at` and `updated_at` now; when the
    // order's cart holds the line already, adds `quantity` to its quantity and stamps
    // `updated_at` instead (the row keeps its id and `created_at`; `id` is dropped). One upsert.
    static void addToCart(Executor& executor, const Clock& clock, const std::string& id, const std::string& orderId,
                          const std::string& orderableId, double quantity);
    static void removeFromCart(Executor& executor, const std::string& orderId, const std::string& orderableId);
    // Answers the number of rows deleted.
    static std::int64_t clearCart(Executor& executor, const std::string& orderId);
    // Deletes the cart rows of finished orders (finished_orders.h); answers how many.
    static std::int64_t sweepOrphanedCarts(Executor& executor);
};

}  // namespace brelo::db::daos

namespace brelo::order_storage {

// The split-payment cart as the service registry hands it out.
class LocalSplitCartItemsDaoContract {
public:
    virtual ~LocalSplitCartItemsDaoContract() = default;
    virtual QCoro::Task<void> addToCart(std::string id, std::string orderId, std::string orderableId,
                                        double quantity) = 0;
    virtual QCoro::Task<void> removeFromCart(std::string orderId, std::string orderableId) = 0;
    virtual QCoro::Task<std::int64_t> clearCart(std::string orderId) = 0;
    virtual QCoro::Task<std::int64_t> sweepOrphanedCarts() = 0;
};

class DatabaseLocalSplitCartItemsDao final : public LocalSplitCartItemsDaoContract {
public:
    DatabaseLocalSplitCartItemsDao(std::shared_ptr<db::Database> database, const Clock& clock);

    QCoro::Task<void> addToCart(std::string id, std::string orderId, std::string orderableId,
                                double quantity) override;
    QCoro::Task<void> removeFromCart(std::string orderId, std::string orderableId) override;
    QCoro::Task<std::int64_t> clearCart(std::string orderId) override;
    QCoro::Task<std::int64_t> sweepOrphanedCarts() override;

private:
    std::shared_ptr<db::Database> _database;
    const Clock& _clock;
};

}  // namespace brelo::order_storage
