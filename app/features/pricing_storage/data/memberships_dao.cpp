#include "app/features/pricing_storage/data/memberships_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/table.h"

#include <algorithm>
#include <utility>

namespace brelo::pricing_storage {

namespace {

// The integers of the first column of each row (NULLs skipped).
MembershipsDao::Ids membershipIdSetOf(const db::Rows& rows) {
    MembershipsDao::Ids out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& value = db::RowView(rows, i).at(0);
        if (!db::isNull(value)) out.insert(db::readInteger(value));
    }
    return out;
}

std::vector<std::string> distinctMembershipKeys(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The statement of `getMembershipSummaryForUser`; its parameters: the user id, "active", now.
constexpr const char* kMembershipSummarySql =
    "SELECT mp.name AS plan_name, m.status AS status, m.expires_at AS expires_at, c.card_no AS card_no "
    "FROM memberships AS m "
    "JOIN membership_plans AS mp ON mp.id = m.membership_plan_id AND mp.deleted_at IS NULL "
    "LEFT JOIN membership_cards AS c ON c.id = ("
    "SELECT mc.id FROM membership_cards AS mc WHERE mc.membership_id = m.id "
    "ORDER BY (mc.status = ?2) DESC, mc.created_at IS NULL, mc.created_at DESC LIMIT 1) "
    "WHERE m.user_id = ?1 AND m.deleted_at IS NULL "
    "ORDER BY (m.status = ?2 AND (m.expires_at IS NULL OR m.expires_at > ?3)) DESC, "
    "m.expires_at IS NULL, m.expires_at DESC, m.enrolled_at IS NULL, m.enrolled_at DESC "
    "LIMIT 1";

}  // namespace

MembershipsDao::Ids MembershipsDao::getMembershipVariantIds(db::Executor& executor) {
    return membershipIdSetOf(executor.runSelect(
        "SELECT variant_id FROM membership_plans WHERE variant_id IS NOT NULL AND deleted_at IS NULL", {}));
}

std::unique_ptr<db::WatchHandle> MembershipsDao::watchMembershipVariantIds(
    db::Database& database, std::function<void(const Ids&)> onResult, std::function<void(std::exception_ptr)> onError) {
    return database.watch<Ids>({"membership_plans"}, &MembershipsDao::getMembershipVariantIds, std::move(onResult),
                               std::move(onError));
}

MembershipsDao::Ids MembershipsDao::getAllAutomaticMembershipDiscountIds(db::Executor& executor) {
    return membershipIdSetOf(executor.runSelect(
        "SELECT mp.discount_id FROM membership_plans AS mp JOIN discounts AS d ON d.id = mp.discount_id "
        "WHERE mp.discount_id IS NOT NULL AND mp.deleted_at IS NULL AND d.deleted_at IS NULL AND d.active = 1 "
        "AND d.automatic = 1",
        {}));
}

bool MembershipsDao::hasActiveMembership(db::Executor& executor, std::int64_t nowMicros, const std::string& userId,
                                         const std::optional<std::string>& planId) {
    std::string sql =
        "SELECT 1 FROM memberships WHERE user_id = ? AND status = 'active' AND deleted_at IS NULL "
        "AND (expires_at IS NULL OR expires_at > ?)";
    db::SqlArgs args{userId, nowMicros};
    if (planId) {
        sql += " AND membership_plan_id = ?";
        args.emplace_back(*planId);
    }
    return executor.runSelect(sql + " LIMIT 1", args).size() > 0;
}

std::optional<MembershipSummaryModel> MembershipsDao::getMembershipSummaryForUser(db::Executor& executor,
                                                                                 std::int64_t nowMicros,
                                                                                 const std::string& userId) {
    const auto rows = executor.runSelect(kMembershipSummarySql, {userId, std::string("active"), nowMicros});
    if (rows.size() == 0) return std::nullopt;
    return MembershipSummaryModel::fromSummaryRow(db::RowView(rows, 0));
}

std::vector<db::Membership> MembershipsDao::getMembershipsForUsers(db::Executor& executor,
                                                                  const std::vector<std::string>& userIds) {
    std::vector<db::Membership> out;
    db::daos::forEachIdChunk(distinctMembershipKeys(userIds), [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : db::select<db::MembershipsTable>(
                 executor, "user_id IN (" + db::placeholderList(chunk.size()) + ") AND deleted_at IS NULL", args)) {
            out.push_back(std::move(row));
        }
    });
    return out;
}

