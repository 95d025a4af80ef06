#include "app/features/replica_order_storage/data/local_slave_discount_daos.h"

#include "app/database/daos/dao_support.h"
#include "app/utils/clock.h"

#include <utility>

namespace brelo::replica_order_storage {

namespace {

// Copies the same-named members (plain fields or companion slots) of `from` into `to`.
template <typename From, typename To>
void copyApplicationFields(const From& from, To& to) {
    to.id = from.id;
    to.discountableType = from.discountableType;
    to.discountableId = from.discountableId;
    to.discountId = from.discountId;
    to.salesChannel = from.salesChannel;
    to.title = from.title;
    to.description = from.description;
    to.code = from.code;
    to.type = from.type;
    to.valueType = from.valueType;
    to.value = from.value;
    to.targetType = from.targetType;
    to.targetSelection = from.targetSelection;
    to.allocationMethod = from.allocationMethod;
    to.totalAllocatedAmount = from.totalAllocatedAmount;
    to.amountCurrency = from.amountCurrency;
    to.issuedByUserId = from.issuedByUserId;
    to.approvedByUserId = from.approvedByUserId;
    to.createdAt = from.createdAt;
    to.updatedAt = from.updatedAt;
    to.deletedAt = from.deletedAt;
}

template <typename From, typename To>
void copyAllocationFields(const From& from, To& to) {
    to.id = from.id;
    to.discountApplicationId = from.discountApplicationId;
    to.allocatableType = from.allocatableType;
    to.allocatableId = from.allocatableId;
    to.discountApplicationIndex = from.discountApplicationIndex;
    to.amount = from.amount;
    to.amountCurrency = from.amountCurrency;
    to.createdAt = from.createdAt;
    to.updatedAt = from.updatedAt;
    to.deletedAt = from.deletedAt;
}

using ApplicationList = std::vector<db::DiscountApplication>;
using AllocationList = std::vector<db::DiscountAllocation>;

constexpr const char* kLiveApplicationsOfOrder =
    "\"discountable_type\" = 'order' AND \"discountable_id\" = ?1 AND \"deleted_at\" IS NULL";

ApplicationList applicationsWhere(db::Executor& executor, const std::string& where, const db::SqlArgs& args) {
    ApplicationList out;
    for (const auto& row : db::select<db::LocalSlaveDiscountApplicationsTable>(executor, where, args)) {
        out.push_back(toDiscountApplication(row));
    }
    return out;
}

AllocationList allocationsWhere(db::Executor& executor, const std::string& where, const db::SqlArgs& args) {
    AllocationList out;
    for (const auto& row : db::select<db::LocalSlaveDiscountAllocationsTable>(executor, where, args)) {
        out.push_back(toDiscountAllocation(row));
    }
    return out;
}

db::LocalSlaveDiscountApplicationsCompanion applicationChangeAt(std::int64_t now) {
    db::LocalSlaveDiscountApplicationsCompanion change;
    change.updatedAt = std::optional<std::int64_t>(now);
    return change;
}

db::LocalSlaveDiscountApplicationsCompanion applicationRemovalAt(std::int64_t now) {
    auto change = applicationChangeAt(now);
    change.deletedAt = std::optional<std::int64_t>(now);
    return change;
}

db::LocalSlaveDiscountAllocationsCompanion allocationChangeAt(std::int64_t now) {
    db::LocalSlaveDiscountAllocationsCompanion change;
    change.updatedAt = std::optional<std::int64_t>(now);
    return change;
}

db::LocalSlaveDiscountAllocationsCompanion allocationRemovalAt(std::int64_t now) {
    auto change = allocationChangeAt(now);
    change.deletedAt = std::optional<std::int64_t>(now);
    return change;
}

// Writes `change` into the rows whose `column` is one of `ids`, a chunk per statement.
template <typename Companion>
std::int64_t updateWhereIn(db::Executor& executor, const Companion& change, const char* column,
                           const std::vector<std::string>& ids) {
    std::int64_t changed = 0;
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        changed +=
            db::update(executor, change,
                       std::string("\"") + column + "\" IN (" + db::daos::placeholders(chunk.size()) + ")", args);
    });
    return changed;
}

