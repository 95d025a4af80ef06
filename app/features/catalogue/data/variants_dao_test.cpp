// The variants access object and the variant, unit and class queries over a real catalogue.

#include "app/database/daos/dao_support.h"
#include "app/features/catalogue/data/catalogue_variant_queries.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace brelo::catalogue {
namespace {

using db::MeasurementUnitTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::CatalogueDaoTest;

constexpr std::int64_t kVariantsLocation = 3;
constexpr std::int64_t kVariantsTill = 7;

class VariantsDaoTest : public CatalogueDaoTest {
protected:
    void SetUp() override {
        vat(1, "S");
        product(1, "Coffee");
    }
    template <typename Fn, typename... Args>
    auto read(Fn fn, Args... args) {
        return brelo::testing::wait(database.read(fn, args...));
    }
    // Unit types 1 weight, 2 item; units 1 "kg" (weight), 2 "piece" (item).
    void units() {
        seed(db::MeasurementUnitTypesCompanion::insert(MeasurementUnitTypeEnum::weight, 1),
             db::MeasurementUnitTypesCompanion::insert(MeasurementUnitTypeEnum::item, 2),
             db::MeasurementUnitsCompanion::insert("kg", 1, 1), db::MeasurementUnitsCompanion::insert("piece", 2, 2));
    }
    void unitVariant(std::int64_t id, std::optional<std::int64_t> pricingUnit, std::optional<std::int64_t> measurementUnit) {
        auto row = variantRow(id, 1);
        row.pricingUnitId = pricingUnit;
        row.measurementUnitId = measurementUnit;
        seed(row);
    }
    std::optional<ProductVariantWithFlagsDto> flags(std::int64_t variantId) {
        return read(&VariantsDao::getVariantWithFlags, PricingCustomer{}, kVariantsLocation, kVariantsTill, variantId);
    }
};

std::vector<std::int64_t> idsOf(const std::vector<ProductVariantModel>& models) {
    std::vector<std::int64_t> out;
    for (const auto& m : models) out.push_back(m.id.value_or(-1));
    return out;
}

TEST_F(VariantsDaoTest, TheVariantOfATypeOptionSetCarriesEveryGivenOption) {
    seed(db::VariantTypesCompanion::insert("size", "Size", 1), db::VariantTypesCompanion::insert("colour", "Colour", 2));
    seed(db::VariantTypeOptionsCompanion::insert(1, "S", 3), db::VariantTypeOptionsCompanion::insert(2, "Red", 7),
         db::VariantTypeOptionsCompanion::insert(2, "Matt", 9));
    variant(10, 1);  // 3, 7, 9
    variant(11, 1);  // 3
    variant(12, 1);  // 3, 7 but deleted
    variant(13, 1, 450, std::nullopt);  // 3, 7 without VAT rate
    std::int64_t link = 1;
    const auto options = [&](std::int64_t variantId, std::vector<std::int64_t> optionIds) {
        for (auto option : optionIds) {
            seed(db::VariantOptionsCompanion::insert(link++, std::optional<std::int64_t>(variantId),
                                                     std::optional<std::int64_t>(option)));
        }
    };
    options(10, {3, 7, 9});
    options(11, {3});
    options(12, {3, 7});
    options(13, {3, 7});
    db::VariantsCompanion gone;
    gone.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    run([&](db::Executor& executor) { return db::update(executor, gone, "id = 12"); });

    const auto found = read(&CatalogueVariantQueries::productVariantByTypeOptionIDs, kVariantsLocation, kVariantsTill,
                            PricingCustomer{}, std::int64_t{1}, std::int64_t{2}, std::vector<std::int64_t>{3, 7});
    EXPECT_THAT(idsOf(found), ElementsAre(10));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, "S");
    EXPECT_EQ(found[0].productTitle, "Coffee");
    EXPECT_EQ(found[0].unitPrice, 450);
    EXPECT_THAT(idsOf(read(&CatalogueVariantQueries::productVariantByTypeOptionIDs, kVariantsLocation, kVariantsTill,
                           PricingCustomer{}, std::int64_t{1}, std::int64_t{1}, std::vector<std::int64_t>{3})),
                UnorderedElementsAre(10, 11));
    EXPECT_THAT(read(&CatalogueVariantQueries::productVariantByTypeOptionIDs, kVariantsLocation, kVariantsTill, PricingCustomer{},
                     std::int64_t{1}, std::int64_t{0}, std::vector<std::int64_t>{}),
                IsEmpty());

