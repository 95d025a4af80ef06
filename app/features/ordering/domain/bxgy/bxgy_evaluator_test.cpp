#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"
#include "app/features/ordering/test_support/bxgy_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using R = BxgyRewardTypeEnum;

// `quantity` units of one line of variant `item` priced `price` (list price `list`, else the
// same).
std::vector<BxgyCartUnitDto> evalLine(const std::string& line, std::int64_t quantity, std::int64_t price,
                                      const std::string& item = "A", std::optional<std::int64_t> list = std::nullopt,
                                      const std::string& type = "variant") {
    std::vector<BxgyCartUnitDto> units;
    for (std::int64_t i = 0; i < quantity; ++i) {
        units.push_back({.orderableRowId = line,
                         .unitPrice = price,
                         .unitIndexInOrderable = i,
                         .orderableTypeValue = type,
                         .orderableItemId = item,
                         .productId = std::nullopt,
                         .productClassId = std::nullopt,
                         .listPrice = list.value_or(price),
                         .discountable = true});
    }
    return units;
}

std::vector<BxgyCartUnitDto> evalCart(std::initializer_list<std::vector<BxgyCartUnitDto>> lines) {
    std::vector<BxgyCartUnitDto> units;
    for (const auto& line : lines) units.insert(units.end(), line.begin(), line.end());
    return units;
}

// Buy `buy` of variant `buyItem`, get `get` of variant `getItem` rewarded by `type`.
BxgyRuleInputDto buyGet(std::int64_t id, R type, std::int64_t value, std::int64_t buy = 1, const std::string& buyItem = "A",
                        const std::string& getItem = "A", std::int64_t get = 1) {
    BxgyRuleInputDto rule;
    rule.discountId = id;
    rule.buyQuantity = buy;
    rule.rewardType = type;
    rule.rewardValue = value;
    rule.requisites = {{.type = "variant", .id = buyItem}};
    rule.entitledItems = {{.type = "variant", .id = getItem, .quantity = get}};
    return rule;
}

BxgyRuleInputDto percentageEach(std::int64_t id, std::int64_t value, std::int64_t buy, std::vector<BxgyRuleMatcherDto> requisites,
                                BxgyPoolEnum pool = BxgyPoolEnum::listed) {
    BxgyRuleInputDto rule;
    rule.discountId = id;
    rule.buyQuantity = buy;
    rule.rewardType = R::percentageEach;
    rule.rewardValue = value;
    rule.requisites = std::move(requisites);
    rule.pool = pool;
    return rule;
}

BxgyRuleInputDto bundle(std::int64_t id, std::int64_t price, std::int64_t size, const std::string& item = "A") {
    BxgyRuleInputDto rule;
    rule.discountId = id;
    rule.buyQuantity = size;
    rule.rewardType = R::bundlePrice;
    rule.rewardValue = price;
    rule.requisites = {{.type = "variant", .id = item}};
    return rule;
}

BxgyDiscountedRewardDto reward(const std::string& line, std::int64_t quantity, std::int64_t total, const std::string& item = "A") {
    return {.sourceOrderableRowId = line,
            .orderableTypeValue = "variant",
            .orderableItemId = item,
            .quantity = quantity,
            .totalDiscount = total,
            .productId = std::nullopt};
}

BxgyQualifyingOrderableUnitsDto qualifying(const std::string& line, std::int64_t units) {
    return {.orderableId = line, .unitsConsumed = units};
}

std::vector<std::int64_t> idsOf(const std::vector<BxgyApplicationResultDto>& results) {
    std::vector<std::int64_t> ids;
    for (const auto& r : results) ids.push_back(r.discountId);
    return ids;
}

const BxgyEvaluator evaluator;

