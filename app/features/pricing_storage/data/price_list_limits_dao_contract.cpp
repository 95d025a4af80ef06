#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"

#include "app/database/database.h"
#include "app/features/pricing_storage/data/price_list_limits_dao.h"

#include <utility>

namespace brelo::pricing_storage {

DatabasePriceListLimitsDao::DatabasePriceListLimitsDao(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<std::vector<PriceListLimitWindow>> DatabasePriceListLimitsDao::limitsForVariants(
    std::set<std::int64_t> variantIds) {
    if (variantIds.empty()) co_return std::vector<PriceListLimitWindow>{};
    co_return co_await _database->read(&PriceListLimitsDao::limitsForVariants, std::move(variantIds));
}

QCoro::Task<std::vector<db::PriceListLimitUsage>> DatabasePriceListLimitsDao::usagesFor(std::set<std::string> limitIds,
                                                                                        std::string userId) {
    if (limitIds.empty()) co_return std::vector<db::PriceListLimitUsage>{};
    co_return co_await _database->read(&PriceListLimitsDao::usagesFor, std::move(limitIds), std::move(userId));
}

QCoro::Task<std::vector<LimitedLineRow>> DatabasePriceListLimitsDao::localLinesFor(std::string currentOrderId,
                                                                                   PriceListLimitWindow window,
                                                                                   std::string userId) {
    co_return co_await _database->read(&PriceListLimitsDao::localLinesFor, std::move(currentOrderId), std::move(window),
                                       std::move(userId));
}

QCoro::Task<PriceListSwitches> DatabasePriceListLimitsDao::priceListSwitches() {
    co_return co_await _database->read(&PriceListLimitsDao::priceListSwitches);
}

std::unique_ptr<db::WatchHandle> DatabasePriceListLimitsDao::watchPriceListSwitches(
    std::function<void(const PriceListSwitches&)> onResult, std::function<void(std::exception_ptr)> onError) {
    return PriceListLimitsDao::watchPriceListSwitches(*_database, std::move(onResult), std::move(onError));
}

}  // namespace brelo::pricing_storage
