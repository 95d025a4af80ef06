// The code look-ups over a real catalogue: which rows a code finds, in which order, which
// types each look-up leaves out, and the priced variants behind a code.

#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace brelo::catalogue {
namespace {

using db::SkuTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::CatalogueDaoTest;

std::vector<std::int64_t> skuIds(const std::vector<SkuCodeModel>& models) {
    std::vector<std::int64_t> out;
    for (const auto& m : models) out.push_back(m.id);
    return out;
}

std::vector<std::int64_t> variantIds(const std::vector<ProductVariantModel>& models) {
    std::vector<std::int64_t> out;
    for (const auto& m : models) out.push_back(m.id.value_or(-1));
    std::sort(out.begin(), out.end());
    return out;
}

class CatalogueCodeQueriesTest : public CatalogueDaoTest {
protected:
    void SetUp() override {
        vat(1, "S");
        product(1, "Coffee");
        variant(10, 1);
        variant(11, 1);
    }
    template <typename Fn, typename... Args>
    auto read(Fn fn, Args... args) {
        return brelo::testing::wait(database.read(fn, args...));
    }
    std::vector<ProductVariantModel> bySku(const std::string& code) {
        return read(&CatalogueCodeQueries::productVariantsBySKU, std::int64_t{3}, std::int64_t{7}, PricingCustomer{},
                    code);
    }
};

TEST_F(CatalogueCodeQueriesTest, ACodeResolvesToItsLabelRowsFirstThenByIdAndDeletedRowsAreSkipped) {
    sku(5, SkuTypeEnum::ean, "4001", 10);
    sku(9, SkuTypeEnum::customWeight, "4001", 11);
    sku(7, SkuTypeEnum::upc, "4001", 10, std::nullopt, true);
    sku(3, SkuTypeEnum::customPrice, "4001", 11);
    sku(4, SkuTypeEnum::ean, "4001x", 10);
    EXPECT_THAT(skuIds(read(&CatalogueCodeQueries::getSkuModelByCode, std::string("4001"))), ElementsAre(3, 9, 5));
    const auto first = read(&CatalogueCodeQueries::getSkuModelByCode, std::string("4001")).at(1);
    EXPECT_EQ(first, (SkuCodeModel{9, 11, SkuTypeEnum::customWeight, "4001"}));
    EXPECT_THAT(read(&CatalogueCodeQueries::getSkuModelByCode, std::string("nothing")), IsEmpty());
}

TEST_F(CatalogueCodeQueriesTest, ASuprefCodeIsFoundOnlyByCodeAndAmongTheVariantsCodes) {
    sku(1, SkuTypeEnum::supref, "0000777", 10, "00000000000777");
    sku(2, SkuTypeEnum::ean, "555", 10, "00000000000555");
    sku(3, SkuTypeEnum::customWeight, "556", 10, "00000000000556");
    EXPECT_THAT(skuIds(read(&CatalogueCodeQueries::getSkuModelByCode, std::string("0000777"))), ElementsAre(1));
    EXPECT_THAT(skuIds(read(&CatalogueCodeQueries::getSkuCodeByProductVariantId, std::int64_t{10})),
                UnorderedElementsAre(1, 2));
    EXPECT_THAT(bySku("0000777"), IsEmpty());
    EXPECT_EQ(read(&CatalogueCodeQueries::isSkuCodeOnVariant, std::int64_t{10}, std::string("0000777"),
                   std::optional<std::string>("00000000000777")),
              0);
    EXPECT_THAT(read(&CatalogueCodeQueries::skuCodesByNormalizedCode, std::optional<std::string>("00000000000777")),
                IsEmpty());
    EXPECT_THAT(read(&CatalogueCodeQueries::skuCodesIgnoringLeadingZeros, std::string("777")), IsEmpty());
}

TEST_F(CatalogueCodeQueriesTest, LeadingZerosAreIgnoredOnlyForCodesOfDigitsWithADigitOtherThanZero) {
    sku(1, SkuTypeEnum::ean, "123", 10);
    sku(2, SkuTypeEnum::ean, "0123", 10);
    sku(3, SkuTypeEnum::upc, "00123", 11);
    sku(4, SkuTypeEnum::ean, "00123", 11);
    sku(5, SkuTypeEnum::customPrice, "000123", 11);
    sku(6, SkuTypeEnum::ean, "1230", 11);
    sku(7, SkuTypeEnum::ean, "0", 11);
    sku(8, SkuTypeEnum::ean, "12A", 11);
    sku(9, SkuTypeEnum::ean, "0000123", 11, std::nullopt, true);
    EXPECT_THAT(read(&CatalogueCodeQueries::skuCodesIgnoringLeadingZeros, std::string("00123")),
                UnorderedElementsAre("123", "0123", "00123"));
    for (const char* code : {"000", "", "12A", " 123", "0"}) {
        EXPECT_THAT(read(&CatalogueCodeQueries::skuCodesIgnoringLeadingZeros, std::string(code)), IsEmpty())
            << '"' << code << '"';
    }
}

TEST_F(CatalogueCodeQueriesTest, NormalisedCodesFindTheirCodesAndLabelRows) {
    sku(1, SkuTypeEnum::ean, "0042", 10, "00000000000042");
    sku(2, SkuTypeEnum::ean, "42", 11, "00000000000042");
    sku(3, SkuTypeEnum::customWeight, "042", 11, "00000000000042");
    sku(4, SkuTypeEnum::customPrice, "0042", 10, "00000000000042");
    sku(5, SkuTypeEnum::ean, "042", 10, "00000000000042", true);
    EXPECT_THAT(read(&CatalogueCodeQueries::skuCodesByNormalizedCode, std::optional<std::string>("00000000000042")),
                UnorderedElementsAre("0042", "42"));
    EXPECT_THAT(read(&CatalogueCodeQueries::skuCodesByNormalizedCode, std::optional<std::string>()), IsEmpty());
    EXPECT_THAT(skuIds(read(&CatalogueCodeQueries::getLabelSkuModelByNormalizedCode, std::string("00000000000042"))),
                ElementsAre(3, 4));
}

TEST_F(CatalogueCodeQueriesTest, ACodeIsOnAVariantByItsTextOrItsNormalisedForm) {
    sku(1, SkuTypeEnum::ean, "0042", 10, "00000000000042");
    sku(2, SkuTypeEnum::ean, "99", 11, "00000000000099", true);
    struct Case {
        std::int64_t variant;
        const char* code;
        std::optional<std::string> normalized;
        std::int64_t count;
    };
    const Case cases[] = {
        {10, "0042", std::nullopt, 1},
        {10, "42", "00000000000042", 1},
        {10, "42", std::nullopt, 0},
        {11, "0042", "00000000000042", 0},
        {11, "99", "00000000000099", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(&CatalogueCodeQueries::isSkuCodeOnVariant, c.variant, std::string(c.code), c.normalized), c.count)
            << c.variant << " " << c.code;
    }
}

TEST_F(CatalogueCodeQueriesTest, WeightLabelCodesOfSeveralVariants) {
    sku(1, SkuTypeEnum::customWeight, "21001", 10);
    sku(2, SkuTypeEnum::customPrice, "22001", 10);
    sku(3, SkuTypeEnum::customWeight, "21002", 11);
    sku(4, SkuTypeEnum::customWeight, "21003", 11, std::nullopt, true);
    sku(5, SkuTypeEnum::customWeight, "21004", 12);
    EXPECT_THAT(skuIds(read(&CatalogueCodeQueries::getWeightLabelSkuCodesByVariantIds, std::vector<std::int64_t>{10, 11})),
                UnorderedElementsAre(1, 3));
    EXPECT_THAT(read(&CatalogueCodeQueries::getWeightLabelSkuCodesByVariantIds, std::vector<std::int64_t>{}), IsEmpty());
}

TEST_F(CatalogueCodeQueriesTest, TheVariantsBehindACodeAreLiveSoldWithAVatRateAndCarryTheCodeRow) {
    product(2, "Gone", std::nullopt, std::nullopt, true);
    variant(20, 2);
    variant(12, 1, 300, std::nullopt);  // no VAT rate
    variant(13, 1, 300, 404);           // a VAT rate that does not exist
    auto deleted = variantRow(14, 1);
    deleted.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    seed(deleted);
    sku(1, SkuTypeEnum::ean, "777", 10);
    sku(2, SkuTypeEnum::customWeight, "777", 11);
    for (std::int64_t v : {12, 13, 14, 20}) sku(v, SkuTypeEnum::ean, "777", v);
    sku(30, SkuTypeEnum::ean, "777", 11, std::nullopt, true);
    sku(31, SkuTypeEnum::ean, "Z777", 11);
    const auto found = bySku("777");
    EXPECT_THAT(variantIds(found), ElementsAre(10, 11));
    const auto it = std::find_if(found.begin(), found.end(), [](const auto& v) { return v.id == 11; });
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->skuId, 2);
    EXPECT_EQ(it->productVariantId, 11);
    EXPECT_EQ(it->skuType, SkuTypeEnum::customWeight);
    EXPECT_EQ(it->code, "S");  // the VAT rate's code
    EXPECT_EQ(it->productTitle, "Coffee");
    EXPECT_EQ(it->title, "Variant 11");
    EXPECT_EQ(it->unitPrice, 450);
    EXPECT_EQ(it->pricingType, db::PricingTypeEnum::static_);
    EXPECT_FALSE(it->priceListId);
}

}  // namespace
}  // namespace brelo::catalogue
