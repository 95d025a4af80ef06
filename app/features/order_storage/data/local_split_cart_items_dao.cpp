#include "app/features/order_storage/data/local_split_cart_items_dao.h"

#include "app/database/database.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/features/order_storage/data/finished_orders.h"
#include "app/utils/clock.h"

#include <functional>
#include <utility>

namespace brelo::db::daos {

void LocalSplitCartItemsDao::addToCart(Executor& executor, const Clock& clock, const std::string& id,
                                       const std::string& orderId, const std::string& orderableId, double quantity) {
    const std::int64_t now = clock.nowMicros();
    customStatement(executor,
                    "INSERT INTO \"local_split_cart_items\" (\"id\", \"order_id\", \"orderable_id\", \"quantity\", "
                    "\"created_at\", \"updated_at\") VALUES (?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT(\"order_id\", \"orderable_id\") DO UPDATE SET "
                    "\"quantity\" = \"local_split_cart_items\".\"quantity\" + excluded.\"quantity\", "
                    "\"updated_at\" = excluded.\"updated_at\"",
                    {id, orderId, orderableId, quantity, now, now},
                    {{"local_split_cart_items", UpdateKind::Insert}, {"local_split_cart_items", UpdateKind::Update}});
}

void LocalSplitCartItemsDao::removeFromCart(Executor& executor, const std::string& orderId,
                                            const std::string& orderableId) {
    remove<LocalSplitCartItemsTable>(executor, "\"order_id\" = ? AND \"orderable_id\" = ?", {orderId, orderableId});
}

std::int64_t LocalSplitCartItemsDao::clearCart(Executor& executor, const std::string& orderId) {
    return remove<LocalSplitCartItemsTable>(executor, "\"order_id\" = ?", {orderId});
}

std::int64_t LocalSplitCartItemsDao::sweepOrphanedCarts(Executor& executor) {
    SqlArgs args;
    const std::string where = finishedOrderCondition("\"local_split_cart_items\".\"order_id\"", args);
    return remove<LocalSplitCartItemsTable>(executor, where, args);
}

}  // namespace brelo::db::daos

namespace brelo::order_storage {

using db::daos::LocalSplitCartItemsDao;

DatabaseLocalSplitCartItemsDao::DatabaseLocalSplitCartItemsDao(std::shared_ptr<db::Database> database,
                                                               const Clock& clock)
    : _database(std::move(database)), _clock(clock) {}

QCoro::Task<void> DatabaseLocalSplitCartItemsDao::addToCart(std::string id, std::string orderId,
                                                            std::string orderableId, double quantity) {
    co_await _database->write(&LocalSplitCartItemsDao::addToCart, std::cref(_clock), std::move(id),
                              std::move(orderId), std::move(orderableId), quantity);
}

QCoro::Task<void> DatabaseLocalSplitCartItemsDao::removeFromCart(std::string orderId, std::string orderableId) {
    co_await _database->write(&LocalSplitCartItemsDao::removeFromCart, std::move(orderId), std::move(orderableId));
}

QCoro::Task<std::int64_t> DatabaseLocalSplitCartItemsDao::clearCart(std::string orderId) {
    co_return co_await _database->write(&LocalSplitCartItemsDao::clearCart, std::move(orderId));
}

QCoro::Task<std::int64_t> DatabaseLocalSplitCartItemsDao::sweepOrphanedCarts() {
    co_return co_await _database->write(&LocalSplitCartItemsDao::sweepOrphanedCarts);
}

}  // namespace brelo::order_storage
