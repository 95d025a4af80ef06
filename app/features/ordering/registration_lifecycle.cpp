#include "app/features/ordering/registration_parts.h"

#include "app/data/database_module.h"
#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/data/lifecycle/stored_lifecycle_hooks.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/injection/modules.h"
#include "app/features/ordering/domain/lifecycle/lifecycle_hooks.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/domain/collaborators/table_occupancy.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo::ordering {

namespace {

// The state machine's table occupancy through the lifecycle's table use cases.
class LifecycleTableOccupancy final : public TableOccupancy {
public:
    LifecycleTableOccupancy(std::shared_ptr<OccupyTableUseCase> occupyTable,
                            std::shared_ptr<ReconcileTableStatusUseCase> reconcileTable)
        : _occupyTable(std::move(occupyTable)), _reconcileTable(std::move(reconcileTable)) {}
    QCoro::Task<void> occupy(std::string orderId, std::string tableId) override {
        co_await _occupyTable->call(std::move(orderId), std::move(tableId));
    }
    QCoro::Task<void> reconcile(std::string tableId, std::string excludeOrderId) override {
        co_await _reconcileTable->call(std::move(tableId), std::move(excludeOrderId));
    }

private:
    std::shared_ptr<OccupyTableUseCase> _occupyTable;
    std::shared_ptr<ReconcileTableStatusUseCase> _reconcileTable;
};

}  // namespace

// An order's lifecycle: references, parking, discarding, the order's customer, header writes
// and settling paid orders, each a new use case at every lookup (the takeaway recognition and
// the delivery-type write are shared, so the takeaway type is remembered once found). The
// neighbours they need stand here with their least form until their subsystems bring their
// own: table status over the till's main tables, invoices over `invoices`; no sync queue, no
// scale-receipt release, no allocation audit, and every customer change allowed.
void registerLifecycleServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<ReconcileTableStatusUseCase>([&r] {
        return std::make_shared<StoredTableStatusReconciler>(r.get<AppDatabase>(), r.get<OrderDataProvider>(),
                                                             r.get<Clock>(), r.get<LogSink>());
    });
    r.registerFactory<OccupyTableUseCase>(
        [&r] { return std::make_shared<StoredTableOccupier>(r.get<AppDatabase>(), r.get<Clock>()); });
    // Where the sale state machine marks and frees tables.
    r.registerFactory<TableOccupancy>([&r] {
        return std::make_shared<LifecycleTableOccupancy>(r.get<OccupyTableUseCase>(),
                                                         r.get<ReconcileTableStatusUseCase>());
    });
    r.registerFactory<EnsureOrderSyncedUseCase>([] { return std::make_shared<EnsureOrderSyncedUseCase>(); });
    r.registerLazySingleton<InvoiceRepository>([&r] { return std::make_shared<StoredInvoiceRepository>(r.get<Clock>()); });

    r.factory<ResolveOrderRefUseCase, OrderRepository, HeldPermissionsState>();
    r.factory<DiscardOrderUseCase, OrderRepository, ReconcileTableStatusUseCase, LogSink>();
    r.factory<ParkSaleUseCase, OrderRepository, ReconcileTableStatusUseCase>();
    r.factory<UnParkOrderUseCase, OrderRepository, OccupyTableUseCase, EnsureOrderSyncedUseCase, HeldPermissionsState>();
    r.factory<RetrieveSaleUseCase, OrderRepository, ConvertToOrderWithDetailsUseCase>();
    r.factory<RemoveParkedSaleUseCase, OrderRepository, HeldPermissionsState>();
    r.factory<AddCustomerUseCase, OrderRepository, UpsertOrderUseCase, IsCustomerChangeAllowedUseCase>();
    r.factory<GetOrderCustomerIdUseCase, OrderRepository>();

    r.factory<UpdateOrderCoversUseCase, OrderRepository, UpsertOrderUseCase, LogSink>();
    r.lazy<UpdateOrderDeliveryTypeIdUseCase, OrderRepository>();
    r.lazy<IsPosTakeawayOrderUseCase, GetDeliveryTypeUseCase>();
    r.registerFactory<CheckIfOrderIsCompletedUseCase>([&r] {
        CheckIfOrderIsCompletedUseCase::Dependencies d;
        d.orders = r.get<OrderRepository>();
        d.orderables = r.get<OrderableDataProvider>();
        d.tables = r.get<ReconcileTableStatusUseCase>();
        d.invoices = r.get<InvoiceRepository>();
        d.isPosTakeaway = r.get<IsPosTakeawayOrderUseCase>();
        d.audit = r.get<AuditOrderDiscountAllocationsUseCase>();
        d.takeawayAutoComplete = [&r] {
            const auto state = unified_config::UnifiedConfigurationState::getInstance(r);
            return state && state->isTakeawayOrderAutoCompleteEnabled();
        };
        return std::make_shared<CheckIfOrderIsCompletedUseCase>(std::move(d));
    });
    r.factory<SetOrderAsFulfilled, OrderRepository, LogSink>();
    r.factory<SetOrderAsCompleted, OrderRepository, AuditOrderDiscountAllocationsUseCase, LogSink>();
    r.factory<CloseOrder, SetOrderAsFulfilled, SetOrderAsCompleted, LogSink>();
}

}  // namespace brelo::ordering
