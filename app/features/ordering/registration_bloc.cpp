#include "app/features/ordering/registration_parts.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/domain/refunds/past_order_refund_lines.h"
#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/data/child_lines/production_message_repository.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_additions/menu_item_repository_imp.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/discount_repository_imp.h"
#include "app/features/ordering/data/discount/discounts_data_provider.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/domain/lifecycle/lifecycle_hooks.h"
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
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"
#include "app/features/ordering/data/data_providers/order_data_providers.h"
#include "app/features/ordering/data/data_providers/orderable_data_providers.h"
#include "app/features/ordering/data/repositories/order_repository_imp.h"
#include "app/features/ordering/data/repositories/orderable_repository_imp.h"
#include "app/features/ordering/data/repositories/sequences_dao.h"
#include "app/features/ordering/data/repositories/orderable_checkout_fields_repository_impl.h"
#include "app/features/ordering/data/repositories/payment_repository_imp.h"
#include "app/features/ordering/data/repositories/price_list_limits_repository_imp.h"
#include "app/features/ordering/data/repositories/price_options_repository_imp.h"
#include "app/features/ordering/data/repositories/product_repository_imp.h"
#include "app/features/ordering/data/repositories/transaction_orderable_repository_imp.h"
#include "app/features/ordering/data/repositories/vat_repository_imp.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"
#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"
#include "app/features/ordering/domain/bxgy/bxgy_reconcile_signature.h"
#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"
#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"
#include "app/features/ordering/domain/discount/across_discount_allocator.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/sale_hook_adapters.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/domain/quantities/whole_item_lines.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discount_requisites_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"
#include "app/features/ordering/domain/line_additions/check_if_void_reason_required.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/pricing_storage/data/price_index_dao_contract.h"
#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/modules.h"
#include "app/injection/role_dependent.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo::ordering {

