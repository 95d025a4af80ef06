#include "app/features/ordering/registration_parts.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"
#include "app/features/ordering/data/split_merge/split_merge_store.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo::ordering {

namespace {

// The stores an order's totals are stored again with inside a discount write's transaction.
std::shared_ptr<const SplitMergeStoresSource> orderDiscountTotalsStores(ServiceRegistry& r) {
    return std::make_shared<const SplitMergeStoresSource>(r.get<DynamicOrderDataProvider>(),
                                                          r.get<DynamicOrderableDataProvider>(), r.get<Clock>(),
                                                          r.get<OrderTotalsCalculator>(), r.get<VatCacheState>(),
                                                          r.get<DeviceRoleState>());
}

}  // namespace

// Discounts on the whole order. The add and its two companions, the membership reconciliation
// and the unsatisfied-discount removal are new at each lookup; the membership choice and its
// idempotency check keep nothing and are shared. The membership and unsatisfied-discount
// steps of the automatic-discount reconciliation are these use cases; the reconciliation of
// all four steps as one job is new at each lookup. The removal markers' cleanup job is one
// instance and takes its slot on the job schedule.
void registerOrderDiscountServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<ApplyPercentageDiscountToEligibleOrderablesUseCase>([&r] {
        return std::make_shared<ApplyPercentageDiscountToEligibleOrderablesUseCase>(
            r.get<DiscountExclusionPolicy>(), r.get<TransactionOrderableRepository>(), r.get<CalculateDiscountUseCase>(),
            r.get<CalculateVatUseCase>(), r.get<UpdateChildOrderablesUseCase>());
    });
    r.registerFactory<CheckDiscountCombinationBeforeAddingUseCase>([&r] {
        return std::make_shared<CheckDiscountCombinationBeforeAddingUseCase>(
            r.get<DiscountRepository>(), [&r] { return r.get<ClearDiscountsForOrderUseCase>(); });
    });
    r.registerFactory<AddDiscountUseCase>([&r] {
        return std::make_shared<AddDiscountUseCase>(AddDiscountUseCase::Collaborators{
            .database = r.get<AppDatabase>(),
            .orders = r.get<OrderRepository>(),
            .upsertOrder = r.get<UpsertOrderUseCase>(),
            .discounts = r.get<DiscountRepository>(),
            .lines = r.get<order_lines::OrderableRepository>(),
            .combination = r.get<CheckDiscountCombinationBeforeAddingUseCase>(),
            .lineFilter = r.get<OrderDiscountLineFilter>(),
            .percentage = r.get<ApplyPercentageDiscountToEligibleOrderablesUseCase>(),
            .customDiscounts = r.get<CustomOrderDiscountRemover>(),
            .requests = r.get<LegacyDiscountWriteRequestBuilder>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .totals = orderDiscountTotalsStores(r),
            .role = r.get<DeviceRoleState>(),
            .products = r.get<ProductRepository>(),
            .calculate = r.get<CalculateDiscountUseCase>()});
    });

    r.lazy<MembershipDiscountSelector, OrderableQuantityScale>();
    r.lazy<MembershipDiscountIdempotencyChecker, LegacyDiscountWriteRequestBuilder, OrderableQuantityScale>();
    r.registerFactory<ReconcileMembershipDiscountUseCase>([&r] {
        return std::make_shared<ReconcileMembershipDiscountUseCase>(ReconcileMembershipDiscountUseCase::Collaborators{
            .database = r.get<AppDatabase>(),
            .orders = r.get<OrderRepository>(),
            .details = r.get<ConvertToOrderWithDetailsUseCase>(),
            .exclusions = r.get<DiscountExclusionPolicy>(),
            .selector = r.get<MembershipDiscountSelector>(),
            .checker = r.get<MembershipDiscountIdempotencyChecker>(),
            .requests = r.get<LegacyDiscountWriteRequestBuilder>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .calculator = r.get<OrderTotalsCalculator>(),
            .vats = r.get<VatCacheState>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<MembershipReconcileStep>(
        [&r]() -> std::shared_ptr<MembershipReconcileStep> { return r.get<ReconcileMembershipDiscountUseCase>(); });

    r.registerFactory<RemoveUnsatisfiedManualDiscountsUseCase>([&r] {
        return std::make_shared<RemoveUnsatisfiedManualDiscountsUseCase>(
            RemoveUnsatisfiedManualDiscountsUseCase::Collaborators{
                .details = r.get<ConvertToOrderWithDetailsUseCase>(),
                .remove = r.get<RemoveDiscountAndEligibleDiscountUseCase>(),
                .database = r.get<AppDatabase>(),
                .totals = orderDiscountTotalsStores(r),
                .clock = r.get<Clock>()});
    });
    r.registerFactory<UnsatisfiedDiscountsStep>(
        [&r]() -> std::shared_ptr<UnsatisfiedDiscountsStep> { return r.get<RemoveUnsatisfiedManualDiscountsUseCase>(); });
    // The four steps after a sale edit as one job: new at each lookup, as its steps are.
    r.factory<SaleReconciliation, ApplyPriceListLimitsUseCase, ReconcileBxgyApplicationsUseCase,
              ReconcileMembershipDiscountUseCase, RemoveUnsatisfiedManualDiscountsUseCase, PersistOrderTotalsUseCase,
              AppDatabase>();

    r.registerFactory<AuditOrderDiscountAllocationsUseCase>([&r] {
        return std::make_shared<AuditOrderDiscountAllocationsUseCase>(
            r.get<AppDatabase>(), r.get<order_lines::OrderableRepository>(),
            r.get<DynamicDiscountApplicationsDataProvider>(), r.get<DynamicDiscountAllocationsDataProvider>(),
            std::make_shared<const DiscountAllocationMismatchFinder>(), r.get<LogSink>());
    });
    r.registerLazySingleton<OrderDiscountRemovalsCleanupJob>([&r] {
        return std::make_shared<OrderDiscountRemovalsCleanupJob>(
            r.get<order_storage::LocalOrderDiscountRemovalsDaoContract>(), *r.get<Clock>());
    });
}

}  // namespace brelo::ordering
