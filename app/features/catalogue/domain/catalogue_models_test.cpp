#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/charge_models.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace brelo::catalogue {
namespace {

using Json = nlohmann::ordered_json;

TEST(CatalogueModelsTest, TimesAreWrittenAsMillisecondsRoundedDown) {
    struct Case {
        std::int64_t micros;
        std::int64_t millis;
    };
    for (const auto& c : {Case{1500, 1}, Case{-1500, -2}, Case{-1000, -1}, Case{0, 0}, Case{-1, -1}}) {
        MeasurementUnitTypeModel model{.id = 1, .type = MeasurementUnitTypeEnum::weight, .createdAt = c.micros};
        EXPECT_EQ(model.toJson()["createdAt"], c.millis) << c.micros;
        EXPECT_EQ(model.toJson()["type"], "weight");
    }
}

TEST(CatalogueModelsTest, ProductModelEqualityIgnoresTheSettableFields) {
    ProductModel a{.id = 7, .title = "Tea", .taxonableType = TaxonableTypeEnum::product};
    ProductModel b = a;
    b.priceRange = "1-2";
    b.price = 250;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.toString(), b.toString());
    b.brandId = 3;
    EXPECT_NE(a, b);
    EXPECT_EQ(Json(a.toJson()).begin().key(), "priceRange");
}

TEST(CatalogueModelsTest, ProductVariantModelJson) {
    const Json empty = ProductVariantModel{}.toJson();
    EXPECT_EQ(empty.size(), 34u);
    for (const auto& item : empty.items()) EXPECT_TRUE(item.value().is_null()) << item.key();
    EXPECT_TRUE(empty.contains("pricing_type"));

    ProductVariantModel model{.pricingType = PricingTypeEnum::misc, .skuType = SkuTypeEnum::customWeight};
    EXPECT_EQ(model.toJson()["pricing_type"], "misc");
    EXPECT_EQ(model.toJson()["skuType"], "CUSTOM_WEIGHT");
    EXPECT_NE(model.toString().find("pricingType: PricingTypeEnum.misc"), std::string::npos);
}

TEST(CatalogueModelsTest, LenientReadersTakeTheWholePartOfNumbers) {
    EXPECT_EQ(VariantTypeOptionModel::fromJson(Json::parse(R"({"variantTypeId": 3.9})")),
              VariantTypeOptionModel{.variantTypeId = 3});
    EXPECT_EQ(VariantTypeOptionModel::fromJson(Json::parse(R"({"unitPrice": -2.5})")).unitPrice, -2);
    const auto fee = FeesModel::fromJson(Json::parse(R"({"id": null, "amount": 250.9, "vat_rate_id": 4})"));
    EXPECT_EQ(fee, (FeesModel{.vatRateId = 4, .amount = 250}));
    EXPECT_FALSE(fee.id);
    EXPECT_EQ(ProductModel::fromJson(Json::parse(R"({"id": 12.7, "taxonableType": "restaurant_menu_item"})")),
              (ProductModel{.id = 12, .taxonableType = TaxonableTypeEnum::menuItem}));
}

TEST(CatalogueModelsTest, AValueOfTheWrongKindFailsNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case fees[] = {{R"({"amount": "250"})", "\"amount\""}, {R"({"name": 5})", "\"name\""}};
    for (const auto& c : fees) {
        try {
            FeesModel::fromJson(Json::parse(c.json));
            ADD_FAILURE() << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    const Case products[] = {{R"({"isDiscountItem": 1})", "\"isDiscountItem\""},
                             {R"({"taxonableType": "variant"})", "\"taxonableType\""},
                             {R"({"brandId": "3"})", "\"brandId\""}};
    for (const auto& c : products) {
        try {
            ProductModel::fromJson(Json::parse(c.json));
            ADD_FAILURE() << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(VariantTypeOptionModel::fromJson(Json::parse(R"({"variantTypeName": 3})")), std::invalid_argument);
    EXPECT_THROW(FeesModel::fromJson(Json::parse("[1, 2]")), std::invalid_argument);
}

TEST(CatalogueModelsTest, CheckoutFieldIsRequiredOnlyWhenOne) {
    struct Case {
        std::optional<std::int64_t> isRequired;
        bool required;
    };
    for (const auto& c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{std::nullopt, false}}) {
        CheckoutFieldModel model{.id = 1, .isRequired = c.isRequired};
        EXPECT_EQ(model.isRequired == 1, c.required);
        EXPECT_EQ(model.toJson()["isRequired"], c.isRequired ? Json(*c.isRequired) : Json(nullptr));
    }
    const auto field = checkoutFieldFromJson(Json::parse(R"({"id": 4, "isRequired": 2, "createdAt": 0})"));
    EXPECT_EQ(field.isRequired, 2);
    EXPECT_EQ(field.createdAt, 0);
    EXPECT_THROW(checkoutFieldFromJson(Json::parse(R"({"name": "x"})")), std::invalid_argument);
    EXPECT_THROW(checkoutFieldFromJson(Json::parse(R"({"id": 4.5})")), std::invalid_argument);
}

TEST(CatalogueModelsTest, RowMappingReadsColumnsByName) {
    db::Rows rows;
    rows.columns = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"id", "productVariantId", "type", "code"});
    rows.values.push_back({std::int64_t{9}, std::int64_t{3}, std::string("CUSTOM_WEIGHT"), std::string("200")});
    rows.values.push_back({std::int64_t{5}, db::SqlValue{}, std::string("EAN"), db::SqlValue{}});
    const auto sku = SkuCodeModel::fromRow(db::RowView(rows, 0));
    EXPECT_EQ(sku, (SkuCodeModel{.id = 9, .productVariantId = 3, .type = SkuTypeEnum::customWeight, .code = "200"}));
    EXPECT_EQ(sku.toJson().dump(), R"({"id":9,"variant_id":3,"type":"CUSTOM_WEIGHT","code":"200"})");
    EXPECT_THROW(SkuCodeModel::fromRow(db::RowView(rows, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace brelo::catalogue
