#include "app/features/ordering/registration_parts.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"
#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/data/line_edits/offer_row_void_adapters.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/data/child_lines/production_message_repository.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_additions/menu_item_repository_imp.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/discount_repository_imp.h"
#include "app/features/ordering/data/discount/discounts_data_provider.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/cashier_discount_gate.h"
#include "app/features/ordering/domain/collaborators/customer_display_cart.h"
#include "app/features/ordering/domain/collaborators/get_trash_table_id_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"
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
#include "app/features/ordering/data/sale_sync/sync_order_payload_reader.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo::ordering {

// Child lines under an order line: the one fee-line writer (its line store chosen by the
// till's role when it is first made) and the catalogue's production messages, one instance
// each; the use cases that write fee and message lines and make children follow their parent
// are new at each lookup.
void registerChildLineServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<ProductionMessageRepository>(
        [&r] { return std::make_shared<StoredProductionMessageRepository>(r.get<AppDatabase>()); });
    r.registerLazySingleton<FeeRepository>([&r] {
        return std::make_shared<FeeRepositoryImp>(r.get<AppDatabase>(), *r.get<DynamicOrderableDataProvider>(),
                                                  r.get<DeviceRoleState>());
    });
    r.registerFactory<SyncVariantFeesUseCase>([&r] {
        return std::make_shared<SyncVariantFeesUseCase>(r.get<FeeRepository>(), r.get<VatCacheState>(),
                                                        r.get<CalculateVatUseCase>());
    });
    r.factory<RemoveFeesForOrderableUseCase, FeeRepository, order_lines::OrderableRepository>();
    r.registerFactory<AddProductionMessageUseCase>([&r] {
        return std::make_shared<AddProductionMessageUseCase>(r.get<order_lines::OrderableRepository>(),
                                                             r.get<PersistOrderTotalsUseCase>(),
                                                             r.get<UpsertOrderUseCase>(),
                                                             r.get<ProductionMessageRepository>(),
                                                             r.get<DeviceRoleState>());
    });
    r.factory<SyncProductionMessagesUseCase, order_lines::OrderableRepository>();
    r.registerFactory<SyncOrderableProductionMessagesUseCase>([&r] {
        return std::make_shared<SyncOrderableProductionMessagesUseCase>(r.get<order_lines::OrderableRepository>(),
                                                                        r.get<ProductionMessageRepository>());
    });
    r.factory<ResolveAddonRowQuantitiesUseCase>();
    r.registerFactory<UpdateChildAddonOrderableUseCase>([&r] {
        return std::make_shared<UpdateChildAddonOrderableUseCase>(r.get<CalculateDiscountUseCase>(),
                                                                  r.get<CalculateVatUseCase>());
    });
    r.registerFactory<UpdateChildOrderablesRefundUseCase>([&r] {
        return std::make_shared<UpdateChildOrderablesRefundUseCase>(r.get<ResolveAddonRowQuantitiesUseCase>(),
                                                                    r.get<CalculateVatUseCase>());
    });
    r.registerFactory<UpdateChildOrderablesUseCase>([&r] {
        auto scopes = std::make_shared<ChildLineScopeSource>(r.get<DynamicOrderableDataProvider>(), r.get<VatCacheState>(),
                                                             r.get<OrderableQuantityScale>());
        return std::make_shared<UpdateChildOrderablesUseCase>(
            std::move(scopes), r.get<ResolveAddonRowQuantitiesUseCase>(), r.get<UpdateChildAddonOrderableUseCase>(),
            r.get<UpdateChildOrderablesRefundUseCase>(), r.get<CalculateVatUseCase>());
    });
}

// The configured most units one line may hold, read at each check (no cap while no
// configuration is loaded).
std::shared_ptr<OrderLineQuantityCap> configuredLineQuantityCap(ServiceRegistry& r) {
    return std::make_shared<OrderLineQuantityCap>([&r]() -> std::optional<std::int64_t> {
        const auto state = unified_config::UnifiedConfigurationState::getInstance(r);
        return state ? state->orderLineQuantityMax() : std::nullopt;
    });
}

