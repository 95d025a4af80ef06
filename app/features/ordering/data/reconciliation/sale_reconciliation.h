#pragma once

// The automatic-discount reconciliation of a sale as one database job. After every edit of a
// sale its four steps run in order over the sale as the previous one left it: the price-list
// limits, the buy-X-get-Y offers, the membership discount, and the removal of the predefined
// discounts whose requisites no longer hold. Each step runs under a savepoint of its own: a
// step that fails is rolled back alone, its failure is recorded, and the next step still
// runs. The sale's totals are then stored once, in the same transaction, from the lines as the
// steps left them; a refusal of the totals fails the whole job.
//
// `runIn` assumes nothing of the transaction it is given and sends no job: an edit that writes
// lines runs it inside its own write job, so that the edit, the reconciliation and the totals
// commit together.

#include "app/features/ordering/domain/collaborators/automatic_discount_reconciler.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"

#include <qcoro/qcorotask.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace brelo {
class AppDatabase;
}

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class SaleReconciliation final : public AutomaticDiscountReconciler {
public:
    // The steps, in the order they run.
    enum class Step : std::size_t { priceListLimits = 0, offers = 1, membership = 2, unsatisfiedDiscounts = 3 };
    static constexpr std::size_t kStepCount = 4;

    SaleReconciliation(std::shared_ptr<ApplyPriceListLimitsUseCase> limits,
                       std::shared_ptr<ReconcileBxgyApplicationsUseCase> offers,
                       std::shared_ptr<ReconcileMembershipDiscountUseCase> membership,
                       std::shared_ptr<RemoveUnsatisfiedManualDiscountsUseCase> unsatisfied,
                       std::shared_ptr<PersistOrderTotalsUseCase> totals, std::shared_ptr<AppDatabase> database);

    // What the job takes of the GUI thread: each step's inputs with the step itself, and the
    // store of the totals (the VAT rates as a snapshot).
    struct Inputs {
        std::string orderId;
        std::shared_ptr<const ApplyPriceListLimitsUseCase> limitsStep;
        ApplyPriceListLimitsUseCase::Inputs limits;
        std::shared_ptr<const ReconcileBxgyApplicationsUseCase> offersStep;
        ReconcileBxgyApplicationsUseCase::RunInputs offers;
        std::shared_ptr<const ReconcileMembershipDiscountUseCase> membershipStep;
        ReconcileMembershipDiscountUseCase::Inputs membership;
        RemoveUnsatisfiedManualDiscountsUseCase::Inputs unsatisfied;
        std::optional<OrderTotalsStore> totals;
    };

    // How one step went: whether it ran through, whether it wrote anything, and its failure
    // (its writes then rolled back).
    struct StepRecord {
        bool ran = false;
        bool changed = false;
        std::exception_ptr failure;
    };

    struct Outcome {
        // What the price-list limits did (empty when they failed).
        LimitSplitResult limits;
        std::array<StepRecord, kStepCount> steps;
        // The sale as its totals were stored.
        OrderWithDetails order;

        const StepRecord& step(Step step) const { return steps[static_cast<std::size_t>(step)]; }
        bool anyFailed() const;
    };

    // GUI thread: every step's inputs, reading nothing. `locationId`: the till's location, for
    // the price options of the limits.
    QCoro::Task<Inputs> prepare(std::string orderId, std::int64_t locationId) const;
    // Inside the caller's transaction (a savepoint per step); sends no job. "orderId cannot be
    // empty" for an empty id, before anything is read.
    static Outcome runIn(db::Executor& tx, const Inputs& inputs);
    // `prepare`, then `runIn` as one transaction.
    QCoro::Task<Outcome> call(std::string orderId, std::int64_t locationId) const;
    // `call`, reported as the state holder shows it.
    QCoro::Task<ReconciliationReport> reconcile(std::string orderId, std::int64_t locationId) override;

private:
    std::shared_ptr<const ApplyPriceListLimitsUseCase> _limits;
    std::shared_ptr<const ReconcileBxgyApplicationsUseCase> _offers;
    std::shared_ptr<const ReconcileMembershipDiscountUseCase> _membership;
    std::shared_ptr<const RemoveUnsatisfiedManualDiscountsUseCase> _unsatisfied;
    std::shared_ptr<const PersistOrderTotalsUseCase> _totals;
    std::shared_ptr<AppDatabase> _database;
};

}  // namespace brelo::ordering
