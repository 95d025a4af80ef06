#include "app/features/ordering/registration_parts.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"
#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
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
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/modules.h"
#include "app/injection/role_dependent.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo {

std::shared_ptr<ordering::OrderDataProvider> OrderDataProviderModule::provideOrderDataProvider(
    ServiceRegistry& registry) const {
    return registry.get<ordering::DynamicOrderDataProvider>()->getProvider();
}

std::shared_ptr<ordering::OrderableDataProvider> OrderableDataProviderModule::provideOrderableDataProvider(
    ServiceRegistry& registry) const {
    return registry.get<ordering::DynamicOrderableDataProvider>()->getProvider();
}

}  // namespace brelo

namespace brelo::ordering {

// A builder of order read models whose lines come from `lines`.
static std::shared_ptr<OrderDetailsMapper> orderDetailsMapperOver(ServiceRegistry& r,
                                                                  std::shared_ptr<const OrderableDataProvider> lines) {
    std::shared_ptr<const OrderableQuantityScale> scale = r.get<OrderableQuantityScale>();
    return std::make_shared<OrderDetailsMapper>(OrderDetailsMapper::Sources{
        .lines = std::make_shared<ProvidedOrderLineSource>(std::move(lines)),
        .customers = std::make_shared<StoredCustomerSource>(),
        .tables = std::make_shared<StoredTableSource>(),
        .payments = std::make_shared<StoredDeductiblePaymentsSource>(),
        .discounts = std::make_shared<StoredOrderDiscountSource>(),
        .rules = std::make_shared<StoredDiscountRuleSource>(),
        .scale = std::move(scale),
        .packLines = std::make_shared<NoFixedQuantityPackLines>(),
        .switches = std::make_shared<StoredPriceListSwitchesSource>()});
}

// The totals, VAT and loyalty computation: every step a new object at each lookup. Packs are
// not split by their parts' rates yet, so the pack shares are the stand-in that yields none.
// The deductible sum of the payment subsystem and the currency conversion of the kernel are
// registered here with the calculator that needs them.
void registerTotalsServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.factory<CalculateVatUseCase>();
    r.factory<ConvertToCurrencyModelUseCase>();
    r.factory<GetAdjustedTotalsFromDeductibleTransactionsUseCase>();
    r.factory<GetOrderablesTypesUseCase>();
    r.factory<LoyaltyAmountCalculator>();
    r.factory<GetDeductibleTransactionsResultsFromDeductiblesUseCase>();
    r.factory<CalculateSubTotalWithVatUseCase>();
    r.factory<CalculateSubTotalWithoutVatUseCase>();
    r.factory<CalculateTotalUseCase>();
    r.factory<CalculateTotalBreakDownWithVatUseCase>();
    r.factory<CalculateTotalBreakDownWithoutVatUseCase>();
    r.registerFactory<PackRateShares>([] { return std::make_shared<NoPackRateShares>(); });
    r.factory<CalculateVatBreakdownUseCase, VatCacheState, PackRateShares>();
    r.factory<TotalBreakdownUseCase, CalculateVatBreakdownUseCase>();
    r.factory<OrderTotalsCalculator, TotalBreakdownUseCase, GetDeductibleTransactionsResultsFromDeductiblesUseCase,
              GetAdjustedTotalsFromDeductibleTransactionsUseCase, LoyaltyAmountCalculator>();
}

// The two builders of read models, made new at each lookup. The order builder reads the lines
// of the line store the till's role chooses at the lookup; tables and discounts still come
// from the till's own tables.
void registerReadModelServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<OrderableDetailsMapper>([] {
        return std::make_shared<OrderableDetailsMapper>(std::make_shared<StoredPriceListSwitchesSource>(),
                                                        std::make_shared<NoScaleLabels>());
    });
    r.registerFactory<OrderDetailsMapper>(
        [&r] { return orderDetailsMapperOver(r, r.get<DynamicOrderableDataProvider>()->getProvider()); });
}

