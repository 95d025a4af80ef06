#pragma once

// Membership plans, memberships and their cards as the back office sends them; the till only
// reads them. A membership is live at T (UTC microseconds) when its status is "active"
// exactly, it is not deleted and it has no expiry or one strictly after T; its enrolment
// time takes no part. Synchronous functions run inside a job on the executor they are given;
// the contract sends each to the database as one job.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/domain/voucher_membership_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

class MembershipsDao {
public:
    MembershipsDao() = delete;

    using Ids = std::set<std::int64_t>;

    // The variants that undeleted plans sell.
    static Ids getMembershipVariantIds(db::Executor& executor);
    // `getMembershipVariantIds`, again after every change to `membership_plans`.
    static std::unique_ptr<db::WatchHandle> watchMembershipVariantIds(
        db::Database& database, std::function<void(const Ids&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});
    // The discounts undeleted plans grant that are themselves undeleted, active and automatic.
    static Ids getAllAutomaticMembershipDiscountIds(db::Executor& executor);
    // Whether the user holds a live membership at `nowMicros` (of `planId` when given); the
    // plan is not looked at, so one of a deleted or absent plan counts.
    static bool hasActiveMembership(db::Executor& executor, std::int64_t nowMicros, const std::string& userId,
                                    const std::optional<std::string>& planId = std::nullopt);
    // The user's membership of an undeleted plan that ranks first: live ones before the others,
    // then the latest expiry (none after every date), then the latest enrolment (none last);
    // with the number of its preferred card (status "active" before any other, then the newest
    // `created_at`, none last), used as stored. None when the user has no such membership.
    static std::optional<MembershipSummaryModel> getMembershipSummaryForUser(db::Executor& executor,
                                                                            std::int64_t nowMicros,
                                                                            const std::string& userId);
    // The undeleted memberships of these users, in any status.
    static std::vector<db::Membership> getMembershipsForUsers(db::Executor& executor,
                                                             const std::vector<std::string>& userIds);
    // The cards of these memberships that carry a number (not null, not empty).
    static std::vector<db::MembershipCard> getCardsForMemberships(db::Executor& executor,
                                                                 const std::vector<std::string>& membershipIds);
    // Whether any undeleted plan exists (one row read at most).
    static bool hasAnyMembershipPlan(db::Executor& executor);
    // The checkout fields of undeleted plans that take a card number.
    static Ids getMembershipCardNoCheckoutFieldIds(db::Executor& executor);
};

class MembershipsDaoContract {
public:
    using Ids = MembershipsDao::Ids;
    virtual ~MembershipsDaoContract() = default;

    virtual QCoro::Task<Ids> getMembershipVariantIds() = 0;
    virtual std::unique_ptr<db::WatchHandle> watchMembershipVariantIds(
        std::function<void(const Ids&)> onResult, std::function<void(std::exception_ptr)> onError = {}) = 0;
    virtual QCoro::Task<Ids> getAllAutomaticMembershipDiscountIds() = 0;
    virtual QCoro::Task<bool> hasActiveMembership(std::int64_t nowMicros, std::string userId,
                                                  std::optional<std::string> planId = std::nullopt) = 0;
    virtual QCoro::Task<std::optional<MembershipSummaryModel>> getMembershipSummaryForUser(std::int64_t nowMicros,
                                                                                         std::string userId) = 0;
    virtual QCoro::Task<std::vector<db::Membership>> getMembershipsForUsers(std::vector<std::string> userIds) = 0;
    virtual QCoro::Task<std::vector<db::MembershipCard>> getCardsForMemberships(
        std::vector<std::string> membershipIds) = 0;
    virtual QCoro::Task<bool> hasAnyMembershipPlan() = 0;
    virtual QCoro::Task<Ids> getMembershipCardNoCheckoutFieldIds() = 0;
};

// The contract over the till's one database; an empty id list answers at once, without a job.
class DatabaseMembershipsDao final : public MembershipsDaoContract {
public:
    explicit DatabaseMembershipsDao(std::shared_ptr<db::Database> database);

    QCoro::Task<Ids> getMembershipVariantIds() override;
    std::unique_ptr<db::WatchHandle> watchMembershipVariantIds(std::function<void(const Ids&)> onResult,
                                                               std::function<void(std::exception_ptr)> onError = {}) override;
    QCoro::Task<Ids> getAllAutomaticMembershipDiscountIds() override;
    QCoro::Task<bool> hasActiveMembership(std::int64_t nowMicros, std::string userId,
                                          std::optional<std::string> planId = std::nullopt) override;
    QCoro::Task<std::optional<MembershipSummaryModel>> getMembershipSummaryForUser(std::int64_t nowMicros,
                                                                                 std::string userId) override;
    QCoro::Task<std::vector<db::Membership>> getMembershipsForUsers(std::vector<std::string> userIds) override;
    QCoro::Task<std::vector<db::MembershipCard>> getCardsForMemberships(std::vector<std::string> membershipIds) override;
    QCoro::Task<bool> hasAnyMembershipPlan() override;
    QCoro::Task<Ids> getMembershipCardNoCheckoutFieldIds() override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::pricing_storage
