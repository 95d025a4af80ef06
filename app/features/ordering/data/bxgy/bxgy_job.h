#pragma once

// What one database job of the buy-X-get-Y writers works with: the executor of the job (inside
// the reconciliation's transaction), the discount writer's scope (the line, application and
// allocation stores of the till's role and the copied VAT rates and unit factors), the till's
// device id for new fee lines, and the one instant of the run.

#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"

#include <cstdint>

namespace brelo::ordering {

struct BxgyJob {
    db::Executor& executor;
    const DiscountApplicationsWriter::Scope& scope;
    std::int64_t nowMicros = 0;
    std::int64_t posDeviceId = 0;

    const OrderableDataProvider& lines() const { return *scope.orderables; }
};

}  // namespace brelo::ordering
