#include "app/features/pricing_storage/data/discount_applications_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/utils/clock.h"

#include <utility>

namespace brelo::pricing_storage {

namespace {

using DiscountApplicationList = std::vector<db::DiscountApplication>;

// The live order-level applications of order `?1`.
constexpr const char* kLiveApplicationsOfOrder =
    "\"discountable_type\" = 'order' AND \"discountable_id\" = ?1 AND \"deleted_at\" IS NULL";

DiscountApplicationList applicationsWhere(db::Executor& executor, const std::string& where, const db::SqlArgs& args) {
    return db::select<db::DiscountApplicationsTable>(executor, where, args);
}

// A soft delete stamped once with `now`.
db::DiscountApplicationsCompanion applicationRemoval(std::int64_t now) {
    db::DiscountApplicationsCompanion change;
    change.deletedAt = std::optional<std::int64_t>(now);
    change.updatedAt = std::optional<std::int64_t>(now);
    return change;
}

// Writes `change` into the listed applications, a chunk per statement; answers the rows changed.
std::int64_t updateApplicationsByIds(db::Executor& executor, const db::DiscountApplicationsCompanion& change,
                                     const std::vector<std::string>& ids) {
    std::int64_t changed = 0;
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        changed += db::update(executor, change, "\"id\" IN (" + db::daos::placeholders(chunk.size()) + ")", args);
    });
    return changed;
}

}  // namespace

DiscountApplicationList DiscountApplicationsDao::getForOrderIds(db::Executor& executor, const std::vector<std::string>& orderIds) {
    DiscountApplicationList out;
    db::daos::forEachIdChunk(orderIds, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : applicationsWhere(executor,
                                           "\"discountable_type\" = 'order' AND \"discountable_id\" IN (" +
                                               db::daos::placeholders(chunk.size()) + ") AND \"deleted_at\" IS NULL",
                                           args)) {
            out.push_back(std::move(row));
        }
    });
    return out;
}

DiscountApplicationList DiscountApplicationsDao::getForOrder(db::Executor& executor, const std::string& orderId) {
    return applicationsWhere(executor, kLiveApplicationsOfOrder, {orderId});
}

DiscountApplicationList DiscountApplicationsDao::getForOrderWithTrashed(db::Executor& executor, const std::string& orderId) {
    return applicationsWhere(executor, "\"discountable_type\" = 'order' AND \"discountable_id\" = ?1", {orderId});
}

std::optional<db::DiscountApplication> DiscountApplicationsDao::getById(db::Executor& executor, const std::string& id) {
    return db::daos::singleOrNone(applicationsWhere(executor, "\"id\" = ?1 AND \"deleted_at\" IS NULL", {id}));
}

std::optional<db::DiscountApplication> DiscountApplicationsDao::findManualLineDiscountForOrderable(
    db::Executor& executor, const std::string& orderId, const std::string& orderableId) {
    const db::Rows rows = executor.runSelect(
        "SELECT " + db::daos::prefixedColumns(db::DiscountApplicationsTable::info(), "ap") +
            " FROM discount_applications AS ap JOIN discount_allocations AS al ON al.discount_application_id = ap.id"
            " WHERE ap.discountable_type = 'order' AND ap.discountable_id = ?1 AND ap.type = 'manual'"
            " AND ap.target_selection = 'explicit' AND ap.discount_id IS NULL AND ap.deleted_at IS NULL"
            " AND al.allocatable_type = 'orderable' AND al.allocatable_id = ?2 AND al.deleted_at IS NULL",
        {orderId, orderableId});
    return db::daos::singleOrNone(db::daos::mapRows(
        rows, [](const db::RowView& row) { return db::DiscountApplicationsTable::map(row, "ap"); }));
}

DiscountApplicationList DiscountApplicationsDao::getBxgyForOrder(db::Executor& executor, const std::string& orderId) {
    return applicationsWhere(executor, std::string(kLiveApplicationsOfOrder) + " AND \"value_type\" = 'BUY_X_GET_Y'",
                             {orderId});
}

DiscountApplicationList DiscountApplicationsDao::findByDiscountIdAndOrder(db::Executor& executor, std::int64_t discountId,
                                                               const std::string& orderId) {
    return applicationsWhere(executor, std::string(kLiveApplicationsOfOrder) + " AND \"discount_id\" = ?2",
                             {orderId, discountId});
}

std::int64_t DiscountApplicationsDao::maxIndexForOrder(db::Executor& executor, const std::string& orderId) {
    const db::Rows rows = executor.runSelect(
        "SELECT MAX(al.discount_application_index) FROM discount_allocations AS al"
        " JOIN discount_applications AS ap ON ap.id = al.discount_application_id"
        " WHERE ap.discountable_type = 'order' AND ap.discountable_id = ?1 AND ap.deleted_at IS NULL"
        " AND al.deleted_at IS NULL",
        {orderId});
    if (rows.empty() || db::isNull(rows.values.front().at(0))) return -1;
    return db::readInteger(rows.values.front().at(0));
}

std::int64_t DiscountApplicationsDao::insertApplication(db::Executor& executor,
                                                        const db::DiscountApplicationsCompanion& record) {
    return db::insert(executor, record);
}

void DiscountApplicationsDao::upsertMultiple(db::Executor& executor, const DiscountApplicationList& rows) {
    if (rows.empty()) return;
    db::transaction(executor, [&rows](db::Executor& tx) {
        for (const auto& row : rows) db::insert(tx, row, db::InsertMode::InsertOrReplace);
    });
}

std::int64_t DiscountApplicationsDao::deleteById(db::Executor& executor, const Clock& clock, const std::string& id) {
    return db::update(executor, applicationRemoval(clock.nowMicros()), "\"id\" = ?", {id});
}

std::int64_t DiscountApplicationsDao::deleteByIds(db::Executor& executor, const Clock& clock,
                                                  const std::vector<std::string>& ids) {
    if (ids.empty()) return 0;
    return updateApplicationsByIds(executor, applicationRemoval(clock.nowMicros()), ids);
}

std::int64_t DiscountApplicationsDao::setApprover(db::Executor& executor, const Clock& clock,
                                                  const std::string& approvedByUserId,
                                                  const std::set<std::string>& ids) {
    if (ids.empty()) return 0;
    db::DiscountApplicationsCompanion change;
    change.approvedByUserId = std::optional<std::string>(approvedByUserId);
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return updateApplicationsByIds(executor, change, std::vector<std::string>(ids.begin(), ids.end()));
}

std::int64_t DiscountApplicationsDao::updateValueAndTitle(db::Executor& executor, const Clock& clock,
                                                          const std::string& id,
                                                          const std::optional<std::string>& title,
                                                          std::optional<std::int64_t> value,
                                                          std::optional<std::int64_t> totalAllocatedAmount,
                                                          const OptionalUserId& issuedByUserId,
                                                          const OptionalUserId& approvedByUserId) {
    db::DiscountApplicationsCompanion change;
    change.title = title;
    change.value = value;
    change.totalAllocatedAmount = totalAllocatedAmount;
    change.issuedByUserId = issuedByUserId;
    change.approvedByUserId = approvedByUserId;
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return db::update(executor, change, "\"id\" = ?", {id});
}

std::int64_t DiscountApplicationsDao::updateTotalAllocatedAmount(db::Executor& executor, const Clock& clock,
                                                                 const std::string& id, std::int64_t amount) {
    db::DiscountApplicationsCompanion change;
    change.totalAllocatedAmount = std::optional<std::int64_t>(amount);
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return db::update(executor, change, "\"id\" = ?", {id});
}

}  // namespace brelo::pricing_storage
