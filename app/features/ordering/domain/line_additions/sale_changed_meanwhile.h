#pragma once

// An addition is planned over the sale as the caller held it and written in one job. When the
// job finds that the line the plan merges into changed since (another till or screen wrote to
// it), it writes nothing and throws this, with the sale as the job read it; the addition is
// then planned again over that sale, so that no quantity written meanwhile is lost.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

class SaleChangedMeanwhile : public std::runtime_error {
public:
    // How often an addition is planned before the change is reported as its failure.
    static constexpr int kPlanAttempts = 3;

    explicit SaleChangedMeanwhile(OrderWithDetails stored)
        : std::runtime_error("The sale changed while the item was being added. Please try again."),
          sale(std::move(stored)) {}

    OrderWithDetails sale;
};

}  // namespace brelo::ordering
