#include "app/features/pricing_storage/domain/discount_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

}  // namespace
}  // namespace brelo::pricing_storage
