#include "app/features/order_storage/data/orderables_dao_contract.h"

#include "app/database/database.h"
#include "app/utils/clock.h"

#include <utility>

namespace brelo::order_storage {

using db::daos::OrderablesDao;

DatabaseOrderablesDao::DatabaseOrderablesDao(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock)
    : _database(std::move(database)), _clock(std::move(clock)) {}

QCoro::Task<std::int64_t> DatabaseOrderablesDao::create(OrderableModel line) {
    co_return co_await _database->write(&OrderablesDao::create, std::cref(*_clock), std::move(line));
}

QCoro::Task<void> DatabaseOrderablesDao::upsertMultiple(std::vector<OrderableModel> lines) {
    co_await _database->write(&OrderablesDao::upsertMultiple, std::cref(*_clock), std::move(lines));
}

QCoro::Task<std::int64_t> DatabaseOrderablesDao::patch(std::string id, db::daos::OrderablePatch values) {
    co_return co_await _database->write(&OrderablesDao::patch, std::cref(*_clock), std::move(id), std::move(values));
}

QCoro::Task<std::int64_t> DatabaseOrderablesDao::remove(std::string id) {
    co_return co_await _database->write(&OrderablesDao::remove, std::cref(*_clock), std::move(id));
}

QCoro::Task<std::optional<db::Orderable>> DatabaseOrderablesDao::getById(std::string id) {
    co_return co_await _database->read(&OrderablesDao::getById, std::move(id));
}

QCoro::Task<std::vector<db::Orderable>> DatabaseOrderablesDao::getByOrderId(std::string orderId, bool withTrashed) {
    co_return co_await _database->read(&OrderablesDao::getByOrderId, std::move(orderId), withTrashed);
}

QCoro::Task<std::vector<db::Orderable>> DatabaseOrderablesDao::getByParentOrderableId(std::string parentOrderableId) {
    co_return co_await _database->read(&OrderablesDao::getByParentOrderableId, std::move(parentOrderableId));
}

QCoro::Task<std::vector<db::Orderable>> DatabaseOrderablesDao::getWithChildren(std::string id, bool withRefund) {
    co_return co_await _database->read(&OrderablesDao::getWithChildren, std::move(id), withRefund);
}

}  // namespace brelo::order_storage
