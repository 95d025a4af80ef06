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
static void registerTotalsServices(RegistrationContext& context) {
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
static void registerReadModelServices(RegistrationContext& context) {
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
static void registerOrderDataServices(RegistrationContext& context) {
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
static void registerOrderQueryServices(RegistrationContext& context) {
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

// The discount application and allocation rows: one provider of each over the till's own
// tables ("Primary") and one over a satellite's replica ("Local"), a chooser by the till's
// role made new at each lookup, and the one writer, which chooses the order-line store before
// each of its jobs. The catalogue discounts are read from the till's own tables; the
// repository keeps the order-line store of the role it was made under.
static void registerDiscountWriteServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<DiscountApplicationsDataProvider>(
        [&r] { return std::make_shared<LocalDiscountApplicationsDataProvider>(r.get<Clock>()); }, kLocalProvider);
    r.registerLazySingleton<DiscountApplicationsDataProvider>(
        [&r] { return std::make_shared<PrimaryDiscountApplicationsDataProvider>(r.get<Clock>()); }, kPrimaryProvider);
    r.registerLazySingleton<DiscountAllocationsDataProvider>(
        [&r] { return std::make_shared<LocalDiscountAllocationsDataProvider>(r.get<Clock>()); }, kLocalProvider);
    r.registerLazySingleton<DiscountsDataProvider>(
        [&r] { return std::make_shared<PrimaryDiscountsDataProvider>(r.get<AppDatabase>()); });
    r.registerLazySingleton<DiscountAllocationsDataProvider>(
        [&r] { return std::make_shared<PrimaryDiscountAllocationsDataProvider>(r.get<Clock>()); }, kPrimaryProvider);
    r.registerFactory<DynamicDiscountApplicationsDataProvider>([&r] {
        return std::make_shared<DynamicDiscountApplicationsDataProvider>(
            r.get<DeviceRoleState>(), r.get<DiscountApplicationsDataProvider>(kLocalProvider),
            r.get<DiscountApplicationsDataProvider>(kPrimaryProvider));
    });
    r.registerFactory<DynamicDiscountAllocationsDataProvider>([&r] {
        return std::make_shared<DynamicDiscountAllocationsDataProvider>(
            r.get<DeviceRoleState>(), r.get<DiscountAllocationsDataProvider>(kLocalProvider),
            r.get<DiscountAllocationsDataProvider>(kPrimaryProvider));
    });
    r.registerLazySingleton<DiscountApplicationsWriter>([&r] {
        std::shared_ptr<const DynamicOrderableDataProvider> lines = r.get<DynamicOrderableDataProvider>();
        return std::make_shared<DiscountApplicationsWriter>(
            r.get<AppDatabase>(), r.get<DynamicDiscountApplicationsDataProvider>(),
            r.get<DynamicDiscountAllocationsDataProvider>(), [lines] { return lines->getProvider(); },
            r.get<ProportionalClampCalculator>(),
            r.get<CalculateVatUseCase>(), r.get<VatCacheState>(), r.get<OrderableQuantityScale>(), r.get<Clock>());
    });
    r.registerLazySingleton<DiscountRepository>([&r] {
        auto role = r.get<DeviceRoleState>();
        return std::make_shared<DiscountRepositoryImp>(r.get<DynamicOrderableDataProvider>()->getProvider(),
                                                       r.get<DiscountsDataProvider>(), role, r.get<AppDatabase>());
    });
}

// The pure buy-X-get-Y decisions, one shared instance each: the evaluator, the restore planner
// and the cart slicer keep nothing, and the reconcile signature holds one line pricing of its
// own for the buy rows of fixed-amount lines.
static void registerBxgyEvaluationServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.lazy<BxgyEvaluator>();
    r.registerLazySingleton<BxgyReconcileSignatureService>(
        [&r] { return std::make_shared<BxgyReconcileSignatureService>(r.get<CalculateDiscountUseCase>()); });
    r.lazy<BxgyRestoreService>();
    r.lazy<CartSliceBuilder>();
}

// Child lines under an order line: the one fee-line writer (its line store chosen by the
// till's role when it is first made) and the catalogue's production messages, one instance
// each; the use cases that write fee and message lines and make children follow their parent
// are new at each lookup.
static void registerChildLineServices(RegistrationContext& context) {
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
                                                             r.get<ProductionMessageRepository>());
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

// A discount marker line's fee lines go as any line's fee lines do.
class FeeLinesOfDiscountLine final : public DiscountLineFeesRemoval {
public:
    explicit FeeLinesOfDiscountLine(std::shared_ptr<RemoveFeesForOrderableUseCase> removeFees)
        : _removeFees(std::move(removeFees)) {}
    QCoro::Task<void> removeFeesFor(std::string orderableId) override {
        co_await _removeFees->call(std::move(orderableId));
    }

private:
    std::shared_ptr<RemoveFeesForOrderableUseCase> _removeFees;
};

// The discount engine's policies and line-level services. Eligibility, requisites, line
// filters and the spend checks read only; the exclusion policy and the requisite evaluator are
// shared, the rest new at each lookup. Voucher-selling variants are read from the catalogue
// until the voucher services hold them.
static void registerDiscountEngineServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<GetDiscountEligibilityFromOrderablesUseCase>(
        [&r] { return std::make_shared<GetDiscountEligibilityFromOrderablesUseCase>(r.get<DiscountRepository>()); });
    r.registerLazySingleton<DiscountExclusionPolicy>([&r] {
        return std::make_shared<DiscountExclusionPolicy>(
            std::make_shared<CatalogueVoucherVariantIds>(r.get<catalogue::VariantsDaoContract>()),
            r.get<pricing_storage::PriceListSwitchesCache>());
    });
    r.registerFactory<OrderDiscountLineFilter>(
        [&r] { return std::make_shared<OrderDiscountLineFilter>(r.get<pricing_storage::BxgyRulesDaoContract>()); });
    r.registerLazySingleton<DiscountRequisiteEvaluator>([&r] {
        return std::make_shared<DiscountRequisiteEvaluator>(r.get<pricing_storage::DiscountRequisitesDaoContract>(),
                                                            r.get<pricing_storage::MembershipsDaoContract>());
    });
    r.registerFactory<CheckDiscountRequisitesUseCase>([&r] {
        return std::make_shared<CheckDiscountRequisitesUseCase>(r.get<pricing_storage::BxgyRulesDaoContract>(),
                                                                r.get<DiscountRequisiteEvaluator>(), r.get<Clock>());
    });
    r.registerFactory<CheckDiscountMinimumSpendUseCase>([&r] {
        return std::make_shared<CheckDiscountMinimumSpendUseCase>(
            r.get<DiscountRepository>(),
            std::make_shared<const OrderSpendTotal>(r.get<OrderTotalsCalculator>(), r.get<VatCacheState>()));
    });

    // A cashier's line discount kept as an application: one syncer.
    r.registerLazySingleton<ManualLineDiscountSyncer>([&r] {
        return std::make_shared<ManualLineDiscountSyncer>(
            r.get<AppDatabase>(), r.get<DynamicDiscountApplicationsDataProvider>(),
            r.get<DynamicDiscountAllocationsDataProvider>(), r.get<DynamicOrderableDataProvider>(),
            r.get<DiscountApplicationsWriter>(), r.get<CalculateDiscountUseCase>());
    });

    // Catalogue discounts recorded as applications: one builder and one writer.
    r.registerLazySingleton<LegacyDiscountWriteRequestBuilder>([&r] {
        return std::make_shared<LegacyDiscountWriteRequestBuilder>(r.get<AcrossDiscountAllocator>(),
                                                                   r.get<OrderableQuantityScale>());
    });
    r.registerLazySingleton<LegacyDiscountDualWriter>([&r] {
        return std::make_shared<LegacyDiscountDualWriter>(
            r.get<order_lines::OrderableRepository>(), r.get<LegacyDiscountWriteRequestBuilder>(),
            r.get<DiscountApplicationsWriter>(), r.get<DiscountExclusionPolicy>(),
            r.get<TransactionOrderableRepository>());
    });

    // Removing discounts. Nobody holds a permission until staff sign-in provides the holders.
    r.registerLazySingleton<PermissionsRepository>([] { return std::make_shared<NoPermissionHolders>(); });
    r.registerFactory<AutomaticDiscountChangeGuard>([&r] {
        return std::make_shared<AutomaticDiscountChangeGuard>(r.get<PermissionsRepository>(), r.get<PaymentRepository>());
    });
    r.registerFactory<RemoveAutomaticDiscountUseCase>([&r] {
        return std::make_shared<RemoveAutomaticDiscountUseCase>(
            r.get<AutomaticDiscountChangeGuard>(), r.get<order_storage::LocalOrderDiscountRemovalsDaoContract>());
    });
    r.registerFactory<RestoreAutomaticDiscountUseCase>([&r] {
        return std::make_shared<RestoreAutomaticDiscountUseCase>(
            r.get<AutomaticDiscountChangeGuard>(), r.get<order_storage::LocalOrderDiscountRemovalsDaoContract>());
    });
    r.registerLazySingleton<CustomOrderDiscountRemover>([&r] {
        return std::make_shared<CustomOrderDiscountRemover>(
            r.get<AppDatabase>(), r.get<DynamicDiscountApplicationsDataProvider>(), r.get<DiscountApplicationsWriter>());
    });
    r.registerFactory<RemoveDiscountFromEligibleOrderablesUseCase>([&r] {
        return std::make_shared<RemoveDiscountFromEligibleOrderablesUseCase>(
            RemoveDiscountFromEligibleOrderablesUseCase::Collaborators{
                .rules = r.get<pricing_storage::BxgyRulesDaoContract>(),
                .payments = r.get<TransactionOrderableRepository>(),
                .lines = r.get<DynamicOrderableDataProvider>(),
                .scale = r.get<OrderableQuantityScale>(),
                .vats = r.get<VatCacheState>(),
                .vat = r.get<CalculateVatUseCase>(),
                .children = std::make_shared<const ResetAddonDiscounts>()});
    });
    r.registerFactory<RemoveDiscountAndEligibleDiscountUseCase>([&r] {
        return std::make_shared<RemoveDiscountAndEligibleDiscountUseCase>(
            RemoveDiscountAndEligibleDiscountUseCase::Collaborators{
                .database = r.get<AppDatabase>(),
                .discounts = r.get<DiscountRepository>(),
                .eligibility = r.get<GetDiscountEligibilityFromOrderablesUseCase>(),
                .resetLines = r.get<RemoveDiscountFromEligibleOrderablesUseCase>(),
                .fees = std::make_shared<FeeLinesOfDiscountLine>(r.get<RemoveFeesForOrderableUseCase>()),
                .applications = r.get<DynamicDiscountApplicationsDataProvider>(),
                .writer = r.get<DiscountApplicationsWriter>()});
    });
    r.registerFactory<ClearDiscountsForOrderUseCase>([&r] {
        return std::make_shared<ClearDiscountsForOrderUseCase>(
            r.get<order_lines::OrderableRepository>(), r.get<pricing_storage::BxgyRulesDaoContract>(),
            r.get<RemoveDiscountAndEligibleDiscountUseCase>(), r.get<CustomOrderDiscountRemover>());
    });
    r.registerFactory<RemoveCustomOrderDiscountUseCase>([&r] {
        return std::make_shared<RemoveCustomOrderDiscountUseCase>(r.get<CustomOrderDiscountRemover>(),
                                                                  r.get<PersistOrderTotalsUseCase>());
    });
}

// The configured most units one line may hold, read at each check (no cap while no
// configuration is loaded).
static std::shared_ptr<OrderLineQuantityCap> configuredLineQuantityCap(ServiceRegistry& r) {
    return std::make_shared<OrderLineQuantityCap>([&r]() -> std::optional<std::int64_t> {
        const auto state = unified_config::UnifiedConfigurationState::getInstance(r);
        return state ? state->orderLineQuantityMax() : std::nullopt;
    });
}

// Editing, voiding, deleting, splitting and moving the lines of a sale: every use case new at
// each lookup. Quantities are capped at the configured maximum and a transfer runs the offers
// of both orders again; the hooks for what is not built yet keep their defaults: no offer rows
// to settle before a void and no queue to the master till for a table order opened here.
static void registerLineEditServices(RegistrationContext& context) {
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
            .removeDiscounts = r.get<RemoveDiscountAndEligibleDiscountUseCase>(),
            .removeFees = r.get<RemoveFeesForOrderableUseCase>(),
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
            .scopes = r.get<UpdateChildOrderablesUseCase>(),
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
            .offers = std::make_shared<const NoOfferRowVoidSettle>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<FullVoidOrderableUseCase>([&r] {
        return std::make_shared<FullVoidOrderableUseCase>(r.get<DeleteOrderableWithChildrenUseCase>(),
                                                          r.get<TransferOrderableUseCase>(), r.get<Clock>());
    });
    r.registerFactory<PartialVoidOrderableUseCase>([&r] {
        return std::make_shared<PartialVoidOrderableUseCase>(PartialVoidOrderableUseCase::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .resolveTarget = r.get<ResolveTargetOrderForTableUseCase>(),
            .split = r.get<SplitOrderableByQuantityUseCase>(),
            .editableAddon = r.get<LineHasEditableAddonUseCase>(),
            .children = r.get<UpdateChildOrderablesUseCase>(),
            .clock = r.get<Clock>()});
    });
    r.registerFactory<UpdateUnprocessedOrderables>([&r] {
        return std::make_shared<UpdateUnprocessedOrderables>(UpdateUnprocessedOrderables::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .deleteTree = r.get<DeleteOrderableWithChildrenUseCase>(),
            .trash = r.get<ResolveTrashTableUseCase>(),
            .fullVoid = r.get<FullVoidOrderableUseCase>(),
            .partialVoid = r.get<PartialVoidOrderableUseCase>(),
            .totals = r.get<PersistOrderTotalsUseCase>()});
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

// Keeping a sale's buy-X-get-Y offers in step. The row builder and the writers of offer rows,
// child lines and fee lines keep nothing, one shared instance each; the reconciliation and the
// void settle are new at each lookup. Until the order lines have their own split, a void
// splits offer-row units off with the plain split. The offer links cleanup takes its slot on
// the job schedule (see the schedule's registration).
static void registerBxgyReconcileServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<BxgyOrderableBuilder>([&r] {
        return std::make_shared<BxgyOrderableBuilder>(r.get<CalculateVatUseCase>(), r.get<CalculateDiscountUseCase>());
    });
    r.registerLazySingleton<BxgyMaterialiseService>(
        [&r] { return std::make_shared<BxgyMaterialiseService>(r.get<BxgyOrderableBuilder>()); });
    r.registerLazySingleton<BxgyRealRestoreService>(
        [&r] { return std::make_shared<BxgyRealRestoreService>(r.get<BxgyOrderableBuilder>()); });
    r.registerLazySingleton<BxgyChildRowsService>([&r] {
        return std::make_shared<BxgyChildRowsService>(r.get<DiscountApplicationsWriter>(), r.get<BxgyOrderableBuilder>());
    });
    r.registerLazySingleton<BxgyFeeReconcileService>([&r] {
        return std::make_shared<BxgyFeeReconcileService>(r.get<BxgyOrderableBuilder>(), r.get<OrderableQuantityScale>());
    });
    r.registerFactory<BxgyVoidSettleService>([&r] {
        return std::make_shared<BxgyVoidSettleService>(
            r.get<AppDatabase>(), r.get<DiscountApplicationsWriter>(),
            std::make_shared<PlainOfferRowSplit>(r.get<BxgyOrderableBuilder>()), r.get<DeviceRoleState>(), r.get<Clock>());
    });
    r.registerFactory<ReconcileBxgyApplicationsUseCase>([&r] {
        return std::make_shared<ReconcileBxgyApplicationsUseCase>(ReconcileBxgyApplicationsUseCase::Collaborators{
            .database = r.get<AppDatabase>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .exclusions = r.get<DiscountExclusionPolicy>(),
            .evaluator = r.get<BxgyEvaluator>(),
            .signature = r.get<BxgyReconcileSignatureService>(),
            .restore = r.get<BxgyRealRestoreService>(),
            .materialise = r.get<BxgyMaterialiseService>(),
            .children = r.get<BxgyChildRowsService>(),
            .fees = r.get<BxgyFeeReconcileService>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .role = r.get<DeviceRoleState>(),
            .clock = r.get<Clock>()});
    });
    r.registerLazySingleton<BxgyOfferLinksCleanupJob>([&r] {
        return std::make_shared<BxgyOfferLinksCleanupJob>(r.get<order_storage::LocalBxgyOfferSourcesDaoContract>(),
                                                          *r.get<Clock>());
    });
}

// A use case of the registry, or none while no subsystem registers it yet.
template <typename T>
static std::shared_ptr<T> registeredOrNone(ServiceRegistry& r) {
    return r.isRegistered<T>() ? r.get<T>() : nullptr;
}

// The sale state machine and what it is built from. The use-case containers are shared and
// filled at their first use from what the registry holds then; members whose use cases no
// subsystem registers yet stay empty, and the state machine leaves their handlers out. The
// sale's pricing customer, its lifecycle signals and the customer display's cart are one
// instance each; the state machine itself is new at each lookup, owned and closed by whoever
// asked. Until the discount-limit subsystem supplies its gate, discounts go ahead on the
// issuing cashier alone; until table service supplies it, the location has no trash table.
static void registerOrderBlocServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.lazy<SalePricingCustomer>();
    r.lazy<SaleLifecycle>();
    r.lazy<CustomerDisplayCart>();
    r.registerFactory<InvoicesDaoContract>([&r] { return std::make_shared<InvoicesDao>(r.get<AppDatabase>()); });
    r.registerFactory<GetTrashTableIdUseCase>([] { return std::make_shared<GetTrashTableIdUseCase>(); });
    r.factory<AssignTableToOrderUseCase, OrderRepository>();
    r.registerFactory<CashierDiscountGate>(
        [&r] { return std::make_shared<IssuerOnlyCashierDiscountGate>(r.get<AppDatabase>()); });
    r.registerLazySingleton<ParkOrderUseCases>([] { return std::make_shared<ParkOrderUseCases>(); });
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
        // The line edits: past-order refunds are not kept yet, so no line is one of theirs;
        // fiscal receipts follow the device configuration of the moment.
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
        return std::make_shared<OrderBloc>(std::move(c));
    });
}

