#include "app/features/ordering/registration_parts.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"
#include "app/features/ordering/data/price_list_limits/limit_split_writer.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/injection/modules.h"

namespace brelo::ordering {

// What depends on who the sale's customer is: the price-list limits (planned and written),
// whether the sale has payments, whether its customer may change, and customer pricing, which
// runs the registry's membership and unsatisfied-discount steps and asks the membership
// reconciliation whether a customer changes the membership discount. The offers step of
// customer pricing stays empty.
void registerCustomerPricingServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<LimitSplitWriter>([&r] {
        return std::make_shared<LimitSplitWriter>(LimitSplitWriter::Collaborators{
            .lines = r.get<DynamicOrderableDataProvider>(),
            .calculate = r.get<CalculateDiscountUseCase>(),
            .priceWriter = r.get<LinePriceWriter>(),
            .vats = r.get<VatCacheState>(),
            .children = r.get<UpdateChildOrderablesUseCase>(),
            .deleteTree = r.get<DeleteOrderableWithChildrenUseCase>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .writer = r.get<DiscountApplicationsWriter>(),
            .device = r.get<DeviceRoleState>()});
    });
    r.registerFactory<ApplyPriceListLimitsUseCase>([&r] {
        return std::make_shared<ApplyPriceListLimitsUseCase>(ApplyPriceListLimitsUseCase::Collaborators{
            .orders = r.get<OrderRepository>(),
            .orderables = r.get<order_lines::OrderableRepository>(),
            .lines = r.get<DynamicOrderableDataProvider>(),
            .limits = r.get<PriceListLimitsRepository>(),
            .options = r.get<PriceOptionsRepository>(),
            .payments = r.get<PaymentRepository>(),
            .manualDiscounts = r.get<ManualLineDiscountSyncer>(),
            .clearDiscounts = r.get<ClearDiscountsForOrderUseCase>(),
            .editableAddon = r.get<LineHasEditableAddonUseCase>(),
            .writer = r.get<LimitSplitWriter>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .device = r.get<DeviceRoleState>()});
    });
    r.factory<HasOrderPaymentsUseCase, PaymentRepository>();
    r.factory<IsCustomerChangeAllowedUseCase, OrderRepository, HasOrderPaymentsUseCase,
              ConvertToOrderWithDetailsUseCase, CheckDiscountRequisitesUseCase>();
    r.registerFactory<ApplyCustomerPricingUseCase>([&r] {
        return std::make_shared<ApplyCustomerPricingUseCase>(ApplyCustomerPricingUseCase::Collaborators{
            .reprice = r.get<RepriceOrderLinesUseCase>(),
            .totals = r.get<PersistOrderTotalsUseCase>(),
            .offers = nullptr,
            .membership = r.get<MembershipReconcileStep>(),
            .unsatisfied = r.get<UnsatisfiedDiscountsStep>(),
            .payments = r.get<HasOrderPaymentsUseCase>(),
            .limits = r.get<ApplyPriceListLimitsUseCase>(),
            .membershipChange = customerMembershipChangeCheck(r)});
    });
}

namespace {

// The membership reconciliation answers, without writing, whether a customer would change it.
class ReconciliationMembershipChangeCheck final : public MembershipChangeCheck {
public:
    explicit ReconciliationMembershipChangeCheck(std::shared_ptr<ReconcileMembershipDiscountUseCase> reconcile)
        : _reconcile(std::move(reconcile)) {}
    QCoro::Task<bool> wouldChange(std::optional<catalogue::PricingCustomer> customer, std::string orderId) override {
        co_return co_await _reconcile->wouldChange(std::move(customer), std::move(orderId));
    }

private:
    std::shared_ptr<ReconcileMembershipDiscountUseCase> _reconcile;
};

}  // namespace

std::shared_ptr<MembershipChangeCheck> customerMembershipChangeCheck(ServiceRegistry& r) {
    return std::make_shared<ReconciliationMembershipChangeCheck>(r.get<ReconcileMembershipDiscountUseCase>());
}

}  // namespace brelo::ordering
