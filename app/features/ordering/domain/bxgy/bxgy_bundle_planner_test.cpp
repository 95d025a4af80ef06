#include "app/features/ordering/domain/bxgy/bxgy_bundle_planner.h"
#include "app/features/ordering/test_support/bxgy_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

BxgyCartUnitDto bundleUnit(std::string line, std::int64_t listPrice, std::int64_t index = 0) {
    return {.orderableRowId = std::move(line),
            .unitPrice = listPrice,
            .unitIndexInOrderable = index,
            .orderableTypeValue = "variant",
            .orderableItemId = "1",
            .listPrice = listPrice};
}

std::vector<std::vector<std::int64_t>> sharesOf(const std::vector<BxgyBundlePlanner::Bundle>& bundles) {
    std::vector<std::vector<std::int64_t>> out;
    for (const auto& bundle : bundles) {
        out.emplace_back();
        for (const auto& part : bundle) out.back().push_back(part.share);
    }
    return out;
}
std::vector<std::vector<std::int64_t>> pricesOf(const std::vector<BxgyBundlePlanner::Bundle>& bundles) {
    std::vector<std::vector<std::int64_t>> out;
    for (const auto& bundle : bundles) {
        out.emplace_back();
        for (const auto& part : bundle) out.back().push_back(part.unit.listPrice);
    }
    return out;
}

TEST(BxgyBundlePlanner, SplitsTheSavingByLargestRemainders) {
    struct Case {
        std::vector<std::int64_t> prices;
        std::int64_t bundlePrice;
        std::vector<std::int64_t> shares;  // dearest first
    };
    const std::vector<Case> cases = {
        {{300, 600, 400}, 1000, {139, 92, 69}},  // remainders 600, 400, 300: the 600 unit takes the leftover
        {{300, 300, 300}, 800, {34, 33, 33}},    // equal remainders: the first position takes it
        {{500, 500}, 999, {1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<BxgyCartUnitDto> units;
        for (std::size_t i = 0; i < c.prices.size(); ++i) units.push_back(bundleUnit("l" + std::to_string(i), c.prices[i]));
        const auto bundles = BxgyBundlePlanner::plan(c.bundlePrice, std::nullopt, units, static_cast<std::int64_t>(c.prices.size()));
        ASSERT_EQ(bundles.size(), 1u) << c.bundlePrice;
        EXPECT_EQ(sharesOf(bundles)[0], c.shares) << c.bundlePrice;
    }
}

TEST(BxgyBundlePlanner, FormsBundlesFromTheDearestUnitsUpToTheCap) {
    std::vector<BxgyCartUnitDto> units;
    for (std::int64_t price : {100, 700, 200, 600, 300, 500, 400}) units.push_back(bundleUnit("p" + std::to_string(price), price));

    EXPECT_THAT(pricesOf(BxgyBundlePlanner::plan(500, std::nullopt, units, 3)),
                ElementsAre(ElementsAre(700, 600, 500), ElementsAre(400, 300, 200)));
    EXPECT_THAT(pricesOf(BxgyBundlePlanner::plan(500, 1, units, 3)), ElementsAre(ElementsAre(700, 600, 500)));
    EXPECT_THAT(BxgyBundlePlanner::plan(500, 0, units, 3), IsEmpty());
}

TEST(BxgyBundlePlanner, StopsAtTheFirstBundleThatSavesNothing) {
    const std::vector<BxgyCartUnitDto> units = {bundleUnit("a", 150), bundleUnit("b", 500), bundleUnit("c", 200),
                                                bundleUnit("d", 400), bundleUnit("e", 1000), bundleUnit("f", 10)};
    // 1000 + 500 and 400 + 200 save; 150 + 10 does not, and nothing after it is tried.
    EXPECT_THAT(pricesOf(BxgyBundlePlanner::plan(550, std::nullopt, units, 2)),
                ElementsAre(ElementsAre(1000, 500), ElementsAre(400, 200)));
    // 500 + 400 is a bundle under 600; 200 + 150 (350) is not, so planning ends there.
    const std::vector<BxgyCartUnitDto> four = {bundleUnit("a", 500), bundleUnit("b", 400), bundleUnit("c", 200),
                                               bundleUnit("d", 150)};
    EXPECT_THAT(pricesOf(BxgyBundlePlanner::plan(600, std::nullopt, four, 2)), ElementsAre(ElementsAre(500, 400)));
    // A price equal to the list total saves nothing either.
    EXPECT_THAT(BxgyBundlePlanner::plan(900, std::nullopt, four, 2), IsEmpty());
}

TEST(BxgyBundlePlanner, RefusesSetsBelowTwoAndPricesBelowOne) {
    const std::vector<BxgyCartUnitDto> units = {bundleUnit("a", 500), bundleUnit("b", 400)};
    EXPECT_THAT(BxgyBundlePlanner::plan(100, std::nullopt, units, 1), IsEmpty());
    EXPECT_THAT(BxgyBundlePlanner::plan(0, std::nullopt, units, 2), IsEmpty());
    EXPECT_THAT(BxgyBundlePlanner::plan(100, std::nullopt, units, 3), IsEmpty());
}

TEST(BxgyBundlePlanner, EqualPricesGoByLineIdThenUnitIndex) {
    const std::vector<BxgyCartUnitDto> units = {bundleUnit("b", 300, 0), bundleUnit("a", 300, 1), bundleUnit("a", 300, 0)};
    const auto bundles = BxgyBundlePlanner::plan(800, std::nullopt, units, 3);
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(bundles[0][0].unit, units[2]);
    EXPECT_EQ(bundles[0][1].unit, units[1]);
    EXPECT_EQ(bundles[0][2].unit, units[0]);
    EXPECT_EQ(bundles[0][0].share, 34);
}

}  // namespace
}  // namespace brelo::ordering