    // The options of the variants, without price; a deleted variant's are left out.
    const auto typeOptions =
        read(&VariantsDao::getVariantTypeOptionsByVariantIds, std::vector<std::int64_t>{11, 12});
    EXPECT_THAT(typeOptions, ElementsAre(VariantTypeOptionModel{1, "Size", 3, "S", 11, std::nullopt}));
}

TEST_F(VariantsDaoTest, EachVariantOfAProductListsItsOptionsWithItsStartingPrice) {
    seed(db::VariantTypesCompanion::insert("size", "Size", 1));
    seed(db::VariantTypeOptionsCompanion::insert(1, "S", 3));
    variant(10, 1, 500);
    variant(11, 1, 600);  // no options
    seed(db::VariantOptionsCompanion::insert(1, std::optional<std::int64_t>(10), std::optional<std::int64_t>(3)));
    const auto rows = read(&CatalogueVariantQueries::variantsTypeOptionByProductIDIncVariantId, kVariantsLocation, kVariantsTill,
                           PricingCustomer{}, std::int64_t{1});
    EXPECT_THAT(rows, UnorderedElementsAre(VariantTypeOptionModel{1, "Size", 3, "S", 10, 500},
                                           VariantTypeOptionModel{std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt, 11, 600}));
}

TEST_F(VariantsDaoTest, VariantsByIdsCarryPicturesAndOptionValuesOfLiveVariantsOnly) {
    seed(db::VariantTypesCompanion::insert("size", "Size", 1));
    seed(db::VariantTypeOptionsCompanion::insert(1, "S", 3));
    variant(10, 1);
    variant(11, 1);
    auto deleted = variantRow(12, 1);
    deleted.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    seed(deleted);
    seed(db::VariantOptionsCompanion::insert(1, std::optional<std::int64_t>(10), std::optional<std::int64_t>(3)));
    const auto media = [](std::int64_t id, const char* type, const char* modelId) {
        return db::MediaCompanion::insert(id, std::optional<std::string>(type), std::optional<std::string>(modelId),
                                          std::optional<std::string>("m" + std::to_string(id)),
                                          std::optional<std::string>("m.png"), std::nullopt,
                                          std::optional<std::string>(R"({"medium-square":"sq"})"));
    };
    seed(media(1, "product", "1"), media(2, "variant", "10"), media(3, "variant", "10"));
    const auto found = read(&CatalogueVariantQueries::productVariantsByVariantIds, kVariantsLocation, kVariantsTill, PricingCustomer{},
                            std::vector<std::int64_t>{10, 11, 12});
    EXPECT_THAT(idsOf(found), UnorderedElementsAre(10, 10, 11));
    for (const auto& v : found) {
        EXPECT_EQ(v.title, "Coffee");
        EXPECT_EQ(v.productMediaId, 1);
        EXPECT_EQ(v.productMediumSquare, "sq");
        if (v.id == 10) {
            EXPECT_EQ(v.variantOptions, "S");
            EXPECT_TRUE(v.variantMediaId == 2 || v.variantMediaId == 3);
        } else {
            EXPECT_FALSE(v.variantMediaId);
            EXPECT_FALSE(v.variantOptions);
        }
    }
    EXPECT_THAT(read(&CatalogueVariantQueries::productVariantsByVariantIds, kVariantsLocation, kVariantsTill, PricingCustomer{},
                     std::vector<std::int64_t>{}),
                IsEmpty());
}

TEST_F(VariantsDaoTest, ThePricingUnitBeatsTheMeasurementUnit) {
    units();
    unitVariant(10, 1, 2);                       // priced by kg, measured in pieces
    unitVariant(11, std::nullopt, 2);            // pieces
    unitVariant(12, std::nullopt, 1);            // measured in kg only
    unitVariant(13, 2, std::nullopt);            // priced per piece
    EXPECT_EQ(read(&CatalogueVariantQueries::getVariantQuantityUnit, std::int64_t{10}).at(0).unitId, 1);
    EXPECT_EQ(read(&CatalogueVariantQueries::getVariantQuantityUnit, std::int64_t{11}).at(0).unitId, 2);
    EXPECT_THAT(read(&VariantsDao::getVariantIdsSoldInItems, std::vector<std::int64_t>{10, 11, 12, 13}),
                UnorderedElementsAre(11, 13));
    EXPECT_THAT(read(&VariantsDao::getVariantIdsSoldInItems, std::vector<std::int64_t>{}), IsEmpty());

    // Weighed through the pricing unit only.
    EXPECT_THAT(read(&VariantsDao::getProductVariantByMeasurementUnitType, std::int64_t{10}),
                ElementsAre(ProductVariantByMeasurementTypeModel{10, "kg", "weight"}));
    EXPECT_THAT(read(&VariantsDao::getProductVariantByMeasurementUnitType, std::int64_t{12}), IsEmpty());
    EXPECT_THAT(read(&VariantsDao::getProductVariantsByMeasurementUnitType, std::vector<std::int64_t>{10, 11, 12, 13}),
                ElementsAre(ProductVariantByMeasurementTypeModel{10, "kg", "weight"}));

    const auto weighedByPricing = flags(10);
    ASSERT_TRUE(weighedByPricing);
    EXPECT_TRUE(weighedByPricing->isWeightedByPricing);
    EXPECT_FALSE(weighedByPricing->isWeightedByMeasurement);
    const auto weighedByMeasurement = flags(12);
    ASSERT_TRUE(weighedByMeasurement);
    EXPECT_FALSE(weighedByMeasurement->isWeightedByPricing);
    EXPECT_TRUE(weighedByMeasurement->isWeightedByMeasurement);
}

