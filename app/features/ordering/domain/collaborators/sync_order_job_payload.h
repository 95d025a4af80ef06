#pragma once

// A saved order as it travels between the tills of a venue: the order row with its lines
// (deleted ones included), its discount applications, their allocations and the order's
// discount limit approvals.

#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cstddef>
#include <string>
#include <vector>

namespace brelo::ordering {

struct SyncOrderJobPayload {
    order_storage::OrderModel order;
    std::vector<order_storage::OrderableModel> orderables;
    std::vector<db::DiscountApplication> discountApplications;
    std::vector<db::DiscountAllocation> discountAllocations;
    std::vector<db::DiscountLimitApproval> discountLimitApprovals;

    std::string toString() const;
    bool operator==(const SyncOrderJobPayload&) const;
};

}  // namespace brelo::ordering
