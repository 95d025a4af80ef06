#include "app/features/ordering/data/repositories/orderable_checkout_fields_repository_impl.h"

#include "app/database/database.h"
#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"
#include "app/utils/clock.h"

#include <functional>
#include <stdexcept>

namespace brelo::ordering {

using db::daos::OrderablesCheckoutFieldsDao;

OrderableCheckoutFieldsRepositoryImpl::OrderableCheckoutFieldsRepositoryImpl(std::shared_ptr<db::Database> database,
                                                                             std::shared_ptr<Clock> clock)
    : _database(std::move(database)), _clock(std::move(clock)) {}

QCoro::Task<std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>>
OrderableCheckoutFieldsRepositoryImpl::getOrderableCheckoutField(std::string orderableId) {
    co_return co_await _database->read(&OrderablesCheckoutFieldsDao::getOrderableCheckoutFields, std::move(orderableId));
}

QCoro::Task<std::int64_t> OrderableCheckoutFieldsRepositoryImpl::updateOrderableCheckoutFields(
    std::optional<std::int64_t> checkoutFieldId, std::optional<std::string> value, std::string orderableId) {
    if (!checkoutFieldId) throw std::invalid_argument("checkoutFieldId must be an integer");
    if (!value) throw std::invalid_argument("value must be a text");
    co_return co_await _database->write(&OrderablesCheckoutFieldsDao::edit, std::cref(*_clock), *checkoutFieldId,
                                        std::move(*value), std::move(orderableId));
}

}  // namespace brelo::ordering