// Allocations (under "al.") joined with their application's facts (the application is "ap").
std::vector<pricing_storage::AllocationWithParentDto> allocationsWithParent(db::Executor& executor,
                                                                            const std::string& where,
                                                                            const db::SqlArgs& args) {
    const db::Rows rows =
        executor.runSelect("SELECT " + db::daos::prefixedColumns(db::LocalSlaveDiscountAllocationsTable::info(), "al") +
                               ", ap.value_type AS parent_value_type, ap.target_selection AS parent_target_selection,"
                               " ap.value AS parent_value"
                               " FROM local_slave_discount_allocations AS al"
                               " JOIN local_slave_discount_applications AS ap ON ap.id = al.discount_application_id"
                               " WHERE " +
                               where,
                           args);
    return db::daos::mapRows(rows, [](const db::RowView& row) {
        const db::SqlValue& value = row["parent_value"];
        return pricing_storage::AllocationWithParentDto{
            toDiscountAllocation(db::LocalSlaveDiscountAllocationsTable::map(row, "al")),
            db::conv::DiscountTypeConverter::read(row["parent_value_type"]),
            db::conv::DiscountTargetSelectionConverter::read(row["parent_target_selection"]),
            db::isNull(value) ? std::nullopt : std::optional<std::int64_t>(db::readInteger(value))};
    });
}

}  // namespace

db::DiscountApplication toDiscountApplication(const db::LocalSlaveDiscountApplication& row) {
    db::DiscountApplication out;
    copyApplicationFields(row, out);
    return out;
}

db::LocalSlaveDiscountApplication toLocalSlaveDiscountApplication(const db::DiscountApplication& row) {
    db::LocalSlaveDiscountApplication out;
    copyApplicationFields(row, out);
    return out;
}

db::LocalSlaveDiscountApplicationsCompanion toLocalSlaveCompanion(const db::DiscountApplicationsCompanion& record) {
    db::LocalSlaveDiscountApplicationsCompanion out;
    copyApplicationFields(record, out);
    out.rowid = record.rowid;
    return out;
}

db::DiscountAllocation toDiscountAllocation(const db::LocalSlaveDiscountAllocation& row) {
    db::DiscountAllocation out;
    copyAllocationFields(row, out);
    return out;
}

db::LocalSlaveDiscountAllocation toLocalSlaveDiscountAllocation(const db::DiscountAllocation& row) {
    db::LocalSlaveDiscountAllocation out;
    copyAllocationFields(row, out);
    return out;
}

db::LocalSlaveDiscountAllocationsCompanion toLocalSlaveCompanion(const db::DiscountAllocationsCompanion& record) {
    db::LocalSlaveDiscountAllocationsCompanion out;
    copyAllocationFields(record, out);
    out.rowid = record.rowid;
    return out;
}

// ---- applications -----------------------------------------------------------------------

ApplicationList LocalSlaveDiscountApplicationsDao::getForOrder(db::Executor& executor, const std::string& orderId) {
    return applicationsWhere(executor, kLiveApplicationsOfOrder, {orderId});
}

ApplicationList LocalSlaveDiscountApplicationsDao::getForOrderWithTrashed(db::Executor& executor,
                                                                          const std::string& orderId) {
    return applicationsWhere(executor, "\"discountable_type\" = 'order' AND \"discountable_id\" = ?1", {orderId});
}

std::optional<db::DiscountApplication> LocalSlaveDiscountApplicationsDao::getById(db::Executor& executor,
                                                                                  const std::string& id) {
    return db::daos::singleOrNone(applicationsWhere(executor, "\"id\" = ?1 AND \"deleted_at\" IS NULL", {id}));
}

std::optional<db::DiscountApplication> LocalSlaveDiscountApplicationsDao::findManualLineDiscountForOrderable(
    db::Executor& executor, const std::string& orderId, const std::string& orderableId) {
    const db::Rows rows = executor.runSelect(
        "SELECT " + db::daos::prefixedColumns(db::LocalSlaveDiscountApplicationsTable::info(), "ap") +
            " FROM local_slave_discount_applications AS ap"
            " JOIN local_slave_discount_allocations AS al ON al.discount_application_id = ap.id"
            " WHERE ap.discountable_type = 'order' AND ap.discountable_id = ?1 AND ap.type = 'manual'"
            " AND ap.target_selection = 'explicit' AND ap.discount_id IS NULL AND ap.deleted_at IS NULL"
            " AND al.allocatable_type = 'orderable' AND al.allocatable_id = ?2 AND al.deleted_at IS NULL",
        {orderId, orderableId});
    return db::daos::singleOrNone(db::daos::mapRows(rows, [](const db::RowView& row) {
        return toDiscountApplication(db::LocalSlaveDiscountApplicationsTable::map(row, "ap"));
    }));
}

