#pragma once

#include "app/database/executor.h"
#include "app/database/generated/enums.h"
#include "app/database/generated/tables_orders.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {
class Database;
}

namespace brelo::db::daos {

// The automatic discounts staff took off an order ("local_order_discount_removals"), one per
// order and discount. Each operation is one statement without a transaction of its own.
class LocalOrderDiscountRemovalsDao {
public:
    LocalOrderDiscountRemovalsDao() = delete;

    // Records the removal, created now, unless the order has one for the discount already:
    // the first one stays with its kind, title, user and time.
    static void insert(Executor& executor, const Clock& clock, std::int64_t discountId, AutomaticDiscountKind kind,
                       const std::string& orderId, const std::optional<std::string>& removedByUserId,
                       const std::optional<std::string>& title);
    // Answers the number of rows deleted.
    static std::int64_t remove(Executor& executor, std::int64_t discountId, const std::string& orderId);
    // Oldest first (rows without a time first).
    static std::vector<LocalOrderDiscountRemoval> getForOrder(Executor& executor, const std::string& orderId);
    // Deletes the removals of finished orders (finished_orders.h); answers how many.
    static std::int64_t deleteForFinishedOrders(Executor& executor);
};

}  // namespace brelo::db::daos

namespace brelo::order_storage {

class LocalOrderDiscountRemovalsDaoContract {
public:
    virtual ~LocalOrderDiscountRemovalsDaoContract() = default;
    virtual QCoro::Task<void> insert(std::int64_t discountId, db::AutomaticDiscountKind kind, std::string orderId,
                                     std::optional<std::string> removedByUserId,
                                     std::optional<std::string> title) = 0;
    virtual QCoro::Task<std::int64_t> remove(std::int64_t discountId, std::string orderId) = 0;
    virtual QCoro::Task<std::vector<db::LocalOrderDiscountRemoval>> getForOrder(std::string orderId) = 0;
    virtual QCoro::Task<std::int64_t> deleteForFinishedOrders() = 0;
};

class DatabaseLocalOrderDiscountRemovalsDao final : public LocalOrderDiscountRemovalsDaoContract {
public:
    DatabaseLocalOrderDiscountRemovalsDao(std::shared_ptr<db::Database> database, const Clock& clock);

    QCoro::Task<void> insert(std::int64_t discountId, db::AutomaticDiscountKind kind, std::string orderId,
                             std::optional<std::string> removedByUserId, std::optional<std::string> title) override;
    QCoro::Task<std::int64_t> remove(std::int64_t discountId, std::string orderId) override;
    QCoro::Task<std::vector<db::LocalOrderDiscountRemoval>> getForOrder(std::string orderId) override;
    QCoro::Task<std::int64_t> deleteForFinishedOrders() override;

private:
    std::shared_ptr<db::Database> _database;
    const Clock& _clock;
};

}  // namespace brelo::order_storage
