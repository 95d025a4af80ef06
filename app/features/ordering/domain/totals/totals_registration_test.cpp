// The totals computation as the service registry hands it out: a new calculator at every
// lookup, built over the registered VAT cache with the pack-share stand-in.

#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/injection/subsystem_registrations.h"

#include <gtest/gtest.h>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

TEST(OrderTotalsRegistration, EachLookupMakesANewCalculatorOverTheRegisteredVatCache) {
    ServiceRegistry registry;
    RegistrationContext context{registry};
    registry.registerInstance<VatCacheState>(testing::vatCacheOf());
    registerServices(context);

    const auto calculator = registry.get<OrderTotalsCalculator>();
    ASSERT_TRUE(calculator);
    EXPECT_NE(calculator, registry.get<OrderTotalsCalculator>());
    const auto packLine = testing::amountRow("p", OrderableTypeEnum::variant, 100);
    EXPECT_TRUE(registry.get<PackRateShares>()->of({&packLine}).empty());

    const auto result = calculator->calculateTotals(
        {.lines = {testing::amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153),
                   testing::amountRow("b", OrderableTypeEnum::variant, 500, 2, 24)},
         .deductibleTransactions = {testing::deductiblePayment(300)}});
    EXPECT_EQ(result.totals.total, 1200);
    EXPECT_EQ(result.totals.loyaltyTotal, 1200);
    ASSERT_EQ(result.detailedVatRows.size(), 2u);
    EXPECT_EQ(result.detailedVatRows[0].code, "MT_18_F");
    EXPECT_EQ(result.detailedVatRows[1].code, "MT_5_R");
    EXPECT_EQ(registry.get<CalculateVatUseCase>()->call(VatModel{.id = 1, .code = "MT_18_F", .name = "Standard",
                                                                 .unit = VatModel::kPercentageUnit, .value = 18},
                                                        Money::fromInt(1000)),
              153);
}

}  // namespace
}  // namespace brelo::ordering
