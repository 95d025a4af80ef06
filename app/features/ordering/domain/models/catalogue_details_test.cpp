#include "app/features/ordering/domain/models/catalogue_details.h"

#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"
#include "app/features/ordering/domain/models/order_party_models.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo::ordering {
namespace {

using Json = nlohmann::ordered_json;
using db::PricingTypeEnum;

TEST(CatalogueDetailsTest, VariantRowConvertsAndRoundTripsThroughJson) {
    db::Variant row;
    row.id = 11;
    row.productId = 7;
    row.title = "250 g";
    row.discountable = 0;
    row.pricingType = PricingTypeEnum::misc;
    row.isTrackingInventory = true;
    row.allowOutOfStock = false;
    row.measurementValue = 0.25;
    row.createdAt = 1767225600000000LL;
    const VariantDto variant = VariantDto::fromRow(row);
    EXPECT_EQ(variant.productId, 7);
    EXPECT_EQ(variant.pricingType, PricingTypeEnum::misc);
    EXPECT_FALSE(variant.allowOutOfStock);

    const Json json = variant.toJson();
    EXPECT_FALSE(json.contains("discountable")) << "discountability comes from the price list";
    EXPECT_EQ(json["pricingType"], "misc");
    EXPECT_EQ(json["createdAt"], "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(VariantDto::fromJson(json), variant);
    EXPECT_EQ(json.begin().key(), "id");
}

TEST(CatalogueDetailsTest, ReadersFillDefaultsTruncateAndRefuse) {
    const auto variant = VariantDto::fromJson(Json{{"id", 11}, {"productId", 7.9}});
    EXPECT_TRUE(variant.allowOutOfStock) << "missing allowOutOfStock allows selling out of stock";
    EXPECT_FALSE(variant.isTrackingInventory);
    EXPECT_EQ(variant.productId, 7);
    const auto stock = InventoryItemDto::fromJson(
        Json{{"id", 1}, {"ulid", "01J0"}, {"variantId", 11}, {"locationId", 2}, {"availableQuantity", 2.7}});
    EXPECT_EQ(stock.availableQuantity, 2);

    const std::vector<std::pair<const char*, std::function<void()>>> failing = {
        {"variant without id", [] { VariantDto::fromJson(Json{{"productId", 7}}); }},
        {"variant without productId", [] { VariantDto::fromJson(Json{{"id", 11}}); }},
        {"variant with an unknown pricing type", [] { VariantDto::fromJson(Json{{"id", 11}, {"productId", 7}, {"pricingType", "free"}}); }},
        {"menu item with an unknown currency", [] { MenuItemDto::fromJson(Json{{"id", 3}, {"currency", "USD"}}); }},
        {"stock without ulid",
         [] { InventoryItemDto::fromJson(Json{{"id", 1}, {"variantId", 11}, {"locationId", 2}, {"availableQuantity", 1}}); }},
    };
    for (const auto& [name, read] : failing) EXPECT_THROW(read(), std::invalid_argument) << name;
    EXPECT_EQ(MenuItemDto::fromJson(Json{{"id", 3}, {"currency", "EUR"}}).currency, db::CurrencyEnum::euro);
}

TEST(CatalogueDetailsTest, CheckoutFieldValuesCompareByFieldAndValue) {
    catalogue::CheckoutFieldModel field{.id = 4, .name = "Serial number"};
    const CheckoutFieldDto a{.checkoutField = field, .value = "SN-1"};
    const CheckoutFieldDto b{.checkoutField = field, .value = "SN-1"};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, (CheckoutFieldDto{.checkoutField = field, .value = "SN-2"}));
    EXPECT_EQ(a.toJson()["checkout_field"]["name"], "Serial number");
    EXPECT_EQ(a.toJson()["value"], "SN-1");
}

}  // namespace
}  // namespace brelo::ordering
