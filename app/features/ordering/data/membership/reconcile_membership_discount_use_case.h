#pragma once

// The automatic membership discount of a sale. After every cart edit the reconciliation keeps
// at most one membership discount on the order, the one that saves the customer most among
// those the order qualifies for; it leaves the order alone when the discount on it already
// holds what a fresh write would store, and takes it off when the cashier removed it or when
// none applies any more. Once money is taken the membership discount never changes.

#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
class VatCacheState;
}  // namespace brelo

namespace brelo::catalogue {
struct PricingCustomer;
}

namespace brelo::order_storage {
class LocalOrderDiscountRemovalsDaoContract;
}

namespace brelo::pricing_storage {
class BxgyRulesDaoContract;
class MembershipsDaoContract;
}  // namespace brelo::pricing_storage

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class ConvertToOrderWithDetailsUseCase;
class DiscountApplicationsWriter;
class DiscountRepository;
class DynamicDiscountAllocationsDataProvider;
class DynamicDiscountApplicationsDataProvider;
class LegacyDiscountWriteRequestBuilder;
class OrderRepository;
class OrderTotalsCalculator;
class OrderableQuantityScale;
class PaymentRepository;
class PersistOrderTotalsUseCase;
class TransactionOrderableRepository;
struct OrderWithDetails;

// Picks the membership discount that saves most on the lines it may touch.
class MembershipDiscountSelector {
public:
    MembershipDiscountSelector(std::shared_ptr<DiscountRepository> discounts,
                               std::shared_ptr<GetDiscountEligibilityFromOrderablesUseCase> eligibility,
                               std::shared_ptr<DiscountRequisiteEvaluator> requisites,
                               std::shared_ptr<const OrderableQuantityScale> scale, std::shared_ptr<Clock> clock);

    // `membershipDiscountIds` in the order they are tried; `spend` in minor units.
    QCoro::Task<std::optional<MembershipDiscountCandidate>> pickBest(
        std::vector<std::int64_t> membershipDiscountIds, std::optional<std::string> customerId,
        std::vector<OrderableModel> requisiteLines, std::int64_t spend, std::vector<OrderableModel> discountableLines);

    // Over the variant and menu item lines the eligibility lists: quantity × price ÷ the
    // unit's divisor, each line rounded half away from zero.
    std::int64_t eligibleBaseMinor(const std::vector<OrderableModel>& lines,
                                   const pricing_storage::DiscountEligibilityResult& eligibility) const;

private:
    std::shared_ptr<DiscountRepository> _discounts;
    std::shared_ptr<GetDiscountEligibilityFromOrderablesUseCase> _eligibility;
    std::shared_ptr<DiscountRequisiteEvaluator> _requisites;
    std::shared_ptr<const OrderableQuantityScale> _scale;
    std::shared_ptr<Clock> _clock;
};

// Whether the membership application on the order already holds what a fresh write of the
// candidate would store after clamping against each line's other discounts.
class MembershipDiscountIdempotencyChecker {
public:
    MembershipDiscountIdempotencyChecker(std::shared_ptr<AppDatabase> database,
                                         std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
                                         std::shared_ptr<const LegacyDiscountWriteRequestBuilder> requests,
                                         std::shared_ptr<const OrderableQuantityScale> scale);

    QCoro::Task<bool> matchesCurrent(MembershipDiscountCandidate candidate, db::DiscountApplication current,
                                     std::string orderId, std::vector<OrderableModel> lines) const;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> _allocations;
    std::shared_ptr<const LegacyDiscountWriteRequestBuilder> _requests;
    std::shared_ptr<const OrderableQuantityScale> _scale;
};

class ReconcileMembershipDiscountUseCase final : public MembershipReconcileStep {
public:
    struct Collaborators {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<pricing_storage::MembershipsDaoContract> memberships;
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<ConvertToOrderWithDetailsUseCase> details;
        std::shared_ptr<PaymentRepository> payments;
        std::shared_ptr<order_lines::OrderableRepository> lines;
        std::shared_ptr<pricing_storage::BxgyRulesDaoContract> rules;
        std::shared_ptr<DiscountExclusionPolicy> exclusions;
        std::shared_ptr<OrderDiscountLineFilter> lineFilter;
        std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals;
        std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications;
        std::shared_ptr<MembershipDiscountSelector> selector;
        std::shared_ptr<MembershipDiscountIdempotencyChecker> checker;
        std::shared_ptr<const LegacyDiscountWriteRequestBuilder> requests;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<TransactionOrderableRepository> paidLines;
        std::shared_ptr<OrderTotalsCalculator> calculator;
        std::shared_ptr<VatCacheState> vats;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<Clock> clock;
    };

    explicit ReconcileMembershipDiscountUseCase(Collaborators collaborators);

    QCoro::Task<void> call(std::string orderId) override;
    // Whether the membership discount would change for `customer` (none: the order's own
    // customer). Payments are not looked at.
    QCoro::Task<bool> wouldChange(std::optional<catalogue::PricingCustomer> customer, std::string orderId);

private:
    struct Plan {
        std::optional<MembershipDiscountCandidate> chosen;
        OrderDiscountLineFilter::Predicate combines;
        std::vector<db::DiscountApplication> currentApps;
        std::vector<OrderableModel> orderables;
    };
    struct MembershipWrite;

    QCoro::Task<std::optional<Plan>> pick(std::string orderId, const OrderWithDetails& order,
                                          std::vector<std::int64_t> membershipDiscountIds,
                                          std::optional<std::string> customerId);
    QCoro::Task<bool> canMembershipDiscountApply(std::optional<std::string> customerId,
                                                 const std::vector<OrderableModel>& lines);
    QCoro::Task<bool> isMembershipRemoved(std::string orderId);
    static bool isPaidOrCompleted(const OrderWithDetails& order);
    QCoro::Task<std::optional<OrderWithDetails>> readOrder(std::string orderId);
    QCoro::Task<std::vector<std::int64_t>> membershipDiscountIds();

    Collaborators _c;
};

}  // namespace brelo::ordering