TEST_F(VariantsDaoTest, AnItemTypeStoredInUpperCaseCountsAsSoldInItems) {
    units();
    unitVariant(10, 2, std::nullopt);
    storeUnrepresentableValue("measurement_unit_types",
                              "UPDATE measurement_unit_types SET type = 'ITEM' WHERE id = 2");  // the converter writes lower case
    EXPECT_THAT(read(&VariantsDao::getVariantIdsSoldInItems, std::vector<std::int64_t>{10}), ElementsAre(10));
}

TEST_F(VariantsDaoTest, FlagsTellVouchersAndWarranties) {
    seed(db::ProductClassesCompanion::insert(1, std::optional<std::string>("none"), std::optional<std::string>("None"),
                                             std::optional<std::int64_t>(0)),
         db::ProductClassesCompanion::insert(2, std::optional<std::string>("tv"), std::optional<std::string>("TV"),
                                             std::optional<std::int64_t>(24)),
         db::ProductClassesCompanion::insert(3, std::optional<std::string>("plain")));
    product(2, "Gift card", "VOUCHER", 1);
    product(3, "Gift card, lower case", "voucher", 2);
    product(4, "Plain", std::nullopt, 3);
    variant(20, 2);
    variant(30, 3);
    variant(40, 4);
    variant(50, 1);  // product without a class
    struct Case {
        std::int64_t variant;
        bool isVoucher;
        bool hasWarranty;
        std::optional<std::int64_t> warrantyPeriod;
    };
    const Case cases[] = {
        {20, true, false, 0},
        {30, false, true, 24},
        {40, false, false, std::nullopt},
        {50, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto dto = flags(c.variant);
        ASSERT_TRUE(dto) << c.variant;
        EXPECT_EQ(dto->isVoucher, c.isVoucher) << c.variant;
        EXPECT_EQ(dto->hasWarranty, c.hasWarranty) << c.variant;
        EXPECT_EQ(dto->warrantyPeriod, c.warrantyPeriod) << c.variant;
        EXPECT_EQ(dto->variant.id, c.variant);
        EXPECT_EQ(dto->variant.title, "Variant " + std::to_string(c.variant));
        EXPECT_FALSE(dto->variant.productTitle);
    }
    EXPECT_FALSE(flags(404));
    EXPECT_THAT(read(&VariantsDao::getProductClassIdsByVariantIds, std::vector<std::int64_t>{20, 30, 50}),
                (std::map<std::int64_t, std::int64_t>{{20, 1}, {30, 2}}));
    EXPECT_EQ(read(&CatalogueVariantQueries::getProductClassByProductVariantId, std::int64_t{30}).at(0).warrantyPeriod,
              24);
    EXPECT_THAT(read(&CatalogueVariantQueries::getProductClassByProductId, std::int64_t{1}), IsEmpty());
}

TEST_F(VariantsDaoTest, FlagsCarryTheWinningPriceAndItsList) {
    const std::string list = db::daos::testing::id26("L");
    priceList(list, 1);
    segmentMember(11, "user", "u1");
    variant(10, 1, 450);
    priceRow({1, list, 10, 390, std::nullopt, std::nullopt, "11"});
    const auto dto = read(&VariantsDao::getVariantWithFlags, PricingCustomer{"u1", std::nullopt}, kVariantsLocation, kVariantsTill,
                          std::int64_t{10});
    ASSERT_TRUE(dto);
    EXPECT_EQ(dto->variant.unitPrice, 390);
    EXPECT_EQ(dto->variant.priceListId, list);
    const auto anonymous = flags(10);
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->variant.unitPrice, 450);
    EXPECT_FALSE(anonymous->variant.priceListId);
}