TEST(BxgyEvaluator, BuyOneGetOneLowersApplicationsUntilBuyAndRewardUnitsSuffice) {
    // Three units matching both sides: one application, the 5 free, the 8 qualifying, the 10 unused.
    const auto rule = buyGet(1, R::free, 0);
    auto three = evalCart({evalLine("l10", 1, 10), evalLine("l8", 1, 8), evalLine("l5", 1, 5)});
    auto results = evaluator.evaluate({rule}, three);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].applications, 1);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("l5", 1, 5)));
    EXPECT_THAT(results[0].qualifyingOrderableUnits, ElementsAre(qualifying("l8", 1)));

    // With a fourth unit priced 3: two applications, 3 and 5 free, 8 and 10 qualifying.
    three.push_back(evalLine("l3", 1, 3)[0]);
    results = evaluator.evaluate({rule}, three);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].applications, 2);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("l3", 1, 3), reward("l5", 1, 5)));
    EXPECT_THAT(results[0].qualifyingOrderableUnits, ElementsAre(qualifying("l8", 1), qualifying("l10", 1)));
    EXPECT_EQ(results[0].rewardType, R::free);
}

TEST(BxgyEvaluator, RewardKindsPriceTheRewardedUnits) {
    struct Case {
        const char* name;
        BxgyRuleInputDto rule;
        std::vector<BxgyDiscountedRewardDto> rewards;
    };
    // One bought unit of A (1000) and get units of B at 300 and 600 on two lines.
    const auto cart = evalCart({evalLine("a", 1, 1000, "A"), evalLine("b1", 1, 600, "B"), evalLine("b2", 1, 300, "B")});
    const std::vector<Case> cases = {
        {"free", buyGet(1, R::free, 0, 1, "A", "B"), {reward("b2", 1, 300, "B")}},
        {"fixed above the price", buyGet(1, R::fixedAmount, 500, 1, "A", "B"), {reward("b2", 1, 300, "B")}},
        {"fixed below the price", buyGet(1, R::fixedAmount, 120, 1, "A", "B"), {reward("b2", 1, 120, "B")}},
        {"percentage: 300 less its rounded net 263", buyGet(1, R::percentage, 1250, 1, "A", "B"), {reward("b2", 1, 37, "B")}},
        // Two entitled per application: both consumed, only the cheaper one discounted.
        {"percentage over two", buyGet(1, R::percentage, 5000, 1, "A", "B", 2), {reward("b2", 1, 150, "B")}},
        {"free over two", buyGet(1, R::free, 0, 1, "A", "B", 2), {reward("b2", 1, 300, "B"), reward("b1", 1, 600, "B")}},
    };
    for (const auto& c : cases) {
        const auto results = evaluator.evaluate({c.rule}, cart);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].discountedRewards, c.rewards) << c.name;
        EXPECT_THAT(results[0].qualifyingOrderableUnits, ElementsAre(qualifying("a", 1))) << c.name;
        EXPECT_EQ(results[0].applications, 1) << c.name;
    }
}

TEST(BxgyEvaluator, APercentageRewardConsumesTheUndiscountedRewardsToo) {
    // Offer 1 rewards two B units per application and discounts only the 400 one; offer 2
    // would take 10 off a B unit left over. Both B units are gone after offer 1, so the best
    // run is offer 1 alone (200), not offer 1 then offer 2 (210).
    const auto cart = evalCart({evalLine("a", 1, 1000, "A"), evalLine("b1", 1, 400, "B"), evalLine("b2", 1, 600, "B"),
                                evalLine("c", 1, 100, "C")});
    const auto results = evaluator.evaluate({buyGet(1, R::percentage, 5000, 1, "A", "B", 2), buyGet(2, R::fixedAmount, 10, 1, "C", "B")}, cart);
    EXPECT_THAT(idsOf(results), ElementsAre(1));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("b1", 1, 200, "B")));
}

