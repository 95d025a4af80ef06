// The starting price in its three forms: the inline column of the code look-up, the winning
// row of the priced variant (with its list) and the customer-free price of the
// miscellaneous charges.

#include "app/database/daos/dao_support.h"
#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace brelo::catalogue {
namespace {

using testing::CatalogueDaoTest;
using testing::PriceRowSeed;
using db::daos::testing::id26;

constexpr std::int64_t kLocation = 3;
constexpr std::int64_t kTill = 7;

const std::string kListA = id26("A");  // priority 5
const std::string kListB = id26("B");  // priority 0
const std::string kListC = id26("C");  // priority 0, no application
const std::string kManual = id26("M");  // priority 9, applied by hand
const std::string kInactive = id26("I");  // priority 9, not active

struct PriceCase {
    const char* what;
    std::optional<std::int64_t> priceUnit;
    std::vector<PriceRowSeed> rows;  // variantId filled in by the test
    PricingCustomer customer;
    std::optional<std::int64_t> expected;
    std::optional<std::string> expectedList;
    std::optional<std::int64_t> expectedWithoutCustomer;  // form 3
};

class StartingPriceTest : public CatalogueDaoTest {
protected:
    void SetUp() override {
        vat(1, "S");
        priceList(kListA, 5);
        priceList(kListB, 0);
        priceList(kListC, 0, std::nullopt);
        priceList(kManual, 9, "manual");
        priceList(kInactive, 9, "automatic", false);
        segmentMember(11, "user", "u1");
        segmentMember(12, "company", "c1");
    }
};

TEST_F(StartingPriceTest, TheFirstApplicableCandidateElseTheOwnPriceInEachForm) {
    const PricingCustomer none;
    const PricingCustomer user{"u1", std::nullopt};
    const PricingCustomer company{std::nullopt, "c1"};
    const std::vector<PriceCase> cases = {
        {"no candidate", 450, {}, none, 450, std::nullopt, 450},
        {"no candidate, no own price", std::nullopt, {}, none, std::nullopt, std::nullopt, std::nullopt},
        {"higher priority beats lower price", 450, {{1, kListA, 0, 900}, {2, kListB, 0, 500}}, none, 900, kListA, 900},
        {"equal priority: lower price", 450, {{1, kListB, 0, 250}, {2, kListC, 0, 199}}, none, 199, kListC, 199},
        {"equal priority and price: smaller list id", 450, {{2, kListC, 0, 300}, {1, kListB, 0, 300}}, none, 300,
         kListB, 300},
        {"another location never", 450, {{1, kListB, 0, 100, 99}}, none, 450, std::nullopt, 450},
        {"another till never", 450, {{1, kListB, 0, 100, std::nullopt, 99}}, none, 450, std::nullopt, 450},
        {"no location and no till: everywhere", 450, {{1, kListB, 0, 100}}, none, 100, kListB, 100},
        {"this location and till", 450, {{1, kListB, 0, 110, kLocation, kTill}}, none, 110, kListB, 110},
        {"segment row, member as user", 450, {{1, kListA, 0, 120, std::nullopt, std::nullopt, "11"}}, user, 120,
         kListA, 450},
        {"segment row, member as company", 450, {{1, kListA, 0, 130, std::nullopt, std::nullopt, "12"}}, company,
         130, kListA, 450},
        {"segment row, no customer", 450, {{1, kListA, 0, 120, std::nullopt, std::nullopt, "11"}}, none, 450,
         std::nullopt, 450},
        {"segment row, customer of another segment", 450, {{1, kListA, 0, 120, std::nullopt, std::nullopt, "12"}},
         user, 450, std::nullopt, 450},
        {"manual list never", 450, {{1, kManual, 0, 50}}, none, 450, std::nullopt, 450},
        {"inactive list never", 450, {{1, kInactive, 0, 50}}, none, 450, std::nullopt, 450},
        {"segment winner over a line row", 450,
         {{1, kListB, 0, 300}, {2, kListA, 0, 350, std::nullopt, std::nullopt, "11"}}, user, 350, kListA, 300},
    };
    product(1, "Product");
    std::int64_t nextRowId = 1;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::int64_t variantId = 100 + static_cast<std::int64_t>(i);
        seed(variantRow(variantId, 1, cases[i].priceUnit));
        sku(variantId, db::SkuTypeEnum::ean, "C" + std::to_string(variantId), variantId);
        for (PriceRowSeed row : cases[i].rows) {
            row.variantId = variantId;
            row.id = nextRowId++ * 10 + row.id;
            priceRow(row);
        }
    }
    const auto misc = [&] {
        // Form 3 is read through the miscellaneous charges: every case's variant becomes one.
        run([](db::Executor& executor) {
            db::VariantsCompanion change;
            change.pricingType = db::PricingTypeEnum::misc;
            return db::update(executor, change, "id >= 100");
        });
        std::map<std::int64_t, std::optional<std::int64_t>> byVariant;
        for (const auto& charge : brelo::testing::wait(database.read(&VariantsDao::miscChargeVariants, kLocation, kTill))) {
            byVariant[charge.id.value_or(0)] = charge.unitPrice;
        }
        return byVariant;
    };
    std::vector<std::optional<std::int64_t>> form1;
    std::vector<std::optional<VariantWithResolvedPrice>> form2;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::int64_t variantId = 100 + static_cast<std::int64_t>(i);
        const auto found = brelo::testing::wait(database.read(&CatalogueCodeQueries::productVariantsBySKU, kLocation,
                                                              kTill, cases[i].customer,
                                                              "C" + std::to_string(variantId)));
        ASSERT_EQ(found.size(), 1u) << cases[i].what;
        form1.push_back(found[0].unitPrice);
        form2.push_back(brelo::testing::wait(database.read(&VariantsDao::getVariantWithLocationPrice, cases[i].customer,
                                                           kLocation, kTill, variantId)));
    }
    const auto third = misc();
    ASSERT_EQ(third.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PriceCase& c = cases[i];
        EXPECT_EQ(form1[i], c.expected) << "inline column: " << c.what;
        ASSERT_TRUE(form2[i].has_value()) << c.what;
        EXPECT_EQ(form2[i]->variant.unitPrice, c.expected) << "winning row: " << c.what;
        EXPECT_EQ(form2[i]->priceListId, c.expectedList) << "winning row: " << c.what;
        EXPECT_EQ(third.at(100 + static_cast<std::int64_t>(i)), c.expectedWithoutCustomer) << "without customer: " << c.what;
    }
}