// The sale state machine and what it is built from. The use-case containers are shared and
// filled at their first use from what the registry holds then; members whose use cases no
// subsystem registers yet stay empty, and the state machine leaves their handlers out. The
// sale's pricing customer, its lifecycle signals and the customer display's cart are one
// instance each; the state machine itself is new at each lookup, owned and closed by whoever
// asked. Until the discount-limit subsystem supplies its gate, discounts go ahead on the
// issuing cashier alone; until table service supplies it, the location has no trash table.
void registerOrderBlocServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.lazy<SalePricingCustomer>();
    r.lazy<SaleLifecycle>();
    r.lazy<CustomerDisplayCart>();
    r.registerFactory<InvoicesDaoContract>([&r] { return std::make_shared<InvoicesDao>(r.get<AppDatabase>()); });
    r.registerFactory<GetTrashTableIdUseCase>([] { return std::make_shared<GetTrashTableIdUseCase>(); });
    // Changing a pack's parts waits for the packs subsystem: every change is refused until then.
    r.registerFactory<ChangePackPartsUseCase>([] { return std::make_shared<PackPartsChangeNotBuilt>(); });
    r.factory<AssignTableToOrderUseCase, OrderRepository>();
    r.registerFactory<CashierDiscountGate>(
        [&r] { return std::make_shared<IssuerOnlyCashierDiscountGate>(r.get<AppDatabase>()); });
    r.registerLazySingleton<ParkOrderUseCases>([&r] {
        auto park = std::make_shared<ParkOrderUseCases>();
        park->parkSale = r.get<ParkSaleUseCase>();
        park->retrieveSale = r.get<RetrieveSaleUseCase>();
        park->removeParkedSale = r.get<RemoveParkedSaleUseCase>();
        park->unParkOrder = r.get<UnParkOrderUseCase>();
        return park;
    });
    r.registerLazySingleton<OrderUseCases>([&r] {
        auto uc = std::make_shared<OrderUseCases>();
        uc->upsertOrder = r.get<UpsertOrderUseCase>();
        uc->getOrderById = r.get<GetOrderByIdUseCase>();
        uc->getOrderablesByOrderId = r.get<GetOrderablesByOrderId>();
        uc->persistOrderTotals = r.get<PersistOrderTotalsUseCase>();
        uc->assignTableToOrder = r.get<AssignTableToOrderUseCase>();
        uc->checkDiscountRequisites = r.get<CheckDiscountRequisitesUseCase>();
        uc->checkDiscountMinimumSpend = r.get<CheckDiscountMinimumSpendUseCase>();
        uc->removeCustomOrderDiscount = r.get<RemoveCustomOrderDiscountUseCase>();
        uc->removeAutomaticDiscount = r.get<RemoveAutomaticDiscountUseCase>();
        uc->restoreAutomaticDiscount = r.get<RestoreAutomaticDiscountUseCase>();
        uc->cashierDiscountGate = r.get<CashierDiscountGate>();
        uc->applyOrderableDiscount = registeredOrNone<ApplyOrderableDiscountUseCase>(r);
        uc->applyPriceListLimits = registeredOrNone<PriceListLimitsStep>(r);
        uc->reconcileBxgyApplications =
            std::make_shared<BxgyReconciliationHook>(r.get<ReconcileBxgyApplicationsUseCase>());
        uc->reconcileMembershipDiscount = registeredOrNone<MembershipReconcileStep>(r);
        uc->removeUnsatisfiedManualDiscounts = registeredOrNone<UnsatisfiedDiscountsStep>(r);
        // The line edits (past-order refund lines are set with the refunds below); fiscal
        // receipts follow the device configuration of the moment.
        uc->deleteOrderable = r.get<DeleteOrderableUseCase>();
        uc->updateOrderable = r.get<UpdateOrderableUseCase>();
        uc->updateOrderableNote = r.get<UpdateOrderableNoteUseCase>();
        uc->moveOrderableToCourse = r.get<MoveOrderableToCourseUseCase>();
        uc->transferOrderable = r.get<TransferOrderableUseCase>();
        uc->updateUnprocessedOrderables = r.get<UpdateUnprocessedOrderables>();
        uc->pastOrderRefundLines = std::make_shared<PastOrderRefundLines>();
        uc->fiscalReceipts = std::make_shared<FiscalReceiptSwitch>([&r] {
            const auto state = unified_config::UnifiedConfigurationState::getInstance(r);
            return state && state->isFiscalReceiptEnabled();
        });
        // Lines entering the sale, and the line a new one replaces.
        uc->addMenuItem = r.get<AddMenuItemUseCase>();
        uc->addProductVariant = r.get<AddProductVariantUseCase>();
        uc->addRefundFee = r.get<AddRefundFeeUseCase>();
        uc->addTip = r.get<AddTipUseCase>();
        uc->removeProcessedMenuItem = r.get<RemoveProcessedMenuItemUseCase>();
        uc->changePackParts = r.get<ChangePackPartsUseCase>();
        // Splitting and merging orders.
        uc->splitOrder = r.get<SplitOrderUseCase>();
        uc->mergeOrders = r.get<MergeOrdersUseCase>();
        // The order's lifecycle: references, header writes, settling and discarding.
        uc->resolveOrderRef = r.get<ResolveOrderRefUseCase>();
        uc->getDeliveryType = r.get<GetDeliveryTypeUseCase>();
        uc->updateOrderDeliveryTypeId = r.get<UpdateOrderDeliveryTypeIdUseCase>();
        uc->updateOrderCovers = r.get<UpdateOrderCoversUseCase>();
        uc->checkIfOrderIsCompleted = r.get<CheckIfOrderIsCompletedUseCase>();
        uc->discardOrder = r.get<DiscardOrderUseCase>();
        uc->releaseDigiReceipt = r.get<ReleaseDigiReceiptUseCase>();
        uc->clock = r.get<Clock>();
        // Customer pricing: the price-list limits lead the reconciliation; customer pricing
        // itself is built by the state machine at its first customer change.
        uc->applyPriceListLimits = r.get<ApplyPriceListLimitsUseCase>();
        uc->repriceOrderLines = r.get<RepriceOrderLinesUseCase>();
        uc->hasOrderPayments = r.get<HasOrderPaymentsUseCase>();
        uc->membershipChangeCheck = customerMembershipChangeCheck(r);
        // Order discounts: the cashier's predefined and custom discounts on the whole sale.
        uc->addDiscount = registeredOrNone<AddDiscountUseCase>(r);
        // Refunds: past-order refunds and their lines, gift-receipt returns.
        uc->addRefundFromPastOrder = r.get<AddRefundFromPastOrderUseCase>();
        uc->addRefundFromGiftReceipt = r.get<AddRefundFromGiftReceiptUseCase>();
        uc->pastOrderRefundLines = std::make_shared<HeldPastOrderRefundLines>();
        return uc;
    });
    r.registerFactory<OrderBloc>([&r] {
        OrderBloc::Collaborators c;
        c.useCases = r.get<OrderUseCases>();
        c.parkUseCases = r.get<ParkOrderUseCases>();
        c.calculateDiscount = r.get<CalculateDiscountUseCase>();
        c.orders = r.get<OrderRepository>();
        c.orderables = r.get<order_lines::OrderableRepository>();
        c.addProductionMessage = r.get<AddProductionMessageUseCase>();
        c.discountApplications = r.get<DynamicDiscountApplicationsDataProvider>();
        c.discountAllocations = r.get<DynamicDiscountAllocationsDataProvider>();
        c.salePricingCustomer = r.get<SalePricingCustomer>();
        c.saleLifecycle = r.get<SaleLifecycle>();
        c.customerDisplayCart = r.get<CustomerDisplayCart>();
        c.invoices = [&r] { return r.get<InvoicesDaoContract>(); };
        c.device = r.get<DeviceRoleState>();
        c.database = r.get<AppDatabase>();
        c.log = r.get<LogSink>();
        c.trashTable = r.get<GetTrashTableIdUseCase>();
        c.includeInventoryItems = r.get<IncludeInventoryItemsProvider>();
        c.tables = lifecycleTableOccupancy(r);
        // The shell's notifications when registered; until then the notices go nowhere.
        c.toasts = registeredOrNone<OrderToasts>(r);
        return std::make_shared<OrderBloc>(std::move(c));
    });
}

}  // namespace brelo::ordering