TEST(BxgyEvaluator, OutlandishEntitledQuantitiesEarnNothing) {
    const auto cart = evalCart({evalLine("a", 3, 1000, "A"), evalLine("b", 3, 400, "B")});
    auto huge = buyGet(1, R::free, 0, 1, "A", "B", INT64_MAX);
    EXPECT_THAT(evaluator.evaluate({huge}, cart), IsEmpty());
    // Two quantities whose sum does not fit 64 bits.
    huge.entitledItems.push_back({.type = "variant", .id = "B", .quantity = INT64_MAX});
    EXPECT_THAT(evaluator.evaluate({huge}, cart), IsEmpty());
    // More per application than the cart holds.
    EXPECT_THAT(evaluator.evaluate({buyGet(1, R::free, 0, 1, "A", "B", 4)}, cart), IsEmpty());
    EXPECT_THAT(evaluator.evaluate({buyGet(1, R::free, 0, INT64_MAX, "A", "B")}, cart), IsEmpty());
}

TEST(BxgyEvaluator, MaxApplicationsCapsEveryKindButPercentageEach) {
    const auto cart = evalCart({evalLine("a", 5, 100, "A"), evalLine("b", 5, 200, "B")});
    auto capped = [](BxgyRuleInputDto rule, std::optional<std::int64_t> max) {
        rule.maxApplications = max;
        return rule;
    };
    // Zero: nothing, whatever the kind.
    for (const auto& rule : {buyGet(1, R::free, 0, 1, "A", "B"), buyGet(1, R::percentage, 1000, 1, "A", "B"),
                             buyGet(1, R::fixedAmount, 50, 1, "A", "B"), bundle(1, 250, 2, "B")}) {
        EXPECT_THAT(evaluator.evaluate({capped(rule, 0)}, cart), IsEmpty()) << rule.toString();
    }
    // Five applications possible, two allowed.
    const auto uncapped = evaluator.evaluate({buyGet(1, R::free, 0, 1, "A", "B")}, cart);
    ASSERT_EQ(uncapped.size(), 1u);
    EXPECT_EQ(uncapped[0].applications, 5);
    const auto two = evaluator.evaluate({capped(buyGet(1, R::free, 0, 1, "A", "B"), 2)}, cart);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].applications, 2);
    EXPECT_THAT(two[0].discountedRewards, ElementsAre(reward("b", 2, 400, "B")));
    EXPECT_THAT(two[0].qualifyingOrderableUnits, ElementsAre(qualifying("a", 2)));
    // "PERCENTAGE_EACH" discounts its whole pool even with a cap of 1.
    const auto each = evaluator.evaluate({capped(percentageEach(1, 1000, 2, {{"variant", "B"}}), 1)}, cart);
    ASSERT_EQ(each.size(), 1u);
    EXPECT_EQ(each[0].applications, 1);
    EXPECT_THAT(each[0].discountedRewards, ElementsAre(reward("b", 5, 100, "B")));
    EXPECT_THAT(each[0].qualifyingOrderableUnits, IsEmpty());
}

TEST(BxgyEvaluator, EqualBestSavingsGoToTheEarlierOrdering) {
    // Two units of A at 100: whichever rule runs first takes both and saves 100.
    const auto cart = evalLine("a", 2, 100);
    auto coded = [](BxgyRuleInputDto rule, const char* code) {
        rule.discountCode = code;
        return rule;
    };
    // By discount id, whatever the input order.
    auto results = evaluator.evaluate({coded(buyGet(2, R::free, 0), "two"), coded(buyGet(1, R::fixedAmount, 100), "one")}, cart);
    EXPECT_THAT(idsOf(results), ElementsAre(1));
    // Equal ids keep their input order.
    results = evaluator.evaluate({coded(buyGet(5, R::fixedAmount, 100), "first"), coded(buyGet(5, R::free, 0), "second")}, cart);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].discountCode, "first");
    EXPECT_EQ(results[0].rewardType, R::fixedAmount);
    // A larger saving in a later ordering wins.
    results = evaluator.evaluate({buyGet(1, R::fixedAmount, 10), buyGet(2, R::free, 0)}, cart);
    EXPECT_THAT(idsOf(results), ElementsAre(2));
}

