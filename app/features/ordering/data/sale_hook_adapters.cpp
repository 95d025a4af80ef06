#include "app/features/ordering/data/sale_hook_adapters.h"

#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"

namespace brelo::ordering {

BxgyReconciliationHook::BxgyReconciliationHook(std::shared_ptr<const ReconcileBxgyApplicationsUseCase> reconcile)
    : _reconcile(std::move(reconcile)) {}

// Each run keeps the use case alive until it ends, even when the hook goes first.
QCoro::Task<void> BxgyReconciliationHook::call(std::string orderId) {
    const auto reconcile = _reconcile;
    co_await reconcile->call(std::move(orderId));
}

LocationVoidTrashTable::LocationVoidTrashTable(std::shared_ptr<ResolveTrashTableUseCase> resolve)
    : _resolve(std::move(resolve)) {}

QCoro::Task<std::optional<std::string>> LocationVoidTrashTable::trashTableIdFor(
    order_storage::OrderableModel voidedLine) {
    const auto resolve = _resolve;
    const auto target = co_await resolve->call(std::move(voidedLine));
    co_return target.trashTableId;
}

}  // namespace brelo::ordering
