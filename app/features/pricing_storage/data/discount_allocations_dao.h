#pragma once

// Discount allocations: how much of one discount application falls on one order line.
// Synchronous functions run inside a job on the executor they are given (the discount
// engine's transaction, when it runs several together). None opens a transaction of its own
// except `upsertMultiple`, whose batch is all or nothing (a savepoint inside the caller's
// transaction). No read sorts: rows come in the database's order.
//
// A row is live while its `deleted_at` is NULL. Joined reads pair an allocation with the
// application whose id is its `discount_application_id`; an allocation whose application is
// missing is left out of them. The writes match by id or application id alone, removed rows
// included, and stamp `updated_at` with the clock's time, read once per call.

#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/domain/allocation_with_parent_dto.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::pricing_storage {

class DiscountAllocationsDao {
public:
    DiscountAllocationsDao() = delete;

    using Allocation = db::DiscountAllocation;

    // The live allocations of the listed applications, whatever the applications' state; an
    // empty list runs no statement.
    static std::vector<Allocation> getForApplicationIds(db::Executor& executor,
                                                        const std::vector<std::string>& applicationIds);
    // All allocations of the listed applications, removed ones included; an empty list runs
    // no statement.
    static std::vector<Allocation> getForApplicationIdsWithTrashed(db::Executor& executor,
                                                                   const std::vector<std::string>& applicationIds);
    // The live allocations of one application.
    static std::vector<Allocation> getForApplication(db::Executor& executor, const std::string& applicationId);
    // The live "orderable" allocations on one order line; the application is not looked at.
    static std::vector<Allocation> getForOrderable(db::Executor& executor, const std::string& orderableId);
    // The live "orderable" allocations on one order line whose application is live (of
    // whatever order), with their application's facts.
    static std::vector<AllocationWithParentDto> getForOrderableWithParent(db::Executor& executor,
                                                                          const std::string& orderableId);
    // The live "orderable" allocations of the live order-level applications of the order.
    static std::vector<AllocationWithParentDto> getForOrderWithParent(db::Executor& executor,
                                                                      const std::string& orderId);
    // What buy-X-get-Y offers take off the order: the sum of `amount` over the live
    // allocations of its live order-level "BUY_X_GET_Y" applications; 0 when there is none.
    static std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId);

    // A plain insert (a new ULID when the record leaves `id` absent); refused before it
    // reaches the database without `discountApplicationId`. Answers SQLite's row id.
    static std::int64_t insertAllocation(db::Executor& executor, const db::DiscountAllocationsCompanion& record);
    // Inserts every row in list order, replacing a stored row with the same id whole.
    static void upsertMultiple(db::Executor& executor, const std::vector<Allocation>& rows);
    // Soft delete: `deleted_at` and `updated_at` set to now; answers the rows changed. An
    // empty list runs no statement.
    static std::int64_t deleteByIds(db::Executor& executor, const Clock& clock, const std::vector<std::string>& ids);
    static std::int64_t deleteForApplication(db::Executor& executor, const Clock& clock,
                                             const std::string& applicationId);
    static std::int64_t updateAmount(db::Executor& executor, const Clock& clock, const std::string& id,
                                     std::int64_t amount);
    // Moves the allocation to another line; `allocatable_type`, the amount, the index and
    // the application stay.
    static std::int64_t updateAllocatableId(db::Executor& executor, const Clock& clock, const std::string& id,
                                            const std::string& allocatableId);
};

}  // namespace brelo::pricing_storage