TEST(BxgyEvaluator, GroupsOfFiveOrMoreCompareInOrderBiggestFirstAndListedFirst) {
    // Five rules on one line, the FREE one last by id: run in id order the cheapest offer takes
    // both units; biggest-saving-first picks the FREE one.
    const auto line = evalLine("a", 2, 1000);
    std::vector<BxgyRuleInputDto> five = {buyGet(1, R::fixedAmount, 10), buyGet(2, R::fixedAmount, 20),
                                          buyGet(3, R::fixedAmount, 30), buyGet(4, R::fixedAmount, 40),
                                          buyGet(5, R::free, 0)};
    EXPECT_THAT(idsOf(evaluator.evaluate(five, line)), ElementsAre(5));

    // Five listed rules, one per line, tied into one group by a 10 % pool-wide rule with the
    // lowest id. In id order and biggest-first the pool rule takes every unit (1000 saved);
    // listed first, each line's FREE offer saves 1000 (5000 in all).
    std::vector<BxgyCartUnitDto> cart;
    std::vector<BxgyRuleInputDto> rules = {percentageEach(1, 1000, 2, {}, BxgyPoolEnum::allItems)};
    for (int i = 0; i < 5; ++i) {
        const auto item = "V" + std::to_string(i);
        const auto units = evalLine("line" + std::to_string(i), 2, 1000, item);
        cart.insert(cart.end(), units.begin(), units.end());
        rules.push_back(buyGet(10 + i, R::free, 0, 1, item, item));
    }
    EXPECT_THAT(idsOf(evaluator.evaluate(rules, cart)), ElementsAre(10, 11, 12, 13, 14));
}

TEST(BxgyEvaluator, RulesOnSeparateLinesFormGroupsInIdOrderEachFromTheWholeCart) {
    const auto cart = evalCart({evalLine("b", 2, 500, "B"), evalLine("a", 2, 300, "A")});
    const auto results = evaluator.evaluate({buyGet(9, R::free, 0, 1, "B", "B"), buyGet(3, R::free, 0)}, cart);
    EXPECT_THAT(idsOf(results), ElementsAre(3, 9));
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("a", 1, 300)));
    EXPECT_THAT(results[1].discountedRewards, ElementsAre(reward("b", 1, 500, "B")));
}

TEST(BxgyEvaluator, AnOfferBelowTheLinesOwnDiscountStillApplies) {
    // The unit already costs 100 of its list 1000: a fixed 200 off is a loss to the customer
    // against that discount, but the offer still stands.
    const auto results = evaluator.evaluate({buyGet(1, R::fixedAmount, 200)}, evalLine("a", 2, 100, "A", 1000));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("a", 1, 200)));
}

