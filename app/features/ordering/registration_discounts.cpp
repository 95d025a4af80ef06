#include "app/features/ordering/registration_parts.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"
#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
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

// The discount application and allocation rows: one provider of each over the till's own
// tables ("Primary") and one over a satellite's replica ("Local"), a chooser by the till's
// role made new at each lookup, and the one writer, which chooses the order-line store before
// each of its jobs. The catalogue discounts are read from the till's own tables; the
// repository keeps the order-line store of the role it was made under.
void registerDiscountWriteServices(RegistrationContext& context) {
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
void registerBxgyEvaluationServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.lazy<BxgyEvaluator>();
    r.registerLazySingleton<BxgyReconcileSignatureService>(
        [&r] { return std::make_shared<BxgyReconcileSignatureService>(r.get<CalculateDiscountUseCase>()); });
    r.lazy<BxgyRestoreService>();
    r.lazy<CartSliceBuilder>();
}

// A discount marker line's fee lines go as any line's fee lines do.
class FeeLinesOfDiscountLine final : public DiscountLineFeesRemoval {
public:
    explicit FeeLinesOfDiscountLine(std::shared_ptr<RemoveFeesForOrderableUseCase> removeFees)
        : _removeFees(std::move(removeFees)) {}
    QCoro::Task<void> removeFeesFor(std::string orderableId) override {
        co_await _removeFees->call(std::move(orderableId));
    }
    void removeFeesFor(db::Executor& executor, const OrderableDataProvider& lines,
                       const std::string& orderableId) const override {
        RemoveFeesForOrderableUseCase::callIn(executor, lines, orderableId);
    }

private:
    std::shared_ptr<RemoveFeesForOrderableUseCase> _removeFees;
};

// The discount engine's policies and line-level services. Eligibility, requisites, line
// filters and the spend checks read only; the exclusion policy and the requisite evaluator are
// shared, the rest new at each lookup. Voucher-selling variants are read from the catalogue
// until the voucher services hold them.
void registerDiscountEngineServices(RegistrationContext& context) {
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
                .resetLines = r.get<RemoveDiscountFromEligibleOrderablesUseCase>(),
                .fees = std::make_shared<FeeLinesOfDiscountLine>(r.get<RemoveFeesForOrderableUseCase>()),
                .applications = r.get<DynamicDiscountApplicationsDataProvider>(),
                .writer = r.get<DiscountApplicationsWriter>()});
    });
    r.registerFactory<ClearDiscountsForOrderUseCase>([&r] {
        return std::make_shared<ClearDiscountsForOrderUseCase>(r.get<RemoveDiscountAndEligibleDiscountUseCase>());
    });
    r.registerFactory<RemoveCustomOrderDiscountUseCase>([&r] {
        return std::make_shared<RemoveCustomOrderDiscountUseCase>(r.get<CustomOrderDiscountRemover>(),
                                                                  r.get<PersistOrderTotalsUseCase>());
    });
}

// Keeping a sale's buy-X-get-Y offers in step. The row builder and the writers of offer rows,
// child lines and fee lines keep nothing, one shared instance each; the reconciliation and the
// void settle are new at each lookup. A void splits offer-row units off with the order lines'
// own split. The offer links cleanup takes its slot on
// the job schedule (see the schedule's registration).
void registerBxgyReconcileServices(RegistrationContext& context) {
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
            std::make_shared<LineSplitOfferRowSplit>(r.get<SplitOrderableByQuantityUseCase>()), r.get<DeviceRoleState>(),
            r.get<Clock>());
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

}  // namespace brelo::ordering
