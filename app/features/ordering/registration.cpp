#include "app/data/app_caches.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"

#include <memory>

namespace brelo::ordering {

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

// The ordering entries. The read models of orders and lines are plain values and the tree
// builder has no state; the builders that read storage register here when they come.
void registerServices(RegistrationContext& context) {
    registerTotalsServices(context);
}

}  // namespace brelo::ordering