// The order and line stores by the till's role, the repositories over them and order
// numbering. "Primary" stores use the till's own tables, "Local" ones a satellite's replica;
// each order store builds read models from the line store of its own kind. The choosers are
// new at each lookup and ask for the role at every call; the unnamed stores keep the choice
// made at their first lookup. Delivery types and line checkout fields always use the main
// tables.
void registerOrderDataServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<OrderableDataProvider>(
        [&r] {
            return std::make_shared<PrimaryOrderableDataProvider>(r.get<AppDatabase>(), r.get<Clock>(),
                                                                  r.get<OrderableDetailsMapper>());
        },
        kPrimaryProvider);
    r.registerLazySingleton<OrderableDataProvider>(
        [&r] {
            return std::make_shared<LocalOrderableDataProvider>(r.get<AppDatabase>(), r.get<Clock>(),
                                                                r.get<OrderableDetailsMapper>());
        },
        kLocalProvider);
    r.registerLazySingleton<OrderDataProvider>(
        [&r] {
            return std::make_shared<PrimaryOrderDataProvider>(
                r.get<AppDatabase>(), r.get<Clock>(),
                orderDetailsMapperOver(r, r.get<OrderableDataProvider>(kPrimaryProvider)));
        },
        kPrimaryProvider);
    r.registerLazySingleton<OrderDataProvider>(
        [&r] {
            return std::make_shared<LocalOrderDataProvider>(
                r.get<AppDatabase>(), r.get<Clock>(), orderDetailsMapperOver(r, r.get<OrderableDataProvider>(kLocalProvider)));
        },
        kLocalProvider);
    r.registerFactory<DynamicOrderDataProvider>([&r] {
        return std::make_shared<DynamicOrderDataProvider>(r.get<DeviceRoleState>(), r.get<OrderDataProvider>(kLocalProvider),
                                                          r.get<OrderDataProvider>(kPrimaryProvider));
    });
    r.registerFactory<DynamicOrderableDataProvider>([&r] {
        return std::make_shared<DynamicOrderableDataProvider>(r.get<DeviceRoleState>(),
                                                              r.get<OrderableDataProvider>(kLocalProvider),
                                                              r.get<OrderableDataProvider>(kPrimaryProvider));
    });
    r.registerLazySingleton<OrderDataProvider>(
        [&context] { return context.orderDataProviderModule.provideOrderDataProvider(context.registry); });
    r.registerLazySingleton<OrderableDataProvider>(
        [&context] { return context.orderableDataProviderModule.provideOrderableDataProvider(context.registry); });

    r.registerLazySingleton<PrimaryDeliveryTypeDataProvider>(
        [&r] { return std::make_shared<PrimaryDeliveryTypeDataProvider>(r.get<AppDatabase>()); });
    r.registerLazySingleton<DeliveryTypeRepository>(
        [&r] { return std::make_shared<DeliveryTypeRepositoryImpl>(r.get<PrimaryDeliveryTypeDataProvider>()); });
    r.registerLazySingleton<GetDeliveryTypeUseCase>(
        [&r] { return std::make_shared<GetDeliveryTypeUseCase>(r.get<DeliveryTypeRepository>()); });
    r.registerLazySingleton<OrderableCheckoutFieldsDataProvider>([&r] {
        return std::make_shared<PrimaryOrderableCheckoutFieldsDataProvider>(r.get<AppDatabase>(), r.get<Clock>());
    });

    r.registerFactory<SequencesDaoContract>([&r] {
        return std::make_shared<DatabaseSequencesDao>(r.get<AppDatabase>(), r.get<Clock>(), r.get<ErrorReportSink>());
    });
    r.registerLazySingleton<OrderNumberService>(
        [&r] { return std::make_shared<OrderNumberService>(r.get<SequencesDaoContract>()); });
    r.registerLazySingleton<OrderRepository>([&r] {
        return std::make_shared<OrderRepositoryImp>(r.get<OrderDataProvider>(), r.get<OrderNumberService>(),
                                                    r.get<Clock>());
    });
    r.registerLazySingleton<order_lines::OrderableRepository>([&r] {
        return std::make_shared<order_lines::OrderableRepositoryImp>(r.get<OrderableCheckoutFieldsDataProvider>(),
                                                                     r.get<DynamicOrderableDataProvider>(),
                                                                     r.get<DeviceRoleState>());
    });
}

