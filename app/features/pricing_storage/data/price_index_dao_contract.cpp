#include "app/features/pricing_storage/data/price_index_dao_contract.h"

#include "app/database/database.h"
#include "app/features/pricing_storage/data/price_index_dao.h"

#include <utility>

namespace brelo::pricing_storage {

DatabasePriceIndexDao::DatabasePriceIndexDao(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

QCoro::Task<std::vector<VariantPriceOption>> DatabasePriceIndexDao::priceOptionsFor(
    catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t priceableId,
    db::PriceableTypeEnum priceableType) {
    co_return co_await _database->read(&PriceIndexDao::priceOptionsFor, std::move(customer), locationId, posDeviceId,
                                       priceableId, priceableType);
}

}  // namespace brelo::pricing_storage
