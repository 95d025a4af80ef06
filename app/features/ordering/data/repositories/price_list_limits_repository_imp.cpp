#include "app/features/ordering/data/repositories/price_list_limits_repository_imp.h"

#include "app/features/pricing_storage/data/price_list_limits_dao.h"

namespace brelo::ordering {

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
