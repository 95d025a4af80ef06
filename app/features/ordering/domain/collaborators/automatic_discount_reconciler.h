#pragma once

// The automatic-discount reconciliation as the sale's state holder asks for it after an edit:
// the price-list limits, the buy-X-get-Y offers, the membership discount and the removal of
// discounts whose requisites lapsed, in this order, with the sale's totals stored after them.

#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace brelo::ordering {

struct ReconciliationReport {
    // What the price-list limits split off (nothing when they failed).
    LimitSplitResult limits;
    // The failure of each step that failed, in the steps' order; the steps after it still ran.
    std::vector<std::exception_ptr> failures;
};

class AutomaticDiscountReconciler {
public:
    virtual ~AutomaticDiscountReconciler() = default;
    // Fails as a whole only when the sale's totals cannot be stored.
    virtual QCoro::Task<ReconciliationReport> reconcile(std::string orderId, std::int64_t locationId) = 0;
};

}  // namespace brelo::ordering
