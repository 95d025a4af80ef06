#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"

#include "app/data/database_module.h"
#include "app/database/executor.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

SaleReconciliation::SaleReconciliation(std::shared_ptr<ApplyPriceListLimitsUseCase> limits,
                                       std::shared_ptr<ReconcileBxgyApplicationsUseCase> offers,
                                       std::shared_ptr<ReconcileMembershipDiscountUseCase> membership,
                                       std::shared_ptr<RemoveUnsatisfiedManualDiscountsUseCase> unsatisfied,
                                       std::shared_ptr<PersistOrderTotalsUseCase> totals,
                                       std::shared_ptr<AppDatabase> database)
    : _limits(std::move(limits)),
      _offers(std::move(offers)),
      _membership(std::move(membership)),
      _unsatisfied(std::move(unsatisfied)),
      _totals(std::move(totals)),
      _database(std::move(database)) {}

bool SaleReconciliation::Outcome::anyFailed() const {
    return std::any_of(steps.begin(), steps.end(), [](const StepRecord& record) { return record.failure != nullptr; });
}

QCoro::Task<SaleReconciliation::Inputs> SaleReconciliation::prepare(std::string orderId,
                                                                    std::int64_t locationId) const {
    Inputs inputs;
    inputs.orderId = orderId;
    inputs.limitsStep = _limits;
    inputs.limits = _limits->prepare(locationId, orderId);
    inputs.offersStep = _offers;
    inputs.offers = _offers->prepare(orderId);
    inputs.membershipStep = _membership;
    inputs.membership = _membership->prepare(orderId);
    inputs.unsatisfied = _unsatisfied->prepare(orderId);
    inputs.totals = _totals->inJob();
    co_return inputs;
}

namespace {

// Runs one step under a savepoint of its own and records how it went; `body` answers whether
// the step wrote anything.
template <typename Body>
void runStep(db::Executor& tx, SaleReconciliation::StepRecord& record, Body&& body) {
    try {
        record.changed = db::transaction(tx, std::forward<Body>(body));
        record.ran = true;
    } catch (...) {
        record.failure = std::current_exception();
    }
}

}  // namespace

SaleReconciliation::Outcome SaleReconciliation::runIn(db::Executor& tx, const Inputs& inputs) {
    if (inputs.orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    Outcome outcome;
    auto& steps = outcome.steps;
    runStep(tx, steps[static_cast<std::size_t>(Step::priceListLimits)], [&](db::Executor& step) {
        outcome.limits = inputs.limitsStep->runIn(step, inputs.limits);
        return !outcome.limits.splits.empty();
    });
    if (steps[static_cast<std::size_t>(Step::priceListLimits)].failure) outcome.limits = LimitSplitResult::empty();
    runStep(tx, steps[static_cast<std::size_t>(Step::offers)],
            [&](db::Executor& step) { return inputs.offersStep->runIn(step, inputs.offers); });
    runStep(tx, steps[static_cast<std::size_t>(Step::membership)],
            [&](db::Executor& step) { return inputs.membershipStep->runIn(step, inputs.membership); });
    runStep(tx, steps[static_cast<std::size_t>(Step::unsatisfiedDiscounts)], [&](db::Executor& step) {
        return RemoveUnsatisfiedManualDiscountsUseCase::runIn(step, inputs.unsatisfied);
    });
    outcome.order = inputs.totals->storeByIdIn(tx, inputs.orderId);
    return outcome;
}

QCoro::Task<SaleReconciliation::Outcome> SaleReconciliation::call(std::string orderId, std::int64_t locationId) const {
    auto preparing = prepare(std::move(orderId), locationId);
    Inputs inputs = co_await std::move(preparing);
    auto job = _database->transaction(db::WriteContext{}, &SaleReconciliation::runIn, std::move(inputs));
    co_return co_await std::move(job);
}

QCoro::Task<ReconciliationReport> SaleReconciliation::reconcile(std::string orderId, std::int64_t locationId) {
    auto running = call(std::move(orderId), locationId);
    Outcome outcome = co_await std::move(running);
    ReconciliationReport report{.limits = std::move(outcome.limits), .failures = {}};
    for (const auto& step : outcome.steps) {
        if (step.failure) report.failures.push_back(step.failure);
    }
    co_return report;
}

}  // namespace brelo::ordering