std::vector<db::MembershipCard> MembershipsDao::getCardsForMemberships(db::Executor& executor,
                                                                      const std::vector<std::string>& membershipIds) {
    std::vector<db::MembershipCard> out;
    db::daos::forEachIdChunk(distinctMembershipKeys(membershipIds), [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : db::select<db::MembershipCardsTable>(
                 executor,
                 "membership_id IN (" + db::placeholderList(chunk.size()) + ") AND card_no IS NOT NULL AND card_no <> ''",
                 args)) {
            out.push_back(std::move(row));
        }
    });
    return out;
}

bool MembershipsDao::hasAnyMembershipPlan(db::Executor& executor) {
    return executor.runSelect("SELECT 1 FROM membership_plans WHERE deleted_at IS NULL LIMIT 1", {}).size() > 0;
}

MembershipsDao::Ids MembershipsDao::getMembershipCardNoCheckoutFieldIds(db::Executor& executor) {
    return membershipIdSetOf(executor.runSelect(
        "SELECT card_no_checkout_field_id FROM membership_plans "
        "WHERE card_no_checkout_field_id IS NOT NULL AND deleted_at IS NULL",
        {}));
}

DatabaseMembershipsDao::DatabaseMembershipsDao(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<MembershipsDao::Ids> DatabaseMembershipsDao::getMembershipVariantIds() {
    co_return co_await _database->read(&MembershipsDao::getMembershipVariantIds);
}

std::unique_ptr<db::WatchHandle> DatabaseMembershipsDao::watchMembershipVariantIds(
    std::function<void(const Ids&)> onResult, std::function<void(std::exception_ptr)> onError) {
    return MembershipsDao::watchMembershipVariantIds(*_database, std::move(onResult), std::move(onError));
}

QCoro::Task<MembershipsDao::Ids> DatabaseMembershipsDao::getAllAutomaticMembershipDiscountIds() {
    co_return co_await _database->read(&MembershipsDao::getAllAutomaticMembershipDiscountIds);
}

QCoro::Task<bool> DatabaseMembershipsDao::hasActiveMembership(std::int64_t nowMicros, std::string userId,
                                                              std::optional<std::string> planId) {
    co_return co_await _database->read(&MembershipsDao::hasActiveMembership, nowMicros, std::move(userId),
                                       std::move(planId));
}

QCoro::Task<std::optional<MembershipSummaryModel>> DatabaseMembershipsDao::getMembershipSummaryForUser(
    std::int64_t nowMicros, std::string userId) {
    co_return co_await _database->read(&MembershipsDao::getMembershipSummaryForUser, nowMicros, std::move(userId));
}

QCoro::Task<std::vector<db::Membership>> DatabaseMembershipsDao::getMembershipsForUsers(
    std::vector<std::string> userIds) {
    if (userIds.empty()) co_return std::vector<db::Membership>{};
    co_return co_await _database->read(&MembershipsDao::getMembershipsForUsers, std::move(userIds));
}

QCoro::Task<std::vector<db::MembershipCard>> DatabaseMembershipsDao::getCardsForMemberships(
    std::vector<std::string> membershipIds) {
    if (membershipIds.empty()) co_return std::vector<db::MembershipCard>{};
    co_return co_await _database->read(&MembershipsDao::getCardsForMemberships, std::move(membershipIds));
}

QCoro::Task<bool> DatabaseMembershipsDao::hasAnyMembershipPlan() {
    co_return co_await _database->read(&MembershipsDao::hasAnyMembershipPlan);
}

QCoro::Task<MembershipsDao::Ids> DatabaseMembershipsDao::getMembershipCardNoCheckoutFieldIds() {
    co_return co_await _database->read(&MembershipsDao::getMembershipCardNoCheckoutFieldIds);
}

}  // namespace brelo::pricing_storage