TEST(BxgyEvaluator, WhichRulesAreEvaluable) {
    struct Case {
        const char* name;
        BxgyRuleInputDto rule;
        bool evaluable;
    };
    auto with = [](BxgyRuleInputDto rule, auto change) {
        change(rule);
        return rule;
    };
    const auto each = percentageEach(1, 1000, 2, {{"variant", "A"}});
    const std::vector<Case> cases = {
        {"plain buy-get", buyGet(1, R::free, 0), true},
        {"buy 0", with(buyGet(1, R::free, 0), [](auto& r) { r.buyQuantity = 0; }), false},
        {"each at 100 %", with(each, [](auto& r) { r.rewardValue = 10000; }), true},
        {"each above 100 %", with(each, [](auto& r) { r.rewardValue = 10001; }), false},
        {"each at 0 %", with(each, [](auto& r) { r.rewardValue = 0; }), false},
        {"each buying 1", with(each, [](auto& r) { r.buyQuantity = 1; }), false},
        {"each listed without requisites", with(each, [](auto& r) { r.requisites.clear(); }), false},
        {"each on all items", with(each, [](auto& r) { r.requisites.clear(); r.pool = BxgyPoolEnum::allItems; }), true},
        {"each on all items with a requisite", with(each, [](auto& r) { r.pool = BxgyPoolEnum::allItems; }), false},
        {"each counting variants", with(each, [](auto& r) { r.countBy = BxgyCountByEnum::variant; }), true},
        {"each with an odd entitled type", with(each, [](auto& r) { r.entitledItems = {{"taxon", "1", 1}}; }), true},
        {"bundle", bundle(1, 500, 2), true},
        {"bundle of 1", bundle(1, 500, 1), false},
        {"bundle at 0", bundle(1, 0, 2), false},
        {"bundle without requisites", with(bundle(1, 500, 2), [](auto& r) { r.requisites.clear(); }), false},
        {"free counting variants", with(buyGet(1, R::free, 0), [](auto& r) { r.countBy = BxgyCountByEnum::variant; }), false},
        {"free on all items", with(buyGet(1, R::free, 0), [](auto& r) { r.pool = BxgyPoolEnum::allItems; }), false},
        {"requisite by product class", with(buyGet(1, R::free, 0), [](auto& r) { r.requisites = {{"product_class", "3"}}; }), true},
        {"requisite of an odd type", with(buyGet(1, R::free, 0), [](auto& r) { r.requisites.push_back({"taxon", "3"}); }), false},
        {"entitled of an odd type", with(buyGet(1, R::free, 0), [](auto& r) { r.entitledItems = {{"category", "3", 1}}; }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(BxgyEvaluator::isEvaluable(c.rule), c.evaluable) << c.name;
}

TEST(BxgyEvaluator, PercentageEachCountsItsPoolByUnitVariantOrProduct) {
    auto withProduct = [](std::vector<BxgyCartUnitDto> units, std::optional<std::int64_t> product) {
        for (auto& u : units) u.productId = product;
        return units;
    };
    struct Case {
        const char* name;
        BxgyCountByEnum countBy;
        std::vector<BxgyCartUnitDto> cart;
        bool earns;
    };
    const std::vector<Case> cases = {
        {"two units by unit", BxgyCountByEnum::unit, evalLine("a", 2, 100, "1"), true},
        {"two units of one variant", BxgyCountByEnum::variant, evalLine("a", 2, 100, "1"), false},
        {"two variants", BxgyCountByEnum::variant, evalCart({evalLine("a", 1, 100, "1"), evalLine("b", 1, 100, "2")}), true},
        {"two variants of one product", BxgyCountByEnum::product,
         evalCart({withProduct(evalLine("a", 1, 100, "1"), 7), withProduct(evalLine("b", 1, 100, "2"), 7)}), false},
        {"two products", BxgyCountByEnum::product,
         evalCart({withProduct(evalLine("a", 1, 100, "1"), 7), withProduct(evalLine("b", 1, 100, "2"), 8)}), true},
        {"variants without product are not counted", BxgyCountByEnum::product,
         evalCart({withProduct(evalLine("a", 1, 100, "1"), 7), evalLine("b", 1, 100, "2")}), false},
    };
    for (const auto& c : cases) {
        auto rule = percentageEach(1, 1000, 2, {{"variant", "1"}, {"variant", "2"}});
        rule.countBy = c.countBy;
        EXPECT_EQ(evaluator.evaluate({rule}, c.cart).size(), c.earns ? 1u : 0u) << c.name;
    }
}

TEST(BxgyEvaluator, AllItemsPoolTakesDiscountableVariantsNotExcluded) {
    auto rule = percentageEach(1, 5000, 2, {}, BxgyPoolEnum::allItems);
    rule.excludedVariantIds = {"X"};
    auto blocked = evalLine("n", 1, 400, "N");
    blocked[0].discountable = false;
    const auto cart = evalCart({evalLine("a", 1, 100, "A"), evalLine("x", 1, 300, "X"), blocked, evalLine("b", 1, 200, "B"),
                                evalLine("m", 1, 500, "A", std::nullopt, "restaurant_menu_item")});
    const auto results = evaluator.evaluate({rule}, cart);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("a", 1, 50), reward("b", 1, 100, "B")));
}

TEST(BxgyEvaluator, AnEmptyRequisiteListMakesEveryUnitABuyUnit) {
    auto rule = buyGet(1, R::free, 0, 1, "", "B");
    rule.requisites.clear();
    const auto cart = evalCart({evalLine("m", 1, 900, "M", std::nullopt, "restaurant_menu_item"), evalLine("b", 1, 200, "B")});
    const auto results = evaluator.evaluate({rule}, cart);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("b", 1, 200, "B")));
    EXPECT_THAT(results[0].qualifyingOrderableUnits, ElementsAre(qualifying("m", 1)));
    EXPECT_TRUE(BxgyEvaluator::canParticipate(cart[0], {rule}));
}

