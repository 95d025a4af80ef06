#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"

#include "app/database/daos/dao_support.h"
#include "app/features/order_storage/data/delivery_types_dao.h"
#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"
#include "app/utils/clock.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

using db::daos::OrderablesCheckoutFieldsDao;

PrimaryDeliveryTypeDataProvider::PrimaryDeliveryTypeDataProvider(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<std::optional<db::DeliveryType>> PrimaryDeliveryTypeDataProvider::getByType() const {
    co_return co_await _database->read(&db::daos::DeliveryTypesDao::getByType);
}

QCoro::Task<std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>>
OrderableCheckoutFieldsDataProvider::getOrderableCheckoutFields(std::string orderableId) const {
    auto task = database()->read(
        [](db::Executor& executor, const OrderableCheckoutFieldsDataProvider* provider, std::string line) {
            return provider->getOrderableCheckoutFields(executor, line);
        },
        this, std::move(orderableId));
    co_return co_await std::move(task);
}

QCoro::Task<std::int64_t> OrderableCheckoutFieldsDataProvider::updateOrderableCheckoutFields(
    std::int64_t checkoutFieldId, std::string value, std::string orderableId) const {
    auto task = database()->write(
        [](db::Executor& executor, const OrderableCheckoutFieldsDataProvider* provider, std::int64_t field,
           std::string text, std::string line) { return provider->updateOrderableCheckoutFields(executor, field, text, line); },
        this, checkoutFieldId, std::move(value), std::move(orderableId));
    co_return co_await std::move(task);
}

PrimaryOrderableCheckoutFieldsDataProvider::PrimaryOrderableCheckoutFieldsDataProvider(
    std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock)
    : _database(std::move(database)), _clock(std::move(clock)) {}

std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>
PrimaryOrderableCheckoutFieldsDataProvider::getOrderableCheckoutFields(db::Executor& executor,
                                                                       const std::string& orderableId) const {
    return OrderablesCheckoutFieldsDao::getOrderableCheckoutFields(executor, orderableId);
}

std::int64_t PrimaryOrderableCheckoutFieldsDataProvider::updateOrderableCheckoutFields(
    db::Executor& executor, std::int64_t checkoutFieldId, const std::string& value,
    const std::string& orderableId) const {
    return OrderablesCheckoutFieldsDao::edit(executor, *_clock, checkoutFieldId, value, orderableId);
}

std::int64_t PrimaryOrderableCheckoutFieldsDataProvider::createOrderableCheckoutField(
    db::Executor& executor, std::int64_t checkoutFieldId, const std::optional<std::string>& value,
    const std::string& orderableId) const {
    const db::Rows defined = executor.runSelect("SELECT 1 FROM checkout_fields WHERE id = ?1 LIMIT 1", {checkoutFieldId});
    if (defined.size() == 0) {
        throw std::invalid_argument("Checkout field " + std::to_string(checkoutFieldId) + " has no definition");
    }
    return OrderablesCheckoutFieldsDao::create(executor, checkoutFieldId, value, orderableId);
}

DeliveryTypeRepositoryImpl::DeliveryTypeRepositoryImpl(std::shared_ptr<PrimaryDeliveryTypeDataProvider> provider)
    : _provider(std::move(provider)) {}

QCoro::Task<std::optional<db::DeliveryType>> DeliveryTypeRepositoryImpl::getByType() {
    co_return co_await _provider->getByType();
}

GetDeliveryTypeUseCase::GetDeliveryTypeUseCase(std::shared_ptr<DeliveryTypeRepository> repository)
    : _repository(std::move(repository)) {}

QCoro::Task<std::optional<db::DeliveryType>> GetDeliveryTypeUseCase::call() { co_return co_await _repository->getByType(); }

}  // namespace brelo::ordering
