#include "app/features/ordering/registration_bloc.h"
#include "app/features/ordering/registration_parts.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/data/sale_hook_adapters.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/cashier_discount_gate.h"
#include "app/features/ordering/domain/collaborators/change_pack_parts_use_case.h"
#include "app/features/ordering/domain/collaborators/customer_display_cart.h"
#include "app/features/ordering/domain/collaborators/get_trash_table_id_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/collaborators/table_occupancy.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/refunds/past_order_refund_lines.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/customer_handlers.h"
#include "app/features/ordering/presentation/order/line_addition_handlers.h"
#include "app/features/ordering/presentation/order/line_edit_handlers.h"
#include "app/features/ordering/presentation/order/open_order_handlers.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"
#include "app/features/ordering/data/sale_sync/sync_order_payload_reader.h"
#include "app/features/ordering/presentation/order/order_discount_handlers.h"
#include "app/features/ordering/presentation/order/order_end_handlers.h"
#include "app/features/ordering/presentation/order/order_header_handlers.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/features/ordering/presentation/order/production_handlers.h"
#include "app/features/ordering/presentation/order/refund_handlers.h"
#include "app/features/ordering/presentation/order/split_merge_handlers.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo::ordering {

// The sale state machine and what it is built from. Its handler classes are new at each lookup,
// each built by type from exactly the collaborators it uses; the state machine itself is new at
// each lookup too, owned and closed by whoever asked. The sale's pricing customer, its lifecycle
// signals and the customer display's cart are one instance each. Subsystems not built yet stand
// in by name: until the discount-limit subsystem supplies its gate, discounts go ahead on the
// issuing cashier alone; until table service supplies it, the location has no trash table;
// until the packs subsystem supplies it, every pack change is refused; until the shell's
// notifications are wired, the cashier's notices go nowhere.
void registerOrderBlocServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.lazy<SalePricingCustomer>();
    r.lazy<SaleLifecycle>();
    r.lazy<CustomerDisplayCart>();
    r.registerFactory<InvoicesDaoContract>([&r] { return std::make_shared<InvoicesDao>(r.get<AppDatabase>()); });
    r.registerFactory<GetTrashTableIdUseCase>([] { return std::make_shared<TrashTableNotBuilt>(); });
    r.registerFactory<ChangePackPartsUseCase>([] { return std::make_shared<PackPartsChangeNotBuilt>(); });
    r.factory<AssignTableToOrderUseCase, OrderRepository>();
    r.registerFactory<CashierDiscountGate>(
        [&r] { return std::make_shared<IssuerOnlyCashierDiscountGate>(r.get<AppDatabase>()); });
    r.registerFactory<OrderToasts>([] { return std::make_shared<OrderToastsNotBuilt>(); });
    // The past-order refund lines a sale holds; whether the till issues fiscal receipts follows
    // the device configuration of the moment (none while no configuration is loaded).
    r.registerFactory<PastOrderRefundLines>([] { return std::make_shared<HeldPastOrderRefundLines>(); });
    r.registerFactory<FiscalReceiptSwitch>([&r] {
        return std::make_shared<FiscalReceiptSwitch>([&r] {
            const auto state = unified_config::UnifiedConfigurationState::getInstance(r);
            return state && state->isFiscalReceiptEnabled();
        });
    });
    r.registerLazySingleton<OrderUseCases>([&r] {
        return std::make_shared<OrderUseCases>(
            OrderUseCases{.addDiscount = r.get<AddDiscountUseCase>(),
                          .reconcileMembershipDiscount = r.get<MembershipReconcileStep>(),
                          .removeUnsatisfiedManualDiscounts = r.get<UnsatisfiedDiscountsStep>()});
    });

    r.factory<LineAdditionHandlers, AddMenuItemUseCase, AddProductVariantUseCase, RemoveProcessedMenuItemUseCase,
              AddRefundFeeUseCase, AddTipUseCase, CalculateDiscountUseCase, order_lines::OrderableRepository,
              DeleteOrderableUseCase>();
    r.factory<LineEditHandlers, UpdateOrderableUseCase, ApplyOrderableDiscountUseCase, DeleteOrderableUseCase,
              order_lines::OrderableRepository, UpdateOrderableNoteUseCase, ChangePackPartsUseCase,
              PastOrderRefundLines, FiscalReceiptSwitch, OrderToasts, LogSink>();
    r.factory<ProductionHandlers, MoveOrderableToCourseUseCase, AddProductionMessageUseCase,
              UpdateUnprocessedOrderables, order_lines::OrderableRepository, LogSink>();
    r.factory<OrderDiscountHandlers, AddDiscountUseCase, CheckDiscountRequisitesUseCase,
              CheckDiscountMinimumSpendUseCase, RemoveCustomOrderDiscountUseCase, RemoveAutomaticDiscountUseCase,
              RestoreAutomaticDiscountUseCase>();
    r.factory<OpenOrderHandlers, OrderRepository, SaleLifecycle, UnParkOrderUseCase, ParkSaleUseCase,
              ResolveOrderRefUseCase, GetDeliveryTypeUseCase, UpdateOrderDeliveryTypeIdUseCase, LogSink>();
    r.factory<OrderHeaderHandlers, OrderRepository, UpsertOrderUseCase, AssignTableToOrderUseCase, TableOccupancy,
              UpdateOrderCoversUseCase, UpdateOrderDeliveryTypeIdUseCase, Clock>();
    r.factory<OrderEndHandlers, CheckIfOrderIsCompletedUseCase, PersistOrderTotalsUseCase, DiscardOrderUseCase,
              ReleaseDigiReceiptUseCase>();
    r.factory<RefundHandlers, AddRefundFromPastOrderUseCase, AddRefundFromGiftReceiptUseCase, AddProductVariantUseCase,
              ReleaseDigiReceiptUseCase, CalculateDiscountUseCase, OrderRepository, FiscalReceiptSwitch, LogSink>();
    r.factory<SplitMergeHandlers, SplitOrderUseCase, MergeOrdersUseCase, TransferOrderableUseCase, OrderRepository,
              TableOccupancy, PastOrderRefundLines, LogSink>();
    r.factory<CustomerHandlers, ApplyCustomerPricingUseCase, RepriceOrderLinesUseCase, PersistOrderTotalsUseCase,
              OrderToasts>();

    r.registerFactory<OrderBloc>(
        [&r] { return std::make_shared<OrderBloc>(orderBlocCollaborators(r), orderBlocHandlers(r)); });
}

