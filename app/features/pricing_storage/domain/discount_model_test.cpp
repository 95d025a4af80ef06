#include "app/features/pricing_storage/domain/discount_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brelo::pricing_storage {
namespace {

DiscountModel sampleDiscountModel() {
    DiscountModel model;
    model.id = 7;
    model.code = "SUMMER";
    model.type = DiscountTypeEnum::fixedAmount;
    model.amount = 250;
    model.active = 1;
    model.generateLoyalty = 0;
    model.validFrom = "2026-01-01";
    model.expiresAt = 1767225600000000LL;
    model.discountableTypes = {"taxon", "menu_taxon"};
    return model;
}

TEST(DiscountModelTest, JsonRoundTripsWithItsOwnKeys) {
    const DiscountModel model = sampleDiscountModel();
    const auto json = model.toJson();
    EXPECT_EQ(json["type"], "FIXED_AMOUNT");
    EXPECT_EQ(json["generate_loyalty"], 0);
    EXPECT_FALSE(json.contains("generateLoyalty"));
    EXPECT_EQ(json["expiresAt"], "2026-01-01T00:00:00.000Z");
    EXPECT_TRUE(json["description"].is_null());
    EXPECT_EQ(DiscountModel::fromJson(json), model);
}

TEST(DiscountModelTest, JsonReaderTruncatesNumbersAndDefaultsTheTypes) {
    const auto model = DiscountModel::fromJson(
        nlohmann::ordered_json{{"id", 3.9}, {"amount", 12.5}, {"generateLoyalty", 1}, {"type", nullptr}});
    EXPECT_EQ(model.id, 3);
    EXPECT_EQ(model.amount, 12);
    EXPECT_FALSE(model.generateLoyalty.has_value());
    EXPECT_FALSE(model.type.has_value());
    EXPECT_TRUE(model.discountableTypes.empty());
}

TEST(DiscountModelTest, JsonReaderRefusesWhatItCannotRead) {
    const nlohmann::ordered_json cases[] = {
        {{"type", "percentage"}},
        {{"expiresAt", "tomorrow"}},
        {{"id", "7"}},
        {{"discountableTypes", "taxon"}},
    };
    for (const auto& json : cases) EXPECT_THROW(DiscountModel::fromJson(json), std::invalid_argument) << json.dump();
}

TEST(DiscountModelTest, TargetTypeOrderTakesPartInEqualityAndHash) {
    DiscountModel a = sampleDiscountModel();
    DiscountModel b = a;
    EXPECT_EQ(a.hash(), b.hash());
    b.discountableTypes = {"menu_taxon", "taxon"};
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
    EXPECT_EQ(a.toString().rfind("DiscountModel(id: 7, code: SUMMER, description: null, ", 0), 0u) << a.toString();
}

// An offer with a rule, one entitled item, one requisite and one exclusion.
BxgyDiscountDto sampleBxgyOffer() {
    BxgyDiscountDto offer;
    offer.discount = sampleDiscountModel();
    offer.rule.id = 3;
    offer.rule.discountId = 7;
    offer.rule.buyQuantity = 2;
    offer.rule.rewardValue = 10000;
    offer.entitledItems.push_back({.id = 4, .bxgyRuleId = 3, .entitledType = "variant", .entitledId = "10"});
    offer.requisites.push_back({.id = 5, .discountId = 7, .requisiteType = "taxon", .requisiteId = "2"});
    offer.exclusions.push_back({.id = 6, .discountId = 7, .excludableType = "VARIANT", .excludableId = "11"});
    return offer;
}

TEST(BxgyDiscountDtoTest, EqualOffersHashAlikeAndEveryPartChangesTheHash) {
    const auto base = sampleBxgyOffer();
    EXPECT_EQ(sampleBxgyOffer().hash(), base.hash());
    const std::vector<std::pair<const char*, std::function<void(BxgyDiscountDto&)>>> changes = {
        {"discount", [](auto& o) { o.discount.amount = 251; }},
        {"rule", [](auto& o) { o.rule.buyQuantity = 3; }},
        {"rule column left empty", [](auto& o) { o.rule.rewardValue.reset(); }},
        {"entitled item", [](auto& o) { o.entitledItems[0].quantity = 2; }},
        {"no entitled items", [](auto& o) { o.entitledItems.clear(); }},
        {"requisite", [](auto& o) { o.requisites[0].groupNo = 1; }},
        {"exclusion", [](auto& o) { o.exclusions[0].excludableId = "12"; }},
        {"exclusion moved to the requisites' place",
         [](auto& o) {
             o.requisites.clear();
             o.exclusions.push_back({.id = 5, .discountId = 7, .excludableType = "taxon", .excludableId = "2"});
         }},
    };
    for (const auto& [part, change] : changes) {
        SCOPED_TRACE(part);
        auto changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_NE(changed.hash(), base.hash());
    }
}

}  // namespace
}  // namespace brelo::pricing_storage