// The ordering entries. The read models of orders and lines are plain values and the tree
// builder has no state; the discount arithmetic is stateless: one clamp calculator and one
// allocator serve every writer, and each lookup of the line pricing gets its own. The
// catalogue, price, VAT, checkout-field and payment-link repositories always read the till's
// own main tables, one shared instance each; the held permissions hold nothing until staff
// sign-in provides them.
// Adding lines to a sale: the menu items of the till's own catalogue (one repository), the
// price-chip check and the addition use cases, new at each lookup. Till sessions, trash
// tables and scale-label flags are not kept yet, so selling is always allowed, no void goes to
// a trash table and no scanned code is a total label.
// The line quantity cap follows the device configuration of the moment (no cap while none is
// loaded).
static void registerLineAdditionServices(RegistrationContext& context) {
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
        return std::make_shared<AddTipUseCase>(r.get<OrderRepository>(), r.get<order_lines::OrderableRepository>(),
                                               r.get<UpsertOrderUseCase>(), r.get<VatCacheState>(),
                                               r.get<PersistOrderTotalsUseCase>(), r.get<DeviceRoleState>());
    });
    r.registerFactory<AddRefundFeeUseCase>([&r] {
        return std::make_shared<AddRefundFeeUseCase>(
            r.get<OrderRepository>(), r.get<order_lines::OrderableRepository>(), r.get<CalculateVatUseCase>(),
            r.get<UpsertOrderUseCase>(), r.get<FeeRepository>(), r.get<VatCacheState>(),
            r.get<PersistOrderTotalsUseCase>(), r.get<DeviceRoleState>());
    });
    const auto quantityCap = [&r] { return configuredLineQuantityCap(r); };
    r.registerFactory<AddMenuItemUseCase>([&r, quantityCap] {
        return std::make_shared<AddMenuItemUseCase>(AddMenuItemUseCase::Collaborators{
            .lines = r.get<order_lines::OrderableRepository>(),
            .menuItems = r.get<MenuItemRepository>(),
            .vats = r.get<VatCacheState>(),
            .fees = r.get<FeeRepository>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .calculateDiscount = r.get<CalculateDiscountUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .calculateVat = r.get<CalculateVatUseCase>(),
            .persistTotals = r.get<PersistOrderTotalsUseCase>(),
            .upsertOrder = r.get<UpsertOrderUseCase>(),
            .productionMessages = r.get<SyncProductionMessagesUseCase>(),
            .roleState = r.get<DeviceRoleState>(),
            .paidLines = r.get<TransactionOrderableRepository>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .priceChoices = r.get<PriceChoiceConfirmer>(),
            .units = r.get<MeasurementUnitResolver>(),
            .scale = r.get<OrderableQuantityScale>(),
            .quantityCap = quantityCap(),
            .log = r.get<LogSink>()});
    });
    r.registerFactory<AddProductVariantUseCase>([&r, quantityCap] {
        return std::make_shared<AddProductVariantUseCase>(AddProductVariantUseCase::Collaborators{
            .products = r.get<ProductRepository>(),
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
            .productionMessages = r.get<SyncProductionMessagesUseCase>(),
            .variantFees = r.get<SyncVariantFeesUseCase>(),
            .paidLines = r.get<TransactionOrderableRepository>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .units = r.get<MeasurementUnitResolver>(),
            .priceChoices = r.get<PriceChoiceConfirmer>(),
            .quantityCap = quantityCap(),
            .totalLabels = std::make_shared<NoTotalLabelFlags>()});
    });
}

void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.factory<CalculateDiscountUseCase>();
    r.lazy<AcrossDiscountAllocator>();
    r.lazy<ProportionalClampCalculator>();
    r.registerLazySingleton<HeldPermissionsState>([] { return std::make_shared<NoHeldPermissionsState>(); });
    r.registerLazySingleton<PriceListLimitsRepository>([&r] {
        return std::make_shared<PriceListLimitsRepositoryImp>(r.get<pricing_storage::PriceListLimitsDaoContract>());
    });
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
    registerOrderBlocServices(context);
}

}  // namespace brelo::ordering
