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

// A product search hit with every field the grid item takes over set, and some it does not.
ProductsSearchDto teaSearchHit() {
    ProductsSearchDto hit;
    hit.id = 8;
    hit.title = "Tea";
    hit.slug = "tea";
    hit.price = 250;
    hit.matchedCode = "400";
    hit.type = "product";
    hit.itemMediaId = 1;
    hit.itemMediaName = "tea";
    hit.itemMediaFileName = "tea.png";
    hit.itemMediumSquare = "1";
    hit.itemMediumContain = "0";
    hit.variantMediaId = 2;
    hit.variantMediaName = "cup";
    hit.variantMediaFileName = "cup.png";
    hit.variantMediumContain = "1";
    return hit;
}

TEST(ProductModelFromSearchTest, TakesIdTitleAndBothPictures) {
    const ProductModel product = productModelFromProductsSearch(teaSearchHit());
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
    EXPECT_EQ(product.price, std::nullopt);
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