TEST(BxgyEvaluator, MatchersCompareTypeAndIdAsText) {
    auto unitOf = [](const std::string& type, const std::string& item, std::optional<std::int64_t> product,
                     std::optional<std::int64_t> productClass) {
        auto unit = evalLine("l", 1, 100, item, std::nullopt, type)[0];
        unit.productId = product;
        unit.productClassId = productClass;
        return unit;
    };
    struct Case {
        const char* name;
        BxgyRuleMatcherDto requisite;
        BxgyCartUnitDto unit;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"variant by id", {"variant", "7"}, unitOf("variant", "7", std::nullopt, std::nullopt), true},
        {"menu item id on a variant", {"restaurant_menu_item", "7"}, unitOf("variant", "7", std::nullopt, std::nullopt), false},
        {"variant id on a menu item", {"variant", "7"}, unitOf("restaurant_menu_item", "7", std::nullopt, std::nullopt), false},
        {"menu item", {"restaurant_menu_item", "7"}, unitOf("restaurant_menu_item", "7", std::nullopt, std::nullopt), true},
        {"product", {"product", "42"}, unitOf("variant", "7", 42, std::nullopt), true},
        {"product written otherwise", {"product", "042"}, unitOf("variant", "7", 42, std::nullopt), false},
        {"product of a menu item", {"product", "42"}, unitOf("restaurant_menu_item", "7", 42, std::nullopt), false},
        {"product class", {"product_class", "3"}, unitOf("variant", "7", 42, 3), true},
        {"no product class", {"product_class", "3"}, unitOf("variant", "7", 42, std::nullopt), false},
    };
    for (const auto& c : cases) {
        auto rule = buyGet(1, R::free, 0, 1, "", "none");
        rule.requisites = {c.requisite};
        EXPECT_EQ(BxgyEvaluator::canParticipate(c.unit, {rule}), c.matches) << c.name;
    }
    // A menu-item requisite never makes a variant with that id a buy unit.
    auto rule = buyGet(1, R::free, 0, 1, "", "7");
    rule.requisites = {{"restaurant_menu_item", "7"}};
    EXPECT_THAT(evaluator.evaluate({rule}, evalLine("v", 2, 100, "7")), IsEmpty());
}

TEST(BxgyEvaluator, BundlesRewardEachLineWithItsShares) {
    const auto cart = evalCart({evalLine("a", 1, 600), evalLine("b", 2, 400), evalLine("c", 1, 300), evalLine("d", 1, 50)});
    // Dearest first: 600 + 400 for 500 (shares 300, 200), then 400 + 300 for 500 (114, 86);
    // 50 is left over.
    const auto results = evaluator.evaluate({bundle(4, 500, 2)}, cart);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].applications, 2);
    EXPECT_THAT(results[0].discountedRewards, ElementsAre(reward("a", 1, 300), reward("b", 2, 314), reward("c", 1, 86)));
    EXPECT_THAT(results[0].qualifyingOrderableUnits, IsEmpty());
}

TEST(BxgyEvaluator, NothingForNoUnitsOrNoEvaluableRule) {
    EXPECT_THAT(evaluator.evaluate({buyGet(1, R::free, 0)}, {}), IsEmpty());
    EXPECT_THAT(evaluator.evaluate({bundle(1, 500, 1)}, evalLine("a", 4, 300)), IsEmpty());
    EXPECT_THROW(BxgyEvaluator::perUnitDiscount(evalLine("a", 1, 300)[0], R::bundlePrice, 500), std::logic_error);
}

}  // namespace
}  // namespace brelo::ordering
