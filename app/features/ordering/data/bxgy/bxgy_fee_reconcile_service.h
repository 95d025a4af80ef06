#pragma once

// Puts an order's fee lines back in step with its item lines after offers rewrote them: fee
// lines whose item line is gone are deleted, item lines whose fee lines carry another quantity
// or unit (or have none) get their catalogue fees written for their quantity. Works inside the
// reconciliation's job; keeps no state.

#include "app/features/ordering/data/bxgy/bxgy_job.h"

#include <memory>
#include <string>

namespace brelo::ordering {

class BxgyOrderableBuilder;
class OrderableQuantityScale;

class BxgyFeeReconcileService {
public:
    BxgyFeeReconcileService(std::shared_ptr<const BxgyOrderableBuilder> builder,
                            std::shared_ptr<const OrderableQuantityScale> scale);

    // True when a fee line was deleted or written.
    bool reconcile(const BxgyJob& job, const std::string& orderId) const;

private:
    std::shared_ptr<const BxgyOrderableBuilder> _builder;
    std::shared_ptr<const OrderableQuantityScale> _scale;
};

}  // namespace brelo::ordering
