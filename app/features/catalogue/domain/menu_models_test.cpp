#include "app/features/catalogue/domain/menu_model_builders.h"
#include "app/features/catalogue/domain/menu_models.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace brelo::catalogue {
namespace {

using Json = nlohmann::ordered_json;

TEST(MenuItemModelJson, WritesThirtyFourKeysInTheirStoredOrder) {
    MenuItemModel item;
    item.id = 4;
    item.taxonableType = TaxonableTypeEnum::menuItem;
    item.currency = CurrencyEnum::euro;
    item.pricingType = PricingTypeEnum::misc;
    item.createdAt = 0;
    item.brandName = "Acme";
    const Json json = item.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_THAT(keys,
                ::testing::ElementsAre("brandId", "brandName", "variants", "variantSize", "priceRange", "isDiscountItem",
                                       "isRefundFeeItem", "variantMediaId", "variantMediaName", "variantMediaFileName",
                                       "variantMediumSquare", "variantMediumContain", "id", "title", "taxonableType",
                                       "slug", "description", "price", "priceListId", "currency", "ageRestrictedItem",
                                       "vatId", "printerType", "defaultCourse", "pricing_type", "pricing_unit_id",
                                       "itemMediaId", "itemMediaName", "itemMediaFileName", "itemMediumSquare",
                                       "itemMediumContain", "created_at", "updated_at", "deleted_at"));
    EXPECT_EQ(json["taxonableType"], "restaurant_menu_item");
    EXPECT_EQ(json["currency"], "EUR");
    EXPECT_EQ(json["pricing_type"], "misc");
    EXPECT_EQ(json["created_at"], "1970-01-01T00:00:00.000Z");
    EXPECT_TRUE(json["title"].is_null());
    const MenuItemModel back = MenuItemModel::fromJson(json);
    EXPECT_EQ(back, item);
    EXPECT_EQ(back.brandName, "Acme");
}

TEST(MenuItemModelJson, ReadsNumbersLenientlyAndRefusesUnknownCodes) {
    EXPECT_EQ(MenuItemModel::fromJson(Json{{"price", 250.0}}).price, 250);
    const auto noType = MenuItemModel::fromJson(Json::object());
    EXPECT_FALSE(isMenuItem(noType));
    EXPECT_FALSE(isProduct(noType));
    for (const Json& bad : {Json{{"price", "250"}}, Json{{"taxonableType", "menu_item"}},
                            Json{{"pricing_type", "miscellaneous_charge"}}, Json{{"currency", "USD"}},
                            Json{{"isDiscountItem", 1}}}) {
        EXPECT_THROW(MenuItemModel::fromJson(bad), std::invalid_argument) << bad.dump();
    }
}

TEST(MenuItemModelValue, ProductSideMembersTakeNoPartInEquality) {
    MenuItemModel a{.id = 1};
    MenuItemModel b = a;
    b.brandId = 9;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.price = 1;
    EXPECT_NE(a, b);
    EXPECT_THAT(MenuItemModel{.taxonableType = TaxonableTypeEnum::menuItem}.toString(),
                ::testing::HasSubstr("taxonableType: TaxonableTypeEnum.menuItem"));
}

TEST(MenuItemModelValue, FromMenuItemRowKeepsTheAgeFlagAsItWasStored) {
    db::MenuItem row;
    row.id = 3;
    row.name = "Tea";
    row.price = 120;
    const auto none = menuItemModelFromMenuItem(row);
    EXPECT_EQ(none.title, "Tea");
    EXPECT_FALSE(none.ageRestrictedItem);
    EXPECT_TRUE(none.toJson()["ageRestrictedItem"].is_null());
    row.ageRestrictedItem = false;
    EXPECT_EQ(menuItemModelFromMenuItem(row).ageRestrictedItem, 0);
    row.ageRestrictedItem = true;
    EXPECT_EQ(menuItemModelFromMenuItem(row).ageRestrictedItem, 1);
    EXPECT_TRUE(isMenuItem(none));
}

TEST(TaxonModelJson, ReadsAnUnknownSlugAsNoneAndNeedsAName) {
    const TaxonModel model{.id = 5, .name = "Drinks", .taxonomySlug = TaxonomySlugEnum::alternatives};
    const Json json = model.toJson();
    EXPECT_EQ(json.dump(),
              R"({"id":5,"name":"Drinks","path":null,"taxonomy_id":null,"taxonomy_slug":"alternatives",)"
              R"("parent_id":null,"slug":null,"created_at":null,"updated_at":null,"deleted_at":null})");
    EXPECT_EQ(TaxonModel::fromJson(json), model);
    EXPECT_FALSE(TaxonModel::fromJson(Json{{"id", 5.7}, {"name", "x"}, {"taxonomy_slug", "shoes"}}).taxonomySlug);
    EXPECT_EQ(TaxonModel::fromJson(Json{{"id", 5.7}, {"name", "x"}}).id, 5);
    EXPECT_THROW(TaxonModel::fromJson(Json{{"id", 5}}), std::invalid_argument);
    EXPECT_THROW(TaxonModel::fromJson(Json{{"id", 5}, {"name", 3}}), std::invalid_argument);
}

}  // namespace
}  // namespace brelo::catalogue
