#pragma once

// The price-list limits of variants, their recorded usages and the lines of other sales that
// count towards them, as stored in the till's main tables, read inside a database job (they
// touch nothing of the GUI thread).

#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class PriceListLimitsRepository {
public:
    virtual ~PriceListLimitsRepository() = default;

    // The lines counted against the window for the customer, the order `excludedOrderId` left out.
    virtual std::vector<order_storage::LimitedLineRow> localLinesForIn(db::Executor& executor,
                                                                       const std::string& excludedOrderId,
                                                                       const pricing_storage::PriceListLimitWindow& window,
                                                                       const std::string& customerId) const = 0;
    // Empty without ids, nothing read.
    virtual std::vector<db::PriceListLimitUsage> usagesForIn(db::Executor& executor,
                                                             const std::set<std::string>& limitIds,
                                                             const std::string& customerId) const = 0;
    // Empty without ids, nothing read.
    virtual std::vector<pricing_storage::PriceListLimitWindow> limitsForVariantsIn(
        db::Executor& executor, const std::set<std::int64_t>& variantIds) const = 0;
};

}  // namespace brelo::ordering
