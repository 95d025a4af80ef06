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

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class ConvertToOrderWithDetailsUseCase;
class DiscountAllocationsDataProvider;
class DiscountApplicationsWriter;
class LegacyDiscountWriteRequestBuilder;
class OrderRepository;
class OrderTotalsCalculator;
class OrderableQuantityScale;
class PersistOrderTotalsUseCase;
struct OrderWithDetails;

// Picks the membership discount that saves most on the lines it may touch.
class MembershipDiscountSelector {
public:
    explicit MembershipDiscountSelector(std::shared_ptr<OrderableQuantityScale> scale);

    // Inside a database job. `membershipDiscountIds` in the order they are tried; `spend` in
    // minor units; the requisites hold or not at `nowMicros`.
    std::optional<MembershipDiscountCandidate> pickBestIn(db::Executor& executor,
                                                          const std::vector<std::int64_t>& membershipDiscountIds,
                                                          const std::optional<std::string>& customerId,
                                                          const std::vector<OrderableModel>& requisiteLines,
                                                          std::int64_t spend,
                                                          const std::vector<OrderableModel>& discountableLines,
                                                          std::int64_t nowMicros) const;

    // Over the variant and menu item lines the eligibility lists: quantity × price ÷ the
    // unit's divisor, each line rounded half away from zero.
    std::int64_t eligibleBaseMinor(const std::vector<OrderableModel>& lines,
                                   const pricing_storage::DiscountEligibilityResult& eligibility) const;

private:
    std::shared_ptr<const OrderableQuantityScale> _scale;
};

// Whether the membership application on the order already holds what a fresh write of the
// candidate would store after clamping against each line's other discounts.
class MembershipDiscountIdempotencyChecker {
public:
    MembershipDiscountIdempotencyChecker(std::shared_ptr<LegacyDiscountWriteRequestBuilder> requests,
                                         std::shared_ptr<OrderableQuantityScale> scale);

    // Inside a database job, the allocations read from `allocations`.
    bool matchesCurrentIn(db::Executor& executor, const DiscountAllocationsDataProvider& allocations,
                          const MembershipDiscountCandidate& candidate, const db::DiscountApplication& current,
                          const std::string& orderId, const std::vector<OrderableModel>& lines) const;

private:
    std::shared_ptr<const LegacyDiscountWriteRequestBuilder> _requests;
    std::shared_ptr<const OrderableQuantityScale> _scale;
};

// The run is synchronous and runs inside a database job (`runIn`): it reads the sale, the
// membership discounts and their requisites there, picks, and writes. What it needs of the GUI
// thread (the stores of the till's role, the exclusions held, the VAT rates, the instant) is
// taken first by `prepare`, which reads nothing. `call` is the two together, the order's totals
// stored in the same transaction when the discount was written; `wouldChange` is one read job.
class ReconcileMembershipDiscountUseCase final : public MembershipReconcileStep {
public:
    struct Collaborators {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<ConvertToOrderWithDetailsUseCase> details;
        std::shared_ptr<DiscountExclusionPolicy> exclusions;
        std::shared_ptr<const MembershipDiscountSelector> selector;
        std::shared_ptr<const MembershipDiscountIdempotencyChecker> checker;
        std::shared_ptr<const LegacyDiscountWriteRequestBuilder> requests;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<const OrderTotalsCalculator> calculator;
        std::shared_ptr<const VatCacheState> vats;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<const Clock> clock;
    };

    explicit ReconcileMembershipDiscountUseCase(Collaborators collaborators);

    // What one run takes into its job.
    struct Inputs {
        std::string orderId;
        std::int64_t nowMicros = 0;
        // The stores of the till's role, the writer's scope, the exclusions and the VAT rates,
        // as taken on the GUI thread.
        struct Stores;
        std::shared_ptr<const Stores> stores;
    };
    // GUI thread; reads nothing.
    Inputs prepare(std::string orderId) const;
    // Inside the caller's transaction: keeps at most one membership discount on the order.
    // Answers whether it wrote; the order's totals are left to the caller.
    bool runIn(db::Executor& executor, const Inputs& inputs) const;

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
        DiscountExclusions exclusions;
    };
    struct MembershipWrite;

    std::optional<Plan> pick(db::Executor& executor, const Inputs& inputs, const OrderWithDetails& order,
                             const std::vector<std::int64_t>& membershipDiscountIds,
                             const std::optional<std::string>& customerId) const;
    static bool isPaidOrCompleted(const OrderWithDetails& order);
    std::optional<OrderWithDetails> readOrder(db::Executor& executor, const Inputs& inputs) const;
    static bool wouldChangeIn(db::Executor& executor, const ReconcileMembershipDiscountUseCase* useCase,
                              const Inputs& inputs, const std::optional<catalogue::PricingCustomer>& customer);

    Collaborators _c;
};

}  // namespace brelo::ordering
