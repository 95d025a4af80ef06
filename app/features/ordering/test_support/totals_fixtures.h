#pragma once

// A VAT cache with chosen rates, order-line rows with amounts and the totals calculator built
// on them, for tests of the totals, the VAT rows and the money views.

#include "app/data/app_caches.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "testing/await_task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering::testing {

// The Malta rates a till usually holds: 1 full 18 %, 2 reduced 5 %, 3 accommodation 7 %.
inline std::vector<VatModel> maltaRates() {
    return {VatModel{.id = 1, .code = "MT_18_F", .name = "Standard", .unit = VatModel::kPercentageUnit, .value = 18},
            VatModel{.id = 2, .code = "MT_5_R", .name = "Reduced", .unit = VatModel::kPercentageUnit, .value = 5},
            VatModel{.id = 3, .code = "MT_7_A", .name = "Accommodation", .unit = VatModel::kPercentageUnit, .value = 7}};
}

class FixedVatRates final : public VatDataProvider {
public:
    explicit FixedVatRates(std::vector<VatModel> rates) : _rates(std::move(rates)) {}
    int watch(std::function<void(std::vector<VatModel>)>, std::function<void(std::exception_ptr)>) override { return 1; }
    void unwatch(int) override {}
    QCoro::Task<std::vector<VatModel>> getAll() override { co_return _rates; }

private:
    std::vector<VatModel> _rates;
};

// A loaded cache of the rates.
inline std::shared_ptr<VatCacheState> vatCacheOf(std::vector<VatModel> rates = maltaRates()) {
    auto cache = std::make_shared<VatCacheState>(std::make_shared<FixedVatRates>(std::move(rates)), nullptr);
    brelo::testing::awaitTask(cache->init());
    return cache;
}

// A line row of a kind with its gross amount and, when given, its VAT id and VAT amount.
inline OrderableModel amountRow(std::string id, db::OrderableTypeEnum type, std::int64_t gross,
                                std::optional<std::int64_t> vatId = std::nullopt, std::int64_t vat = 0,
                                bool refund = false) {
    OrderableModel row;
    row.id = std::move(id);
    row.orderId = "order-1";
    row.orderableType = type;
    row.quantity = 1;
    row.totalAmount = gross;
    row.vatId = vatId;
    row.vatAmount = vat;
    row.isRefund = refund ? 1 : 0;
    return row;
}

inline std::shared_ptr<OrderTotalsCalculator> totalsCalculatorOver(std::shared_ptr<VatCacheState> vats,
                                                                   std::shared_ptr<PackRateShares> packs = nullptr) {
    auto breakdown = std::make_shared<CalculateVatBreakdownUseCase>(
        std::move(vats), packs ? std::move(packs) : std::make_shared<NoPackRateShares>());
    return std::make_shared<OrderTotalsCalculator>(
        std::make_shared<TotalBreakdownUseCase>(std::move(breakdown)),
        std::make_shared<GetDeductibleTransactionsResultsFromDeductiblesUseCase>(),
        std::make_shared<GetAdjustedTotalsFromDeductibleTransactionsUseCase>(), std::make_shared<LoyaltyAmountCalculator>());
}

inline TransactionModel deductiblePayment(std::int64_t amount) {
    TransactionModel payment;
    payment.paymentMethod = db::PaymentMethodEnum::loyaltyPoints;
    payment.amount = amount;
    return payment;
}

}  // namespace brelo::ordering::testing