// Reading and creating orders and storing their totals: a new use case at each lookup. The
// order and line repositories are looked up when a use case is made, so these entries stand
// before the repositories of the till's role are registered. Payments are read from the
// till's own main tables. No pack line's VAT is restamped until packs are split by their
// parts' rates. Whether reads carry stock follows the device configuration of the moment
// (none while it is not loaded).
void registerOrderQueryServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<PaymentRepository>([&r] { return std::make_shared<PaymentRepositoryImp>(r.get<AppDatabase>()); });
    r.registerLazySingleton<IncludeInventoryItemsProvider>([&r] {
        return std::make_shared<IncludeInventoryItemsProvider>(
            [&r]() -> std::shared_ptr<const unified_config::UnifiedConfigurationModel> {
                const auto state = unified_config::UnifiedConfigurationState::getInstance(r);
                return state ? state->config() : nullptr;
            });
    });
    r.factory<UpsertOrderUseCase, OrderRepository>();
    r.factory<GetOrderByIdUseCase, OrderRepository>();
    r.factory<GetOrderablesByOrderId, order_lines::OrderableRepository>();
    r.factory<ConvertToOrderWithDetailsUseCase, AppDatabase, OrderDetailsMapper, DeviceRoleState>();
    r.factory<GetOrderTreeByIdUseCase, OrderRepository, DeviceRoleState, IncludeInventoryItemsProvider, LogSink>();
    r.registerFactory<RestampPackLineVatUseCase>([] { return std::make_shared<NoPackLineVatRestamp>(); });
    r.factory<PersistOrderTotalsUseCase, OrderRepository, ConvertToOrderWithDetailsUseCase, PaymentRepository,
              RestampPackLineVatUseCase, OrderTotalsCalculator, VatCacheState>();
}

// The ordering entries. The read models of orders and lines are plain values and the tree
// builder has no state; the discount arithmetic is stateless: one clamp calculator and one
// allocator serve every writer, and each lookup of the line pricing gets its own. The
// catalogue, price, VAT, checkout-field and payment-link repositories always read the till's
// own main tables, one shared instance each; the held permissions hold nothing until staff
// sign-in provides them.
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.factory<CalculateDiscountUseCase>();
    r.lazy<AcrossDiscountAllocator>();
    r.lazy<ProportionalClampCalculator>();
    r.registerLazySingleton<HeldPermissionsState>([] { return std::make_shared<NoHeldPermissionsState>(); });
    r.registerLazySingleton<PriceListLimitsRepository>([] { return std::make_shared<PriceListLimitsRepositoryImp>(); });
    r.registerLazySingleton<TransactionOrderableRepository>(
        [&r] { return std::make_shared<TransactionOrderableRepositoryImp>(r.get<AppDatabase>(), r.get<Clock>()); });
    r.registerLazySingleton<VatRepository>([&r] { return std::make_shared<VatRepositoryImp>(r.get<AppDatabase>()); });
    r.registerLazySingleton<OrderableCheckoutFieldsRepository>(
        [&r] { return std::make_shared<OrderableCheckoutFieldsRepositoryImpl>(r.get<AppDatabase>(), r.get<Clock>()); });
    r.registerLazySingleton<OrderableQuantityScale>(
        [&r] { return std::make_shared<OrderableQuantityScale>(r.get<MeasurementUnitCacheState>()); });
    r.registerLazySingleton<PriceOptionsRepository>([&r] {
        return std::make_shared<PriceOptionsRepositoryImp>(r.get<pricing_storage::PriceIndexDaoContract>(),
                                                           r.get<HeldPermissionsState>(), r.get<DeviceRoleState>());
    });
    r.registerLazySingleton<ProductRepository>(
        [&r] { return std::make_shared<ProductRepositoryImp>(r.get<AppDatabase>(), r.get<DeviceRoleState>()); });
    r.lazy<MeasurementUnitResolver, ProductRepository>();
    registerTotalsServices(context);
    registerReadModelServices(context);
    registerOrderDataServices(context);
    registerOrderQueryServices(context);
    registerDiscountWriteServices(context);
    registerBxgyEvaluationServices(context);
    registerChildLineServices(context);
    registerDiscountEngineServices(context);
    registerLineEditServices(context);
    registerLineAdditionServices(context);
    registerBxgyReconcileServices(context);
    registerSplitMergeServices(context);
    registerLifecycleServices(context);
    registerCustomerPricingServices(context);
    registerOrderDiscountServices(context);
    registerRefundServices(context);
    registerGiftReceiptServices(context);
    registerSaleListenerServices(context);
    registerOrderBlocServices(context);
}

}  // namespace brelo::ordering
