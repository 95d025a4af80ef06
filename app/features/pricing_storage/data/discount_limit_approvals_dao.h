#pragma once

// Manager approvals of cashier discounts beyond the cashier's limit, one row per approval.
// Rows are written once and then only read. Synchronous functions run inside a job on the
// executor they are given.

#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"

#include <string>
#include <vector>

namespace brelo::pricing_storage {

class DiscountLimitApprovalsDao {
public:
    DiscountLimitApprovalsDao() = delete;

    // Every approval of the order, in the database's order.
    static std::vector<db::DiscountLimitApproval> getForOrder(db::Executor& executor, const std::string& orderId);
    // Stores the approvals whose ids are not stored yet, in their given order, in one
    // transaction: a stored approval is never rewritten, even when the given one differs.
    // Any failure (a missing required value, two given approvals with one new id) stores
    // nothing of the call. An empty list runs no statement.
    static void insertNew(db::Executor& executor, const std::vector<db::DiscountLimitApproval>& approvals);
};

}  // namespace brelo::pricing_storage
