#pragma once

// The buy-X-get-Y step of the automatic-discount reconciliation: re-evaluates the order's
// offers against its current lines.

#include <qcoro/qcorotask.h>

#include <string>

namespace brelo::ordering {

class BxgyReconcileStep {
public:
    virtual ~BxgyReconcileStep() = default;
    virtual QCoro::Task<void> call(std::string orderId) = 0;
};

}  // namespace brelo::ordering
