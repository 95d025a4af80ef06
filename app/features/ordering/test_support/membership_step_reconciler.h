#pragma once

// The state holder's reconciliation narrowed to a membership step a test controls: the step
// runs (and may be held) for each order the reconciliation is asked for, and nothing else does.

#include "app/features/ordering/domain/collaborators/automatic_discount_reconciler.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"

#include <memory>
#include <utility>

namespace brelo::ordering::testing {

class MembershipStepReconciler final : public AutomaticDiscountReconciler {
public:
    explicit MembershipStepReconciler(std::shared_ptr<MembershipReconcileStep> step) : _step(std::move(step)) {}

    QCoro::Task<ReconciliationReport> reconcile(std::string orderId, std::int64_t) override {
        ReconciliationReport report;
        try {
            auto running = _step->call(std::move(orderId));
            co_await std::move(running);
        } catch (...) {
            report.failures.push_back(std::current_exception());
        }
        co_return report;
    }

private:
    std::shared_ptr<MembershipReconcileStep> _step;
};

}  // namespace brelo::ordering::testing
