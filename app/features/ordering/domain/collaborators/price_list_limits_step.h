#pragma once

// The first step of the automatic-discount reconciliation: splits the lines that pass a
// price-list limit and answers what it did.

#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

class PriceListLimitsStep {
public:
    virtual ~PriceListLimitsStep() = default;
    // Without a customer the sale's own pricing customer applies.
    virtual QCoro::Task<LimitSplitResult> call(std::int64_t locationId, std::string orderId,
                                               std::optional<catalogue::PricingCustomer> customer = std::nullopt) = 0;
};

}  // namespace brelo::ordering
