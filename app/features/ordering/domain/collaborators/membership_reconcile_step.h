#pragma once

// The membership step of the automatic-discount reconciliation: applies or removes the
// membership discount that fits the order's customer.

#include <qcoro/qcorotask.h>

#include <string>

namespace brelo::ordering {

class MembershipReconcileStep {
public:
    virtual ~MembershipReconcileStep() = default;
    virtual QCoro::Task<void> call(std::string orderId) = 0;
};

}  // namespace brelo::ordering