// Editing, voiding, deleting, splitting and moving the lines of a sale: every use case new at
// each lookup. Quantities are capped at the configured maximum and a transfer runs the offers
// of both orders again; the hooks for what is not built yet keep their defaults: no offer rows
// to settle before a void and no queue to the master till for a table order opened here.
void registerLineEditServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<LinePriceWriter>([&r] { return std::make_shared<LinePriceWriter>(r.get<CalculateVatUseCase>()); });
    r.registerFactory<CheckEditedUnitPriceUseCase>([&r] {
        return std::make_shared<CheckEditedUnitPriceUseCase>(r.get<PriceOptionsRepository>(), r.get<ProductRepository>(),
                                                             r.get<AppDatabase>());
    });
    r.registerFactory<UpdateOrderableNoteUseCase>(
        [&r] { return std::make_shared<UpdateOrderableNoteUseCase>(r.get<DynamicOrderableDataProvider>()); });
    r.registerFactory<MoveOrderableToCourseUseCase>(
        [&r] { return std::make_shared<MoveOrderableToCourseUseCase>(r.get<DynamicOrderableDataProvider>()); });
    r.registerFactory<DeleteOrderableUseCase>([&r] {
        return std::make_shared<DeleteOrderableUseCase>(DeleteOrderableUseCase::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .totals = r.get<PersistOrderTotalsUseCase>()});
    });
    r.registerFactory<UpdateOrderableUseCase>([&r] {
        return std::make_shared<UpdateOrderableUseCase>(UpdateOrderableUseCase::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .checkPrice = r.get<CheckEditedUnitPriceUseCase>(),
            .deleteLine = r.get<DeleteOrderableUseCase>(),
            .switches = r.get<pricing_storage::PriceListSwitchesCache>(),
            .vats = r.get<VatCacheState>(),
            .calculate = r.get<CalculateDiscountUseCase>(),
            .vat = r.get<CalculateVatUseCase>(),
            .priceWriter = r.get<LinePriceWriter>(),
            .children = r.get<UpdateChildOrderablesUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .clock = r.get<Clock>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .quantityCap = configuredLineQuantityCap(r)});
    });
    r.registerFactory<ApplyOrderableDiscountUseCase>([&r] {
        return std::make_shared<ApplyOrderableDiscountUseCaseImp>(r.get<pricing_storage::PriceListSwitchesCache>(),
                                                                  r.get<DynamicOrderableDataProvider>(),
                                                                  r.get<UpdateOrderableUseCase>());
    });

    r.registerFactory<CalculateOrderableSplitAmountsUseCase>([&r] {
        return std::make_shared<CalculateOrderableSplitAmountsUseCase>(r.get<CalculateDiscountUseCase>(),
                                                                       r.get<CalculateVatUseCase>());
    });
    r.registerFactory<LineHasEditableAddonUseCase>(
        [&r] { return std::make_shared<LineHasEditableAddonUseCase>(r.get<DynamicOrderableDataProvider>()); });
    r.registerFactory<SplitOrderableChildrenUseCase>([&r] {
        return std::make_shared<SplitOrderableChildrenUseCase>(r.get<CalculateOrderableSplitAmountsUseCase>(),
                                                               r.get<Clock>());
    });
    r.registerFactory<SplitOrderableByQuantityUseCase>([&r] {
        return std::make_shared<SplitOrderableByQuantityUseCase>(SplitOrderableByQuantityUseCase::Collaborators{
            .amounts = r.get<CalculateOrderableSplitAmountsUseCase>(),
            .children = r.get<SplitOrderableChildrenUseCase>(),
            .editableAddon = r.get<LineHasEditableAddonUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<ResolveTargetOrderForTableUseCase>([&r] {
        return std::make_shared<ResolveTargetOrderForTableUseCase>(r.get<OrderRepository>(), r.get<UpsertOrderUseCase>(),
                                                                   std::make_shared<NoOrderSyncQueue>(),
                                                                   r.get<AppDatabase>(), r.get<Clock>());
    });
    r.registerFactory<TransferOrderableUseCase>([&r] {
        return std::make_shared<TransferOrderableUseCase>(TransferOrderableUseCase::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .resolveTarget = r.get<ResolveTargetOrderForTableUseCase>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .offers = std::make_shared<BxgyReconciliationHook>(r.get<ReconcileBxgyApplicationsUseCase>()),
            .totals = r.get<PersistOrderTotalsUseCase>()});
    });

    r.registerFactory<DeleteOrderableWithChildrenUseCase>(
        [&r] { return std::make_shared<DeleteOrderableWithChildrenUseCase>(r.get<DiscountApplicationsWriter>()); });
    r.registerFactory<ResolveTrashTableUseCase>(
        [&r] { return std::make_shared<ResolveTrashTableUseCase>(r.get<OrderRepository>(), r.get<AppDatabase>()); });
    r.registerFactory<RemoveProcessedMenuItemUseCase>([&r] {
        return std::make_shared<RemoveProcessedMenuItemUseCase>(RemoveProcessedMenuItemUseCase::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .wholeItems = std::make_shared<WholeItemLines>(r.get<catalogue::VariantsDaoContract>()),
            .offers = std::make_shared<const BxgyOfferRowVoidSettle>(r.get<BxgyVoidSettleService>()),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<FullVoidOrderableUseCase>([&r] {
        return std::make_shared<FullVoidOrderableUseCase>(FullVoidOrderableUseCase::Collaborators{
            .deleteTree = r.get<DeleteOrderableWithChildrenUseCase>(),
            .resolveTarget = r.get<ResolveTargetOrderForTableUseCase>(),
            .transfer = r.get<TransferOrderableUseCase>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<PartialVoidOrderableUseCase>([&r] {
        return std::make_shared<PartialVoidOrderableUseCase>(PartialVoidOrderableUseCase::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .resolveTarget = r.get<ResolveTargetOrderForTableUseCase>(),
            .split = r.get<SplitOrderableByQuantityUseCase>(),
            .editableAddon = r.get<LineHasEditableAddonUseCase>(),
            .children = r.get<UpdateChildOrderablesUseCase>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<UpdateUnprocessedOrderables>([&r] {
        return std::make_shared<UpdateUnprocessedOrderables>(UpdateUnprocessedOrderables::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .deleteTree = r.get<DeleteOrderableWithChildrenUseCase>(),
            .trash = r.get<ResolveTrashTableUseCase>(),
            .fullVoid = r.get<FullVoidOrderableUseCase>(),
            .partialVoid = r.get<PartialVoidOrderableUseCase>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<RepriceOrderLinesUseCase>([&r] {
        return std::make_shared<RepriceOrderLinesUseCase>(RepriceOrderLinesUseCase::Collaborators{
            .orders = r.get<OrderRepository>(),
            .lines = r.get<DynamicOrderableDataProvider>(),
            .options = r.get<PriceOptionsRepository>(),
            .payments = r.get<PaymentRepository>(),
            .calculate = r.get<CalculateDiscountUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .vats = r.get<VatCacheState>(),
            .priceWriter = r.get<LinePriceWriter>()});
    });
}

// Adding lines to a sale: the menu items of the till's own catalogue (one repository), the
// price-chip check and the addition use cases, new at each lookup. Till sessions, trash
// tables and scale-label flags are not kept yet, so selling is always allowed, no void goes to
// a trash table and no scanned code is a total label.
// The line quantity cap follows the device configuration of the moment (no cap while none is
// loaded).
void registerLineAdditionServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<MenuItemRepository>(
        [&r] { return std::make_shared<MenuItemRepositoryImp>(r.get<AppDatabase>(), r.get<DeviceRoleState>()); });
    r.factory<PriceChoiceConfirmer, PriceOptionsRepository>();
    r.registerFactory<CheckIfVoidReasonRequired>(
        [&r] {
            return std::make_shared<CheckIfVoidReasonRequired>(
                std::make_shared<LocationVoidTrashTable>(r.get<ResolveTrashTableUseCase>()));
        });
    r.registerFactory<AddTipUseCase>([&r] {
        return std::make_shared<AddTipUseCase>(r.get<order_lines::OrderableRepository>(), r.get<UpsertOrderUseCase>(),
                                               r.get<VatCacheState>(),
                                               r.get<PersistOrderTotalsUseCase>(), r.get<DeviceRoleState>());
    });
    r.registerFactory<AddRefundFeeUseCase>([&r] {
        return std::make_shared<AddRefundFeeUseCase>(
            r.get<order_lines::OrderableRepository>(), r.get<CalculateVatUseCase>(), r.get<UpsertOrderUseCase>(),
            r.get<VatCacheState>(),
            r.get<PersistOrderTotalsUseCase>(), r.get<DeviceRoleState>());
    });
    const auto quantityCap = [&r] { return configuredLineQuantityCap(r); };
    r.registerFactory<AddMenuItemUseCase>([&r, quantityCap] {
        return std::make_shared<AddMenuItemUseCase>(AddMenuItemUseCase::Collaborators{
            .lines = r.get<order_lines::OrderableRepository>(),
            .vats = r.get<VatCacheState>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .calculateDiscount = r.get<CalculateDiscountUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .calculateVat = r.get<CalculateVatUseCase>(),
            .persistTotals = r.get<PersistOrderTotalsUseCase>(),
            .upsertOrder = r.get<UpsertOrderUseCase>(),
            .roleState = r.get<DeviceRoleState>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .priceChoices = r.get<PriceChoiceConfirmer>(),
            .quantityCap = quantityCap(),
            .log = r.get<LogSink>()});
    });
    r.registerFactory<SyncOrderPayloadReader>([&r] {
        return std::make_shared<SyncOrderPayloadReader>(r.get<OrderRepository>(), r.get<DynamicOrderableDataProvider>(),
                                                        r.get<DynamicDiscountApplicationsDataProvider>(),
                                                        r.get<DynamicDiscountAllocationsDataProvider>());
    });
    r.registerFactory<AddProductVariantUseCase>([&r, quantityCap] {
        return std::make_shared<AddProductVariantUseCase>(AddProductVariantUseCase::Collaborators{
            .lines = r.get<order_lines::OrderableRepository>(),
            .checkoutFields = r.get<OrderableCheckoutFieldsDataProvider>(),
            .vats = r.get<VatCacheState>(),
            .roleState = r.get<DeviceRoleState>(),
            .calculateVat = r.get<CalculateVatUseCase>(),
            .persistTotals = r.get<PersistOrderTotalsUseCase>(),
            .calculateDiscount = r.get<CalculateDiscountUseCase>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .upsertOrder = r.get<UpsertOrderUseCase>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .priceChoices = r.get<PriceChoiceConfirmer>(),
            .quantityCap = quantityCap(),
            .totalLabels = std::make_shared<NoTotalLabelFlags>()});
    });
}

}  // namespace brelo::ordering
