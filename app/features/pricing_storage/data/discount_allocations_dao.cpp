#include "app/features/pricing_storage/data/discount_allocations_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/utils/clock.h"

#include <utility>

namespace brelo::pricing_storage {

namespace {

using DiscountAllocationList = std::vector<db::DiscountAllocation>;

DiscountAllocationList allocationsWhere(db::Executor& executor, const std::string& where, const db::SqlArgs& args) {
    return db::select<db::DiscountAllocationsTable>(executor, where, args);
}

// The allocations of the listed applications that also meet `condition` (none: every one).
DiscountAllocationList allocationsOfApplications(db::Executor& executor, const std::vector<std::string>& applicationIds,
                                                 const char* condition) {
    DiscountAllocationList out;
    db::daos::forEachIdChunk(applicationIds, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        std::string where = "\"discount_application_id\" IN (" + db::daos::placeholders(chunk.size()) + ")";
        if (condition) where += std::string(" AND ") + condition;
        for (auto& row : allocationsWhere(executor, where, args)) out.push_back(std::move(row));
    });
    return out;
}

// The joined read of allocations (under "al.") with their application's facts, for the
// rows that `where` keeps (the application is "ap").
std::vector<AllocationWithParentDto> allocationsWithParent(db::Executor& executor, const std::string& where,
                                                           const db::SqlArgs& args) {
    const db::Rows rows = executor.runSelect(
        "SELECT " + db::daos::prefixedColumns(db::DiscountAllocationsTable::info(), "al") +
            ", ap.value_type AS parent_value_type, ap.target_selection AS parent_target_selection,"
            " ap.value AS parent_value"
            " FROM discount_allocations AS al JOIN discount_applications AS ap ON ap.id = al.discount_application_id"
            " WHERE " +
            where,
        args);
    return db::daos::mapRows(rows, [](const db::RowView& row) {
        const db::SqlValue& value = row["parent_value"];
        return AllocationWithParentDto{
            db::DiscountAllocationsTable::map(row, "al"), db::conv::DiscountTypeConverter::read(row["parent_value_type"]),
            db::conv::DiscountTargetSelectionConverter::read(row["parent_target_selection"]),
            db::isNull(value) ? std::nullopt : std::optional<std::int64_t>(db::readInteger(value))};
    });
}

// An allocation change stamped with `now`.
db::DiscountAllocationsCompanion allocationChangeAt(std::int64_t now) {
    db::DiscountAllocationsCompanion change;
    change.updatedAt = std::optional<std::int64_t>(now);
    return change;
}

db::DiscountAllocationsCompanion allocationRemovalAt(std::int64_t now) {
    auto change = allocationChangeAt(now);
    change.deletedAt = std::optional<std::int64_t>(now);
    return change;
}

}  // namespace

DiscountAllocationList DiscountAllocationsDao::getForApplicationIds(db::Executor& executor,
                                                                    const std::vector<std::string>& applicationIds) {
    return allocationsOfApplications(executor, applicationIds, "\"deleted_at\" IS NULL");
}

DiscountAllocationList DiscountAllocationsDao::getForApplicationIdsWithTrashed(
    db::Executor& executor, const std::vector<std::string>& applicationIds) {
    return allocationsOfApplications(executor, applicationIds, nullptr);
}

DiscountAllocationList DiscountAllocationsDao::getForApplication(db::Executor& executor,
                                                                 const std::string& applicationId) {
    return allocationsWhere(executor, "\"discount_application_id\" = ?1 AND \"deleted_at\" IS NULL", {applicationId});
}

DiscountAllocationList DiscountAllocationsDao::getForOrderable(db::Executor& executor, const std::string& orderableId) {
    return allocationsWhere(executor,
                            "\"allocatable_type\" = 'orderable' AND \"allocatable_id\" = ?1 AND \"deleted_at\" IS NULL",
                            {orderableId});
}

std::vector<AllocationWithParentDto> DiscountAllocationsDao::getForOrderableWithParent(db::Executor& executor,
                                                                                       const std::string& orderableId) {
    return allocationsWithParent(executor,
                                 "al.allocatable_type = 'orderable' AND al.allocatable_id = ?1 AND al.deleted_at IS NULL"
                                 " AND ap.deleted_at IS NULL",
                                 {orderableId});
}

std::vector<AllocationWithParentDto> DiscountAllocationsDao::getForOrderWithParent(db::Executor& executor,
                                                                                   const std::string& orderId) {
    return allocationsWithParent(executor,
                                 "al.allocatable_type = 'orderable' AND al.deleted_at IS NULL"
                                 " AND ap.discountable_type = 'order' AND ap.discountable_id = ?1"
                                 " AND ap.deleted_at IS NULL",
                                 {orderId});
}

std::int64_t DiscountAllocationsDao::sumBxgyForOrder(db::Executor& executor, const std::string& orderId) {
    const db::Rows rows = executor.runSelect(
        "SELECT COALESCE(SUM(al.amount), 0) FROM discount_allocations AS al"
        " JOIN discount_applications AS ap ON ap.id = al.discount_application_id"
        " WHERE al.deleted_at IS NULL AND ap.discountable_type = 'order' AND ap.discountable_id = ?1"
        " AND ap.deleted_at IS NULL AND ap.value_type = 'BUY_X_GET_Y'",
        {orderId});
    return rows.empty() ? 0 : db::readInteger(rows.values.front().at(0));
}

std::int64_t DiscountAllocationsDao::insertAllocation(db::Executor& executor,
                                                      const db::DiscountAllocationsCompanion& record) {
    return db::insert(executor, record);
}

void DiscountAllocationsDao::upsertMultiple(db::Executor& executor, const DiscountAllocationList& rows) {
    if (rows.empty()) return;
    db::transaction(executor, [&rows](db::Executor& tx) {
        for (const auto& row : rows) db::insert(tx, row, db::InsertMode::InsertOrReplace);
    });
}

std::int64_t DiscountAllocationsDao::deleteByIds(db::Executor& executor, const Clock& clock,
                                                 const std::vector<std::string>& ids) {
    if (ids.empty()) return 0;
    const auto change = allocationRemovalAt(clock.nowMicros());
    std::int64_t changed = 0;
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        changed += db::update(executor, change, "\"id\" IN (" + db::daos::placeholders(chunk.size()) + ")", args);
    });
    return changed;
}

std::int64_t DiscountAllocationsDao::deleteForApplication(db::Executor& executor, const Clock& clock,
                                                          const std::string& applicationId) {
    return db::update(executor, allocationRemovalAt(clock.nowMicros()), "\"discount_application_id\" = ?",
                      {applicationId});
}

std::int64_t DiscountAllocationsDao::updateAmount(db::Executor& executor, const Clock& clock, const std::string& id,
                                                  std::int64_t amount) {
    auto change = allocationChangeAt(clock.nowMicros());
    change.amount = std::optional<std::int64_t>(amount);
    return db::update(executor, change, "\"id\" = ?", {id});
}

std::int64_t DiscountAllocationsDao::updateAllocatableId(db::Executor& executor, const Clock& clock,
                                                         const std::string& id, const std::string& allocatableId) {
    auto change = allocationChangeAt(clock.nowMicros());
    change.allocatableId = std::optional<std::string>(allocatableId);
    return db::update(executor, change, "\"id\" = ?", {id});
}

}  // namespace brelo::pricing_storage
