// Budget: the totals of an order of 200 lines over three VAT rates, with two deductible
// payments and an invoice shipping charge (OrderTotalsCalculator::calculateTotals: the line
// classes and sums, the VAT rows, the deductible spread and the loyalty amount) at most 1 ms,
// median of the repetitions.

#include "bench/bench_support.h"
#include "app/data/app_caches.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/kernel/vat.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <vector>

namespace {

using brelo::VatCacheState;
using brelo::VatDataProvider;
using brelo::VatModel;
using namespace brelo::ordering;
using brelo::db::OrderableTypeEnum;

class BenchVatRates final : public VatDataProvider {
public:
    int watch(std::function<void(std::vector<VatModel>)>, std::function<void(std::exception_ptr)>) override { return 1; }
    void unwatch(int) override {}
    QCoro::Task<std::vector<VatModel>> getAll() override {
        co_return std::vector<VatModel>{
            {.id = 1, .code = "MT_18_F", .name = "Standard", .unit = VatModel::kPercentageUnit, .value = 18},
            {.id = 2, .code = "MT_5_R", .name = "Reduced", .unit = VatModel::kPercentageUnit, .value = 5},
            {.id = 3, .code = "MT_7_A", .name = "Accommodation", .unit = VatModel::kPercentageUnit, .value = 7}};
    }
};

std::shared_ptr<VatCacheState> loadedVatCache() {
    brelo::bench::app();
    auto cache = std::make_shared<VatCacheState>(std::make_shared<BenchVatRates>(), nullptr);
    auto load = [&cache]() -> QCoro::Task<bool> {
        co_await cache->init();
        co_return true;
    };
    brelo::bench::await(load());
    return cache;
}

// 200 lines: items, add-ons under them and fees at the three rates, a few refunds and
// discount lines, one tip.
OrderTotalsInput twoHundredLineOrder() {
    static constexpr std::int64_t kPercents[] = {18, 5, 7};
    OrderTotalsInput input;
    for (int n = 0; n < 200; ++n) {
        OrderableModel line;
        line.id = fmt::format("01890a5d-ac96-774b-bcce-{:012}", n);
        line.orderId = "01890a5d-ac96-774b-bcce-000000000999";
        const int rate = n % 3;
        const std::int64_t gross = 150 + (n * 37) % 900;
        line.vatId = rate + 1;
        line.totalAmount = gross;
        line.vatAmount = brelo::inclusiveVatMinor(gross, static_cast<double>(kPercents[rate]));
        line.quantity = 1 + n % 3;
        line.isRefund = n % 25 == 24 ? 1 : 0;
        switch (n % 10) {
            case 0: case 1: case 2: case 3: line.orderableType = OrderableTypeEnum::variant; break;
            case 4: case 5: case 6: line.orderableType = OrderableTypeEnum::menuItem; break;
            case 7: case 8:
                line.orderableType = OrderableTypeEnum::addon;
                line.parentOrderableId = fmt::format("01890a5d-ac96-774b-bcce-{:012}", n - 3);
                break;
            default: line.orderableType = n % 20 == 9 ? OrderableTypeEnum::fee : OrderableTypeEnum::discount;
        }
        if (line.orderableType == OrderableTypeEnum::discount) {
            line.vatId.reset();
            line.vatAmount = 0;
            line.totalAmount = 50;
        }
        if (n == 199) {
            line.orderableType = OrderableTypeEnum::tip;
            line.vatId.reset();
            line.vatAmount = 0;
        }
        input.lines.push_back(std::move(line));
    }
    TransactionModel points;
    points.paymentMethod = brelo::db::PaymentMethodEnum::loyaltyPoints;
    points.amount = 2500;
    TransactionModel voucher;
    voucher.paymentMethod = brelo::db::PaymentMethodEnum::voucher;
    voucher.amount = 4000;
    input.deductibleTransactions = {points, voucher};
    input.loyaltyDiscountData = {{.discountId = 1, .applyOnBlocks = 1, .generateLoyalty = 0, .maximumAmount = 3000},
                                 {.discountId = 2, .applyOnBlocks = 1, .generateLoyalty = 1, .maximumAmount = 20000}};
    input.paidAmount = 1000;
    input.bxgyDiscountTotal = 300;
    input.shippingCharge = InvoiceCharge::priced(800, true, 18, 1);
    input.nonEarningSpend = 1200;
    return input;
}

void BM_OrderTotalsOf200Lines(benchmark::State& state) {
    const auto vats = loadedVatCache();
    const OrderTotalsCalculator calculator(
        std::make_shared<TotalBreakdownUseCase>(
            std::make_shared<CalculateVatBreakdownUseCase>(vats, std::make_shared<NoPackRateShares>())),
        std::make_shared<GetDeductibleTransactionsResultsFromDeductiblesUseCase>(),
        std::make_shared<GetAdjustedTotalsFromDeductibleTransactionsUseCase>(), std::make_shared<LoyaltyAmountCalculator>());
    const auto input = twoHundredLineOrder();
    if (calculator.calculateTotals(input).detailedVatRows.size() != 3) {
        state.SkipWithError("the order does not hold three VAT rates");
        return;
    }
    for (auto _ : state) {
        auto result = calculator.calculateTotals(input);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_OrderTotalsOf200Lines)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
