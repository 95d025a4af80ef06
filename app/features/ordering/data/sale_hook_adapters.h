#pragma once

// Where one part of the sale waits on a service another part provides: the offers step of the
// automatic-discount reconciliation and the offer run after a transfer both run the
// buy-X-get-Y reconciliation; a void asks the location's trash table.

#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"

#include <memory>

namespace brelo::ordering {

class ReconcileBxgyApplicationsUseCase;
class ResolveTrashTableUseCase;

class BxgyReconciliationHook final : public BxgyReconcileStep {
public:
    explicit BxgyReconciliationHook(std::shared_ptr<const ReconcileBxgyApplicationsUseCase> reconcile);
    QCoro::Task<void> call(std::string orderId) override;

private:
    std::shared_ptr<const ReconcileBxgyApplicationsUseCase> _reconcile;
};

class LocationVoidTrashTable final : public VoidTrashTable {
public:
    explicit LocationVoidTrashTable(std::shared_ptr<ResolveTrashTableUseCase> resolve);
    QCoro::Task<std::optional<std::string>> trashTableIdFor(order_storage::OrderableModel voidedLine) override;

private:
    std::shared_ptr<ResolveTrashTableUseCase> _resolve;
};

}  // namespace brelo::ordering
