#pragma once

// Keeps the automatic buy-X-get-Y offers of one order in step with its cart. Each run works
// out from scratch which offers the cart earns and compares that with the offer and buy rows
// already stored; when they agree nothing is written. Otherwise, in one transaction, the
// order's offer applications are removed, every offer or buy row folds back into the lines it
// came from, and each earned offer is written anew: its rows split off the customer's lines,
// its application, the other discounts, add-ons and messages following the units, and one
// offer link per row and source line. Fee lines follow, and after the commit the order's
// totals are recomputed. A failure anywhere rolls the whole run back and passes to the caller.

#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/domain/bxgy/bxgy_records.h"
#include "app/features/ordering/domain/bxgy/bxgy_rule_input.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brelo {
class AppDatabase;
class Clock;
class DeviceRoleState;
}  // namespace brelo

namespace brelo::pricing_storage {
struct BxgyDiscountDto;
}

namespace brelo::ordering {

class BxgyChildRowsService;
class BxgyEvaluator;
class BxgyFeeReconcileService;
class BxgyMaterialiseService;
class BxgyRealRestoreService;
class BxgyReconcileSignatureService;
class DynamicOrderableDataProvider;
class PersistOrderTotalsUseCase;

class ReconcileBxgyApplicationsUseCase {
public:
    struct Collaborators {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<DiscountExclusionPolicy> exclusions;
        std::shared_ptr<const BxgyEvaluator> evaluator;
        std::shared_ptr<const BxgyReconcileSignatureService> signature;
        std::shared_ptr<const BxgyRealRestoreService> restore;
        std::shared_ptr<const BxgyMaterialiseService> materialise;
        std::shared_ptr<const BxgyChildRowsService> children;
        std::shared_ptr<const BxgyFeeReconcileService> fees;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<const DeviceRoleState> role;
        std::shared_ptr<const Clock> clock;
    };

    // What one run takes into its job, gathered on the GUI thread without reading the
    // database: the writer's scope (the stores of the till's role, VAT rates, unit factors), the
    // discount exclusions (those not held on the GUI thread are read in the job), the instant of
    // the run and the till's device id.
    struct RunInputs {
        std::string orderId;
        DiscountApplicationsWriter::Scope scope;
        DiscountExclusionPolicy::InJob exclusions;
        std::int64_t nowMicros = 0;
        std::int64_t posDeviceId = 0;
    };

    explicit ReconcileBxgyApplicationsUseCase(Collaborators collaborators);

    // The one public operation: reconciles the order's offers and, when anything changed,
    // stores the order's totals in the same transaction.
    QCoro::Task<void> call(std::string orderId) const;

    RunInputs prepare(std::string orderId) const;
    // The body of the transaction, inside the caller's: the reconciliation and, when it changed
    // anything, the fee lines. Answers whether it changed anything; the order's totals are left
    // to the caller.
    bool runIn(db::Executor& executor, const RunInputs& inputs) const;

    // The rule input a stored offer gives, or none when its rule is incomplete.
    static std::optional<BxgyRuleInputDto> toRuleInput(const pricing_storage::BxgyDiscountDto& discount);
    // The request that writes an earned offer's application over its offer rows.
    static DiscountWriteRequestDto buildRequest(const BxgyApplicationResultDto& result, const std::string& orderId,
                                                std::vector<DiscountTargetUnitDto> targets);

private:
    struct Run;
    Collaborators _c;
};

}  // namespace brelo::ordering