TEST_F(StartingPriceTest, TheWinningRowReadsADeletedVariantAsNoneAndKeepsTheRestOfTheRow) {
    product(1, "Product");
    auto deleted = variantRow(5, 1);
    deleted.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    auto own = variantRow(6, 1, 275);
    own.sku = std::optional<std::string>("SKU-6");
    own.pricingType = db::PricingTypeEnum::dynamic_;
    seed(deleted, own);
    priceRow({1, kListA, 5, 100});
    EXPECT_FALSE(brelo::testing::wait(database.read(&VariantsDao::getVariantWithLocationPrice, PricingCustomer{},
                                                    kLocation, kTill, std::int64_t{5})));
    EXPECT_FALSE(brelo::testing::wait(database.read(&VariantsDao::getVariantWithLocationPrice, PricingCustomer{},
                                                    kLocation, kTill, std::int64_t{404})));
    const auto priced = brelo::testing::wait(
        database.read(&VariantsDao::getVariantWithLocationPrice, PricingCustomer{}, kLocation, kTill, std::int64_t{6}));
    ASSERT_TRUE(priced);
    EXPECT_EQ(priced->variant.unitPrice, 275);
    EXPECT_EQ(priced->variant.sku, "SKU-6");
    EXPECT_EQ(priced->variant.pricingType, db::PricingTypeEnum::dynamic_);
    EXPECT_FALSE(priced->priceListId);
}

// The price index keeps its price NOT NULL, so a winner without a price is read from a row
// the statement's shape gives: the own price stays.
TEST_F(StartingPriceTest, AWinnerWithoutAPriceLeavesTheOwnPrice) {
    product(1, "Product");
    variant(6, 1, 275);
    const auto rows = brelo::testing::wait(database.read([](db::Executor& executor) {
        return executor.runSelect(
            "SELECT v.*, NULL AS winning_price, 'L1' AS winning_price_list_id FROM variants AS v WHERE v.id = 6", {});
    }));
    const auto priced = VariantsDao::mapPricedRow(db::RowView(rows, 0));
    EXPECT_EQ(priced.variant.unitPrice, 275);
    EXPECT_EQ(priced.priceListId, "L1");
}

}  // namespace
}  // namespace brelo::catalogue
