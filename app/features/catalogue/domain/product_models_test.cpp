#include "app/features/catalogue/domain/product_models.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brelo::catalogue {
namespace {

struct VoucherCase {
    std::optional<std::string> type;
    bool voucher;
};

TEST(ProductModelVoucherTest, OnlyTheExactUpperCaseTypeIsAVoucher) {
    const VoucherCase cases[] = {
        {"VOUCHER", true}, {"voucher", false}, {"Voucher", false}, {"VOUCHERS", false}, {"", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        ProductModel product;
        product.type = c.type;
        EXPECT_EQ(isVoucher(product), c.voucher) << c.type.value_or("<absent>");
    }
}

// The fields of a product search hit that the grid item takes over, and one it does not.
struct ProductsSearchHitStandIn {
    std::int64_t id = 8;
    std::string title = "Tea";
    std::optional<std::string> slug = "tea";
    std::optional<std::int64_t> itemMediaId = 1;
    std::optional<std::string> itemMediaName = "tea";
    std::optional<std::string> itemMediaFileName = "tea.png";
    std::optional<std::string> itemMediumSquare = "1";
    std::optional<std::string> itemMediumContain = "0";
    std::optional<std::int64_t> variantMediaId = 2;
    std::optional<std::string> variantMediaName = "cup";
    std::optional<std::string> variantMediaFileName = "cup.png";
    std::optional<std::string> variantMediumSquare;
    std::optional<std::string> variantMediumContain = "1";
};

TEST(ProductModelFromSearchTest, TakesIdTitleAndBothPictures) {
    const ProductModel product = productModelFromProductsSearch(ProductsSearchHitStandIn{});
    ProductModel expected;
    expected.id = 8;
    expected.title = "Tea";
    expected.taxonableType = TaxonableTypeEnum::product;
    expected.itemMediaId = 1;
    expected.itemMediaName = "tea";
    expected.itemMediaFileName = "tea.png";
    expected.itemMediumSquare = "1";
    expected.itemMediumContain = "0";
    expected.variantMediaId = 2;
    expected.variantMediaName = "cup";
    expected.variantMediaFileName = "cup.png";
    expected.variantMediumContain = "1";
    EXPECT_EQ(product, expected) << product.toString();
    EXPECT_EQ(product.slug, std::nullopt);
}

TEST(CheckoutFieldModelFromDbTest, CopiesTheFieldAndDropsTheTimes) {
    db::CheckoutField row;
    row.id = 4;
    row.name = "Serial number";
    row.isRequired = 2;
    row.fieldType = "text";
    row.createdAt = 10;
    row.deletedAt = 20;
    const CheckoutFieldModel model = checkoutFieldModelFromDb(row);
    CheckoutFieldModel expected;
    expected.id = 4;
    expected.name = "Serial number";
    expected.isRequired = 2;
    expected.fieldType = "text";
    EXPECT_EQ(model, expected) << model.toString();
    EXPECT_EQ(model.toString(), "CheckoutFieldModel(id: 4, name: Serial number, isRequired: 2, fieldType: text)");

    db::CheckoutField unnamed;
    unnamed.id = 4;
    const CheckoutFieldModel bare = checkoutFieldModelFromDb(unnamed);
    EXPECT_EQ(bare.isRequired, std::nullopt);
    EXPECT_EQ(bare.name, std::nullopt);
    // Same id, other name: two keys of a field-to-value map.
    EXPECT_NE(bare, model);
}

}  // namespace
}  // namespace brelo::catalogue
