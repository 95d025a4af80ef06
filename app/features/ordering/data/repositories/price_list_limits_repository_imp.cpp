#include "app/features/ordering/data/repositories/price_list_limits_repository_imp.h"

#include "app/features/pricing_storage/data/price_list_limits_dao.h"
#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"

namespace brelo::ordering {

PriceListLimitsRepositoryImp::PriceListLimitsRepositoryImp(
    std::shared_ptr<pricing_storage::PriceListLimitsDaoContract> limits)
    : _limits(std::move(limits)) {}

QCoro::Task<std::vector<order_storage::LimitedLineRow>> PriceListLimitsRepositoryImp::localLinesFor(
    std::string excludedOrderId, pricing_storage::PriceListLimitWindow window, std::string customerId) {
    co_return co_await _limits->localLinesFor(std::move(excludedOrderId), std::move(window), std::move(customerId));
}

QCoro::Task<std::vector<db::PriceListLimitUsage>> PriceListLimitsRepositoryImp::usagesFor(std::set<std::string> limitIds,
                                                                                          std::string customerId) {
    co_return co_await _limits->usagesFor(std::move(limitIds), std::move(customerId));
}

QCoro::Task<std::vector<pricing_storage::PriceListLimitWindow>> PriceListLimitsRepositoryImp::limitsForVariants(
    std::set<std::int64_t> variantIds) {
    co_return co_await _limits->limitsForVariants(std::move(variantIds));
}

std::vector<order_storage::LimitedLineRow> PriceListLimitsRepositoryImp::localLinesForIn(
    db::Executor& executor, const std::string& excludedOrderId, const pricing_storage::PriceListLimitWindow& window,
    const std::string& customerId) const {
    return pricing_storage::PriceListLimitsDao::localLinesFor(executor, excludedOrderId, window, customerId);
}

std::vector<db::PriceListLimitUsage> PriceListLimitsRepositoryImp::usagesForIn(db::Executor& executor,
                                                                               const std::set<std::string>& limitIds,
                                                                               const std::string& customerId) const {
    if (limitIds.empty()) return {};
    return pricing_storage::PriceListLimitsDao::usagesFor(executor, limitIds, customerId);
}

std::vector<pricing_storage::PriceListLimitWindow> PriceListLimitsRepositoryImp::limitsForVariantsIn(
    db::Executor& executor, const std::set<std::int64_t>& variantIds) const {
    if (variantIds.empty()) return {};
    return pricing_storage::PriceListLimitsDao::limitsForVariants(executor, variantIds);
}

}  // namespace brelo::ordering
