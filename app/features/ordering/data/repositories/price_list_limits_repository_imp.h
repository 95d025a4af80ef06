#pragma once

#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"

namespace brelo::ordering {

// Forwards every read unchanged to the price-list limits access object.
class PriceListLimitsRepositoryImp final : public PriceListLimitsRepository {
public:
    std::vector<order_storage::LimitedLineRow> localLinesForIn(db::Executor& executor, const std::string& excludedOrderId,
                                                               const pricing_storage::PriceListLimitWindow& window,
                                                               const std::string& customerId) const override;
    std::vector<db::PriceListLimitUsage> usagesForIn(db::Executor& executor, const std::set<std::string>& limitIds,
                                                     const std::string& customerId) const override;
    std::vector<pricing_storage::PriceListLimitWindow> limitsForVariantsIn(
        db::Executor& executor, const std::set<std::int64_t>& variantIds) const override;
};

}  // namespace brelo::ordering
