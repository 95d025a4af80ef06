#pragma once

// Discount applications: one discount given to one order. Synchronous functions run inside a
// job on the executor they are given; the discount engine runs several of them in one
// transaction by handing over its transaction's executor. None opens a transaction of its own
// except `upsertMultiple`, whose batch is all or nothing (a savepoint inside the caller's
// transaction). No read sorts: rows come in the database's order.
//
// An order-level application of an order has `discountable_type` "order" and
// `discountable_id` the order's id; a row is live while its `deleted_at` is NULL. Every read
// but `getById` looks at order-level applications only. The writes by id match the id alone,
// removed rows included, and stamp `updated_at` with the clock's time, read once per call.

#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::pricing_storage {

class DiscountApplicationsDao {
public:
    DiscountApplicationsDao() = delete;

    using Application = db::DiscountApplication;
    using OptionalUserId = db::Value<std::optional<std::string>>;

    // The live order-level applications of the orders; an empty list runs no statement.
    static std::vector<Application> getForOrderIds(db::Executor& executor, const std::vector<std::string>& orderIds);
    // The live order-level applications of one order.
    static std::vector<Application> getForOrder(db::Executor& executor, const std::string& orderId);
    // The order-level applications of one order, removed ones included.
    static std::vector<Application> getForOrderWithTrashed(db::Executor& executor, const std::string& orderId);
    // The live application with this id, of whatever kind; none when missing or removed.
    static std::optional<Application> getById(db::Executor& executor, const std::string& id);
    // The manual line discount of one order line: the live order-level application of the
    // order with type "manual", target selection "explicit" and no `discount_id` that has a
    // live "orderable" allocation on the line. Throws db::daos::TooManyRowsException when more
    // than one joined row matches (two such applications, or two allocations on the line).
    static std::optional<Application> findManualLineDiscountForOrderable(db::Executor& executor,
                                                                         const std::string& orderId,
                                                                         const std::string& orderableId);
    // The live order-level applications of the order whose `value_type` is exactly
    // "BUY_X_GET_Y".
    static std::vector<Application> getBxgyForOrder(db::Executor& executor, const std::string& orderId);
    // The live order-level applications of the order given by the discount.
    static std::vector<Application> findByDiscountIdAndOrder(db::Executor& executor, std::int64_t discountId,
                                                            const std::string& orderId);
    // The highest `discount_application_index` among the live allocations of the live
    // order-level applications of the order; -1 when there is none, so the next application
    // of an order numbers from 0 again.
    static std::int64_t maxIndexForOrder(db::Executor& executor, const std::string& orderId);

    // A plain insert (a new ULID when the record leaves `id` absent); answers SQLite's row id.
    // A stored id fails with the primary-key conflict.
    static std::int64_t insertApplication(db::Executor& executor, const db::DiscountApplicationsCompanion& record);
    // Inserts every row in list order, replacing a stored row with the same id whole.
    static void upsertMultiple(db::Executor& executor, const std::vector<Application>& rows);
    // Soft delete: `deleted_at` and `updated_at` set to now. Answers the rows changed; an
    // empty list runs no statement.
    static std::int64_t deleteById(db::Executor& executor, const Clock& clock, const std::string& id);
    static std::int64_t deleteByIds(db::Executor& executor, const Clock& clock, const std::vector<std::string>& ids);
    // Sets the approving user (and `updated_at`) on the listed applications; an empty set runs
    // no statement.
    static std::int64_t setApprover(db::Executor& executor, const Clock& clock, const std::string& approvedByUserId,
                                    const std::set<std::string>& ids);
    // Writes `title`, `value` and `total_allocated_amount`; each user id only when given
    // (present, possibly null), an absent one leaves its column as it is.
    static std::int64_t updateValueAndTitle(db::Executor& executor, const Clock& clock, const std::string& id,
                                            const std::optional<std::string>& title,
                                            std::optional<std::int64_t> value,
                                            std::optional<std::int64_t> totalAllocatedAmount,
                                            const OptionalUserId& issuedByUserId = {},
                                            const OptionalUserId& approvedByUserId = {});
    static std::int64_t updateTotalAllocatedAmount(db::Executor& executor, const Clock& clock, const std::string& id,
                                                   std::int64_t amount);
};

}  // namespace brelo::pricing_storage