ApplicationList LocalSlaveDiscountApplicationsDao::getBxgyForOrder(db::Executor& executor, const std::string& orderId) {
    return applicationsWhere(executor, std::string(kLiveApplicationsOfOrder) + " AND \"value_type\" = 'BUY_X_GET_Y'",
                             {orderId});
}

ApplicationList LocalSlaveDiscountApplicationsDao::findByDiscountIdAndOrder(db::Executor& executor,
                                                                            std::int64_t discountId,
                                                                            const std::string& orderId) {
    return applicationsWhere(executor, std::string(kLiveApplicationsOfOrder) + " AND \"discount_id\" = ?2",
                             {orderId, discountId});
}

std::int64_t LocalSlaveDiscountApplicationsDao::maxIndexForOrder(db::Executor& executor, const std::string& orderId) {
    const db::Rows rows = executor.runSelect(
        "SELECT MAX(al.discount_application_index) FROM local_slave_discount_allocations AS al"
        " JOIN local_slave_discount_applications AS ap ON ap.id = al.discount_application_id"
        " WHERE ap.discountable_type = 'order' AND ap.discountable_id = ?1 AND ap.deleted_at IS NULL"
        " AND al.deleted_at IS NULL",
        {orderId});
    if (rows.empty() || db::isNull(rows.values.front().at(0))) return -1;
    return db::readInteger(rows.values.front().at(0));
}

std::int64_t LocalSlaveDiscountApplicationsDao::insertApplication(db::Executor& executor,
                                                                  const db::DiscountApplicationsCompanion& record) {
    return db::insert(executor, toLocalSlaveCompanion(record));
}

void LocalSlaveDiscountApplicationsDao::upsertMultiple(db::Executor& executor, const ApplicationList& rows) {
    if (rows.empty()) return;
    db::transaction(executor, [&rows](db::Executor& tx) {
        for (const auto& row : rows)
            db::insert(tx, toLocalSlaveDiscountApplication(row), db::InsertMode::InsertOrReplace);
    });
}

std::int64_t LocalSlaveDiscountApplicationsDao::deleteById(db::Executor& executor, const Clock& clock,
                                                           const std::string& id) {
    return db::update(executor, applicationRemovalAt(clock.nowMicros()), "\"id\" = ?", {id});
}

std::int64_t LocalSlaveDiscountApplicationsDao::deleteByIds(db::Executor& executor, const Clock& clock,
                                                            const std::vector<std::string>& ids) {
    if (ids.empty()) return 0;
    return updateWhereIn(executor, applicationRemovalAt(clock.nowMicros()), "id", ids);
}

std::int64_t LocalSlaveDiscountApplicationsDao::setApprover(db::Executor& executor, const Clock& clock,
                                                            const std::string& approvedByUserId,
                                                            const std::set<std::string>& ids) {
    if (ids.empty()) return 0;
    auto change = applicationChangeAt(clock.nowMicros());
    change.approvedByUserId = std::optional<std::string>(approvedByUserId);
    return updateWhereIn(executor, change, "id", std::vector<std::string>(ids.begin(), ids.end()));
}

std::int64_t LocalSlaveDiscountApplicationsDao::updateValueAndTitle(
    db::Executor& executor, const Clock& clock, const std::string& id, const std::optional<std::string>& title,
    std::optional<std::int64_t> value, std::optional<std::int64_t> totalAllocatedAmount,
    const OptionalUserId& issuedByUserId, const OptionalUserId& approvedByUserId) {
    auto change = applicationChangeAt(clock.nowMicros());
    change.title = title;
    change.value = value;
    change.totalAllocatedAmount = totalAllocatedAmount;
    change.issuedByUserId = issuedByUserId;
    change.approvedByUserId = approvedByUserId;
    return db::update(executor, change, "\"id\" = ?", {id});
}

std::int64_t LocalSlaveDiscountApplicationsDao::updateTotalAllocatedAmount(db::Executor& executor, const Clock& clock,
                                                                           const std::string& id, std::int64_t amount) {
    auto change = applicationChangeAt(clock.nowMicros());
    change.totalAllocatedAmount = std::optional<std::int64_t>(amount);
    return db::update(executor, change, "\"id\" = ?", {id});
}

// ---- allocations ------------------------------------------------------------------------

AllocationList LocalSlaveDiscountAllocationsDao::getForApplicationIdsWithTrashed(
    db::Executor& executor, const std::vector<std::string>& applicationIds) {
    AllocationList out;
    db::daos::forEachIdChunk(applicationIds, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : allocationsWhere(
                 executor, "\"discount_application_id\" IN (" + db::daos::placeholders(chunk.size()) + ")", args)) {
            out.push_back(std::move(row));
        }
    });
    return out;
}