OrderBloc::Collaborators orderBlocCollaborators(ServiceRegistry& r) {
    return OrderBloc::Collaborators{
        .orders = r.get<OrderRepository>(),
        .includeInventoryItems = r.get<IncludeInventoryItemsProvider>(),
        .device = r.get<DeviceRoleState>(),
        .invoices = r.get<InvoicesDaoContract>(),
        .trashTable = r.get<GetTrashTableIdUseCase>(),
        .discountGate = r.get<CashierDiscountGate>(),
        .payloads = r.get<SyncOrderPayloadReader>(),
        .reconciliation = r.get<SaleReconciliation>(),
        .salePricingCustomer = r.get<SalePricingCustomer>(),
        .customerDisplayCart = r.get<CustomerDisplayCart>(),
        .toasts = r.get<OrderToasts>(),
        .log = r.get<LogSink>()};
}

OrderBloc::Handlers orderBlocHandlers(ServiceRegistry& r) {
    return OrderBloc::Handlers{.lineAdditions = r.get<LineAdditionHandlers>(),
                               .lineEdits = r.get<LineEditHandlers>(),
                               .production = r.get<ProductionHandlers>(),
                               .orderDiscounts = r.get<OrderDiscountHandlers>(),
                               .openOrder = r.get<OpenOrderHandlers>(),
                               .header = r.get<OrderHeaderHandlers>(),
                               .orderEnd = r.get<OrderEndHandlers>(),
                               .refunds = r.get<RefundHandlers>(),
                               .splitMerge = r.get<SplitMergeHandlers>(),
                               .customer = r.get<CustomerHandlers>()};
}

}  // namespace brelo::ordering