TEST_F(VariantsDaoTest, RowsByIdIncludeDeletedOnes) {
    auto deleted = variantRow(11, 1);
    deleted.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    variant(10, 1);
    seed(deleted);
    const auto rows = read(&VariantsDao::getByIds, std::vector<std::int64_t>{10, 11, 404});
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(11).deletedAt, testing::kLongAgoMicros);
    EXPECT_TRUE(read(&VariantsDao::getByIds, std::vector<std::int64_t>{}).empty());
}

TEST_F(VariantsDaoTest, MiscellaneousChargesInAnyCaseByProductTitleInByteOrder) {
    product(2, "apples");
    product(3, "Bananas");
    product(4, "Zucchini", std::nullopt, std::nullopt, true);
    auto lower = variantRow(20, 2, 100);
    lower.pricingType = db::PricingTypeEnum::misc;
    auto noVat = variantRow(30, 3, 200, std::nullopt);
    noVat.pricingType = db::PricingTypeEnum::misc;
    auto goneProduct = variantRow(40, 4, 300);
    goneProduct.pricingType = db::PricingTypeEnum::misc;
    seed(lower, noVat, goneProduct);
    variant(10, 1);  // static
    storeUnrepresentableValue("variants", "UPDATE variants SET pricing_type = 'MISCELLANEOUS_CHARGE' WHERE id = 20");  // upper case from the back office
    const auto charges = read(&VariantsDao::miscChargeVariants, kVariantsLocation, kVariantsTill);
    EXPECT_THAT(idsOf(charges), ElementsAre(30, 20));
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_EQ(charges[0].code, "");
    EXPECT_EQ(charges[0].productTitle, "Bananas");
    EXPECT_EQ(charges[0].unitPrice, 200);
    EXPECT_EQ(charges[1].code, "S");
    EXPECT_EQ(charges[1].pricingType, db::PricingTypeEnum::misc);
}

TEST_F(VariantsDaoTest, TheVoucherSetIsWatched) {
    product(2, "Gift card", "VOUCHER");
    variant(10, 1);
    variant(20, 2);
    variant(21, 2);
    std::vector<VariantsDao::VariantIds> seen;
    auto handle = VariantsDao::watchVoucherVariantIds(database, [&](const VariantsDao::VariantIds& ids) { seen.push_back(ids); });
    const auto waitFor = [&](std::size_t count) {
        brelo::testing::processEventsUntil([&] { return seen.size() >= count; });
        ASSERT_EQ(seen.size(), count);
    };
    waitFor(1);
    EXPECT_EQ(seen.back(), (VariantsDao::VariantIds{20, 21}));

    const auto setType = [&](std::int64_t productId, std::optional<std::string> type) {
        db::ProductsCompanion change;
        change.type = type;
        run([&](db::Executor& executor) { return db::update(executor, change, "id = ?", {productId}); });
    };
    setType(1, "VOUCHER");
    waitFor(2);
    EXPECT_EQ(seen.back(), (VariantsDao::VariantIds{10, 20, 21}));
    setType(2, "voucher");
    waitFor(3);
    EXPECT_EQ(seen.back(), (VariantsDao::VariantIds{10}));
    db::VariantsCompanion gone;
    gone.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    run([&](db::Executor& executor) { return db::update(executor, gone, "id = 10"); });
    waitFor(4);
    EXPECT_TRUE(seen.back().empty());
    EXPECT_EQ(read(&VariantsDao::getVoucherVariantIds), VariantsDao::VariantIds{});
}

TEST(ProductVariantFromVariant, TakesTheVariantsOwnFactsOnly) {
    db::Variant row;
    row.id = 10;
    row.productId = 1;
    row.sku = "SKU";
    row.barcode = "123";
    row.unitPrice = 450;
    row.pricingType = db::PricingTypeEnum::misc;
    row.createdAt = 1'700'000'000'000'000;
    const ProductVariantModel model = productVariantFromVariant(row);
    EXPECT_EQ(model, (ProductVariantModel{.id = 10,
                                          .productId = 1,
                                          .unitPrice = 450,
                                          .pricingType = db::PricingTypeEnum::misc,
                                          .createdAt = 1'700'000'000'000'000,
                                          .isTrackingInventory = false,
                                          .allowOutOfStock = false}));
    db::Variant other = row;
    other.sku = "OTHER";
    other.deletedAt = 5;
    EXPECT_EQ(productVariantFromVariant(other), model);
    EXPECT_EQ(model.toJson()["pricing_type"], "misc");
}

}  // namespace
}  // namespace brelo::catalogue
