#include "app/features/order_storage/data/local_order_discount_removals_dao.h"

#include "app/database/database.h"
#include "app/database/table.h"
#include "app/features/order_storage/data/finished_orders.h"
#include "app/utils/clock.h"

#include <functional>
#include <utility>

namespace brelo::db::daos {

void LocalOrderDiscountRemovalsDao::insert(Executor& executor, const Clock& clock, std::int64_t discountId,
                                           AutomaticDiscountKind kind, const std::string& orderId,
                                           const std::optional<std::string>& removedByUserId,
                                           const std::optional<std::string>& title) {
    db::insert(executor,
               LocalOrderDiscountRemovalsCompanion::insert(orderId, discountId, kind, title, removedByUserId,
                                                           std::optional<std::int64_t>(clock.nowMicros())),
               InsertMode::InsertOrIgnore);
}

std::int64_t LocalOrderDiscountRemovalsDao::remove(Executor& executor, std::int64_t discountId,
                                                   const std::string& orderId) {
    return db::remove<LocalOrderDiscountRemovalsTable>(executor, "\"order_id\" = ? AND \"discount_id\" = ?",
                                                       {orderId, discountId});
}

std::vector<LocalOrderDiscountRemoval> LocalOrderDiscountRemovalsDao::getForOrder(Executor& executor,
                                                                                  const std::string& orderId) {
    return select<LocalOrderDiscountRemovalsTable>(executor, "\"order_id\" = ?", {orderId}, "\"created_at\" ASC");
}

std::int64_t LocalOrderDiscountRemovalsDao::deleteForFinishedOrders(Executor& executor) {
    SqlArgs args;
    const std::string where = finishedOrderCondition("\"local_order_discount_removals\".\"order_id\"", args);
    return db::remove<LocalOrderDiscountRemovalsTable>(executor, where, args);
}

}  // namespace brelo::db::daos

namespace brelo::order_storage {

using db::daos::LocalOrderDiscountRemovalsDao;

DatabaseLocalOrderDiscountRemovalsDao::DatabaseLocalOrderDiscountRemovalsDao(std::shared_ptr<db::Database> database,
                                                                             const Clock& clock)
    : _database(std::move(database)), _clock(clock) {}

QCoro::Task<void> DatabaseLocalOrderDiscountRemovalsDao::insert(std::int64_t discountId, db::AutomaticDiscountKind kind,
                                                                std::string orderId,
                                                                std::optional<std::string> removedByUserId,
                                                                std::optional<std::string> title) {
    co_await _database->write(&LocalOrderDiscountRemovalsDao::insert, std::cref(_clock), discountId, kind,
                              std::move(orderId), std::move(removedByUserId), std::move(title));
}

QCoro::Task<std::int64_t> DatabaseLocalOrderDiscountRemovalsDao::remove(std::int64_t discountId, std::string orderId) {
    co_return co_await _database->write(&LocalOrderDiscountRemovalsDao::remove, discountId, std::move(orderId));
}

QCoro::Task<std::vector<db::LocalOrderDiscountRemoval>> DatabaseLocalOrderDiscountRemovalsDao::getForOrder(
    std::string orderId) {
    co_return co_await _database->read(&LocalOrderDiscountRemovalsDao::getForOrder, std::move(orderId));
}

QCoro::Task<std::int64_t> DatabaseLocalOrderDiscountRemovalsDao::deleteForFinishedOrders() {
    co_return co_await _database->write(&LocalOrderDiscountRemovalsDao::deleteForFinishedOrders);
}

}  // namespace brelo::order_storage
