#pragma once

#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"

#include <memory>

namespace brelo::pricing_storage {
class PriceListLimitsDaoContract;
}

namespace brelo::ordering {

// Forwards every read unchanged to the price-list limits access object (its contract for the
// asynchronous reads, its synchronous functions inside a job).
class PriceListLimitsRepositoryImp final : public PriceListLimitsRepository {
public:
    explicit PriceListLimitsRepositoryImp(std::shared_ptr<pricing_storage::PriceListLimitsDaoContract> limits);

    QCoro::Task<std::vector<order_storage::LimitedLineRow>> localLinesFor(std::string excludedOrderId,
                                                                          pricing_storage::PriceListLimitWindow window,
                                                                          std::string customerId) override;
    QCoro::Task<std::vector<db::PriceListLimitUsage>> usagesFor(std::set<std::string> limitIds,
                                                                std::string customerId) override;
    QCoro::Task<std::vector<pricing_storage::PriceListLimitWindow>> limitsForVariants(
        std::set<std::int64_t> variantIds) override;

    std::vector<order_storage::LimitedLineRow> localLinesForIn(db::Executor& executor, const std::string& excludedOrderId,
                                                               const pricing_storage::PriceListLimitWindow& window,
                                                               const std::string& customerId) const override;
    std::vector<db::PriceListLimitUsage> usagesForIn(db::Executor& executor, const std::set<std::string>& limitIds,
                                                     const std::string& customerId) const override;
    std::vector<pricing_storage::PriceListLimitWindow> limitsForVariantsIn(
        db::Executor& executor, const std::set<std::int64_t>& variantIds) const override;

private:
    std::shared_ptr<pricing_storage::PriceListLimitsDaoContract> _limits;
};

}  // namespace brelo::ordering