AllocationList LocalSlaveDiscountAllocationsDao::getForApplication(db::Executor& executor,
                                                                   const std::string& applicationId) {
    return allocationsWhere(executor, "\"discount_application_id\" = ?1 AND \"deleted_at\" IS NULL", {applicationId});
}

AllocationList LocalSlaveDiscountAllocationsDao::getForOrderable(db::Executor& executor,
                                                                 const std::string& orderableId) {
    return allocationsWhere(executor,
                            "\"allocatable_type\" = 'orderable' AND \"allocatable_id\" = ?1 AND \"deleted_at\" IS NULL",
                            {orderableId});
}

std::vector<pricing_storage::AllocationWithParentDto> LocalSlaveDiscountAllocationsDao::getForOrderableWithParent(
    db::Executor& executor, const std::string& orderableId) {
    return allocationsWithParent(
        executor,
        "al.allocatable_type = 'orderable' AND al.allocatable_id = ?1 AND al.deleted_at IS NULL"
        " AND ap.deleted_at IS NULL",
        {orderableId});
}

std::vector<pricing_storage::AllocationWithParentDto> LocalSlaveDiscountAllocationsDao::getForOrderWithParent(
    db::Executor& executor, const std::string& orderId) {
    return allocationsWithParent(executor,
                                 "al.allocatable_type = 'orderable' AND al.deleted_at IS NULL"
                                 " AND ap.discountable_type = 'order' AND ap.discountable_id = ?1"
                                 " AND ap.deleted_at IS NULL",
                                 {orderId});
}

std::int64_t LocalSlaveDiscountAllocationsDao::sumBxgyForOrder(db::Executor& executor, const std::string& orderId) {
    const db::Rows rows = executor.runSelect(
        "SELECT COALESCE(SUM(al.amount), 0) FROM local_slave_discount_allocations AS al"
        " JOIN local_slave_discount_applications AS ap ON ap.id = al.discount_application_id"
        " WHERE al.deleted_at IS NULL AND ap.discountable_type = 'order' AND ap.discountable_id = ?1"
        " AND ap.deleted_at IS NULL AND ap.value_type = 'BUY_X_GET_Y'",
        {orderId});
    return rows.empty() ? 0 : db::readInteger(rows.values.front().at(0));
}

std::int64_t LocalSlaveDiscountAllocationsDao::insertAllocation(db::Executor& executor,
                                                                const db::DiscountAllocationsCompanion& record) {
    return db::insert(executor, toLocalSlaveCompanion(record));
}

void LocalSlaveDiscountAllocationsDao::upsertMultiple(db::Executor& executor, const AllocationList& rows) {
    if (rows.empty()) return;
    db::transaction(executor, [&rows](db::Executor& tx) {
        for (const auto& row : rows)
            db::insert(tx, toLocalSlaveDiscountAllocation(row), db::InsertMode::InsertOrReplace);
    });
}

std::int64_t LocalSlaveDiscountAllocationsDao::deleteByIds(db::Executor& executor, const Clock& clock,
                                                           const std::vector<std::string>& ids) {
    if (ids.empty()) return 0;
    return updateWhereIn(executor, allocationRemovalAt(clock.nowMicros()), "id", ids);
}

std::int64_t LocalSlaveDiscountAllocationsDao::deleteForApplication(db::Executor& executor, const Clock& clock,
                                                                    const std::string& applicationId) {
    return db::update(executor, allocationRemovalAt(clock.nowMicros()), "\"discount_application_id\" = ?",
                      {applicationId});
}

std::int64_t LocalSlaveDiscountAllocationsDao::updateAmount(db::Executor& executor, const Clock& clock,
                                                            const std::string& id, std::int64_t amount) {
    auto change = allocationChangeAt(clock.nowMicros());
    change.amount = std::optional<std::int64_t>(amount);
    return db::update(executor, change, "\"id\" = ?", {id});
}

std::int64_t LocalSlaveDiscountAllocationsDao::updateAllocatableId(db::Executor& executor, const Clock& clock,
                                                                   const std::string& id,
                                                                   const std::string& allocatableId) {
    auto change = allocationChangeAt(clock.nowMicros());
    change.allocatableId = std::optional<std::string>(allocatableId);
    return db::update(executor, change, "\"id\" = ?", {id});
}

}  // namespace brelo::replica_order_storage
