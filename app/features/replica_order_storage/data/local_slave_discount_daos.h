#pragma once

// The satellite's replica of the master's discount applications and allocations
// (`local_slave_discount_applications`, `local_slave_discount_allocations`). The same
// operations, filters and results as the access objects of the till's own tables
// (pricing_storage::DiscountApplicationsDao and DiscountAllocationsDao), so callers always
// see `db::DiscountApplication` and `db::DiscountAllocation` records: replica rows are
// converted field by field on the way in and out. There is no read by a list of orders or of
// applications here.
//
// Synchronous functions run inside a job on the executor they are given; none opens a
// transaction of its own except `upsertMultiple` (all or nothing). A row is live while its
// `deleted_at` is NULL; deleting is soft and stamps `deleted_at` and `updated_at` with the
// clock's time, read once per call. Writes by id match the id alone, removed rows included.

#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/pricing_storage/domain/allocation_with_parent_dto.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::replica_order_storage {

// Field-by-field conversions between the replica rows and the records of the own tables.
db::DiscountApplication toDiscountApplication(const db::LocalSlaveDiscountApplication& row);
db::LocalSlaveDiscountApplication toLocalSlaveDiscountApplication(const db::DiscountApplication& row);
db::LocalSlaveDiscountApplicationsCompanion toLocalSlaveCompanion(const db::DiscountApplicationsCompanion& record);
db::DiscountAllocation toDiscountAllocation(const db::LocalSlaveDiscountAllocation& row);
db::LocalSlaveDiscountAllocation toLocalSlaveDiscountAllocation(const db::DiscountAllocation& row);
db::LocalSlaveDiscountAllocationsCompanion toLocalSlaveCompanion(const db::DiscountAllocationsCompanion& record);

class LocalSlaveDiscountApplicationsDao {
public:
    LocalSlaveDiscountApplicationsDao() = delete;

    using Application = db::DiscountApplication;
    using OptionalUserId = db::Value<std::optional<std::string>>;

    // The live order-level applications of one order.
    static std::vector<Application> getForOrder(db::Executor& executor, const std::string& orderId);
    // The order-level applications of one order, removed ones included.
    static std::vector<Application> getForOrderWithTrashed(db::Executor& executor, const std::string& orderId);
    // The live application with this id, or none.
    static std::optional<Application> getById(db::Executor& executor, const std::string& id);
    // The line's manual line discount (type "manual", selection "explicit", no discount id,
    // with a live "orderable" allocation on the line). Throws db::daos::TooManyRowsException
    // when more than one joined row matches.
    static std::optional<Application> findManualLineDiscountForOrderable(db::Executor& executor,
                                                                         const std::string& orderId,
                                                                         const std::string& orderableId);
    // The live order-level applications of the order with value type "BUY_X_GET_Y".
    static std::vector<Application> getBxgyForOrder(db::Executor& executor, const std::string& orderId);
    // The live order-level applications of the order given by the discount.
    static std::vector<Application> findByDiscountIdAndOrder(db::Executor& executor, std::int64_t discountId,
                                                             const std::string& orderId);
    // The highest index among the live allocations of the order's live applications; -1
    // when there is none.
    static std::int64_t maxIndexForOrder(db::Executor& executor, const std::string& orderId);

    // A plain insert (a new ULID when the record leaves `id` absent); answers the row id.
    static std::int64_t insertApplication(db::Executor& executor, const db::DiscountApplicationsCompanion& record);
    // Every row in list order, replacing a stored row with the same id whole.
    static void upsertMultiple(db::Executor& executor, const std::vector<Application>& rows);
    static std::int64_t deleteById(db::Executor& executor, const Clock& clock, const std::string& id);
    // An empty list runs no statement.
    static std::int64_t deleteByIds(db::Executor& executor, const Clock& clock, const std::vector<std::string>& ids);
    // An empty set runs no statement.
    static std::int64_t setApprover(db::Executor& executor, const Clock& clock, const std::string& approvedByUserId,
                                    const std::set<std::string>& ids);
    // `title`, `value`, `total_allocated_amount`; each user id only when given.
    static std::int64_t updateValueAndTitle(db::Executor& executor, const Clock& clock, const std::string& id,
                                            const std::optional<std::string>& title, std::optional<std::int64_t> value,
                                            std::optional<std::int64_t> totalAllocatedAmount,
                                            const OptionalUserId& issuedByUserId = {},
                                            const OptionalUserId& approvedByUserId = {});
    static std::int64_t updateTotalAllocatedAmount(db::Executor& executor, const Clock& clock, const std::string& id,
                                                   std::int64_t amount);
};

class LocalSlaveDiscountAllocationsDao {
public:
    LocalSlaveDiscountAllocationsDao() = delete;

    using Allocation = db::DiscountAllocation;

    // All allocations of the listed applications, removed ones included; an empty list runs
    // no statement.
    static std::vector<Allocation> getForApplicationIdsWithTrashed(db::Executor& executor,
                                                                   const std::vector<std::string>& applicationIds);
    // The live allocations of one application.
    static std::vector<Allocation> getForApplication(db::Executor& executor, const std::string& applicationId);
    // The live "orderable" allocations on one line; the application is not looked at.
    static std::vector<Allocation> getForOrderable(db::Executor& executor, const std::string& orderableId);
    // The live "orderable" allocations on one line whose application is live.
    static std::vector<pricing_storage::AllocationWithParentDto> getForOrderableWithParent(
        db::Executor& executor, const std::string& orderableId);
    // The live "orderable" allocations of the order's live order-level applications.
    static std::vector<pricing_storage::AllocationWithParentDto> getForOrderWithParent(db::Executor& executor,
                                                                                       const std::string& orderId);
    // The sum over live allocations of the order's live "BUY_X_GET_Y" applications; 0 when none.
    static std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId);

    // A plain insert (a new ULID when the record leaves `id` absent); refused without
    // `discountApplicationId`. Answers the row id.
    static std::int64_t insertAllocation(db::Executor& executor, const db::DiscountAllocationsCompanion& record);
    static void upsertMultiple(db::Executor& executor, const std::vector<Allocation>& rows);
    // An empty list runs no statement.
    static std::int64_t deleteByIds(db::Executor& executor, const Clock& clock, const std::vector<std::string>& ids);
    static std::int64_t deleteForApplication(db::Executor& executor, const Clock& clock,
                                             const std::string& applicationId);
    static std::int64_t updateAmount(db::Executor& executor, const Clock& clock, const std::string& id,
                                     std::int64_t amount);
    static std::int64_t updateAllocatableId(db::Executor& executor, const Clock& clock, const std::string& id,
                                            const std::string& allocatableId);
};

}  // namespace brelo::replica_order_storage
