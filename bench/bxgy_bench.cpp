// Budget (median): `BxgyEvaluator::evaluate` of 20 automatic buy-X-get-Y offers over a cart
// of 200 units from 50 lines at most 1 ms. It runs after every cart edit, inside the
// add-a-line budget. The offers are the hard case: every kind, each listing three variants
// and sharing one with the next, so all 20 fall into one group, and one pool-wide offer mixes
// the pools, so the search compares all three of its runs.

#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using brelo::db::BxgyPoolEnum;
using brelo::db::BxgyRewardTypeEnum;
using brelo::ordering::BxgyCartUnitDto;
using brelo::ordering::BxgyEvaluator;
using brelo::ordering::BxgyRuleInputDto;

constexpr int kLines = 50;
constexpr int kUnitsPerLine = 4;
constexpr int kRules = 20;

std::string variantId(int n) { return std::to_string(1000 + n % kLines); }

std::vector<BxgyCartUnitDto> cart() {
    std::vector<BxgyCartUnitDto> units;
    for (int line = 0; line < kLines; ++line) {
        const std::int64_t list = 250 + 37 * (line % 13);
        for (int i = 0; i < kUnitsPerLine; ++i) {
            units.push_back({.orderableRowId = "line-" + std::to_string(line),
                             .unitPrice = line % 4 == 0 ? list - 20 : list,
                             .unitIndexInOrderable = i,
                             .orderableTypeValue = "variant",
                             .orderableItemId = variantId(line),
                             .productId = 500 + line / 2,
                             .productClassId = std::nullopt,
                             .listPrice = list,
                             .discountable = true});
        }
    }
    return units;
}

std::vector<BxgyRuleInputDto> offers() {
    static constexpr BxgyRewardTypeEnum kinds[] = {BxgyRewardTypeEnum::free, BxgyRewardTypeEnum::percentage,
                                                   BxgyRewardTypeEnum::fixedAmount, BxgyRewardTypeEnum::percentageEach,
                                                   BxgyRewardTypeEnum::bundlePrice};
    std::vector<BxgyRuleInputDto> rules;
    for (int r = 0; r < kRules - 1; ++r) {
        BxgyRuleInputDto rule;
        rule.discountId = 100 + r;
        rule.rewardType = kinds[r % 5];
        rule.buyQuantity = 2;
        rule.rewardValue = rule.rewardType == BxgyRewardTypeEnum::bundlePrice ? 700 : rule.rewardType == BxgyRewardTypeEnum::fixedAmount ? 150 : 2500;
        for (int k = 0; k < 3; ++k) {
            rule.requisites.push_back({.type = "variant", .id = variantId(r * 2 + k)});
            rule.entitledItems.push_back({.type = "variant", .id = variantId(r * 2 + k), .quantity = 1});
        }
        rules.push_back(std::move(rule));
    }
    BxgyRuleInputDto everything;
    everything.discountId = 90;
    everything.rewardType = BxgyRewardTypeEnum::percentageEach;
    everything.rewardValue = 500;
    everything.buyQuantity = 10;
    everything.pool = BxgyPoolEnum::allItems;
    everything.excludedVariantIds = {variantId(3), variantId(17)};
    rules.push_back(std::move(everything));
    return rules;
}

void BM_BxgyEvaluate_TwentyOffers_TwoHundredUnits(benchmark::State& state) {
    const auto rules = offers();
    const auto units = cart();
    const BxgyEvaluator evaluator;
    for (auto _ : state) {
        auto results = evaluator.evaluate(rules, units);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_BxgyEvaluate_TwentyOffers_TwoHundredUnits)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
