#pragma once

// The last step of the automatic-discount reconciliation: removes the manual discounts whose
// requisites the order no longer meets.

#include <qcoro/qcorotask.h>

#include <string>

namespace brelo::ordering {

class UnsatisfiedDiscountsStep {
public:
    virtual ~UnsatisfiedDiscountsStep() = default;
    virtual QCoro::Task<void> call(std::string orderId) = 0;
};

}  // namespace brelo::ordering
