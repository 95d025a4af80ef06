// The register's product search over a real catalogue with its full-text indexes.

#include "app/database/generated/tables_menus.h"
#include "app/features/catalogue/data/products_search_dao.h"
#include "app/features/catalogue/domain/search_hits.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::CatalogueDaoTest;
using testing::id26;

constexpr std::int64_t kSearchLocation = 1;
constexpr std::int64_t kOtherLocation = 2;
constexpr std::int64_t kSearchTill = 7;
const std::string kSearchList = id26("L1");

// Products (variants), by id:
//   1 "Espresso Coffee" (11: 450, EAN 4006381333931, SUPREF 1000; pictures)
//   2 "Iced Coffee" (21 starting at 0, 22 at 250)
//   3 "Coffee Mug" (31 unit 3, 32 unit 3, 33 no unit)   4 "Tea Mug" (41 unit 3 + code "AB 123", 42 unit 5)
//   5 "Oat Milk", deleted, with live 51               6 "Soy Milk", its only variant 61 deleted
//   7 "Shirt" (71 option "Red", 72 titled "Blue", 73 untitled without options; all three code "SHIRT1")
//   8 "Still Water" (81 code "1235", "12399")          9 "Sparkling Water" (91 code "123")
//   10 "Cable AB 123" (101)                            11 "Sandwich" (111)
//   12 "Ben & Jerry's Cookie Dough" (121)
// Menu items at location 1 on the published menu "A" with a live POS channel, unless said:
//   1 "Coffee Latte" (380) in two categories of A and on menu E (published, POS) too
//   2 "Coffee Cake" only at location 2    3 "Coffee Tart" only on a draft menu
//   4 "Coffee Pie" on a menu whose POS channel is deleted and which sells on another channel
//   5 "Coffee Bun" through an inactive placement      6 "Coffee Roll", deleted
class ProductsSearchDaoTest : public CatalogueDaoTest {
protected:
    void SetUp() override {
        vat(1, "S");
        product(1, "Espresso Coffee");
        variant(11, 1);
        sku(1, db::SkuTypeEnum::ean, "4006381333931", 11);
        sku(2, db::SkuTypeEnum::supref, "1000", 11);
        seed(db::MediaCompanion::insert(501, "product", "1", "espresso", "espresso.png", std::nullopt,
                                        R"({"medium-square":true,"medium-contain":"0"})"),
             db::MediaCompanion::insert(502, "variant", "11", "cup", "cup.png", std::nullopt, R"({"medium-square":"1"})"));

        product(2, "Iced Coffee");
        variant(21, 2, 0);
        variant(22, 2, 250);

        product(3, "Coffee Mug");
        unitVariant(31, 3, 3, std::nullopt);
        unitVariant(32, 3, std::nullopt, 3);
        unitVariant(33, 3, std::nullopt, std::nullopt);
        product(4, "Tea Mug");
        unitVariant(41, 4, 3, std::nullopt);
        unitVariant(42, 4, 5, 3);
        sku(3, db::SkuTypeEnum::custom, "AB 123", 41);

        product(5, "Oat Milk", std::nullopt, std::nullopt, true);
        variant(51, 5);
        product(6, "Soy Milk");
        auto gone = variantRow(61, 6);
        gone.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        seed(gone);

        product(7, "Shirt");
        variant(71, 7);
        auto blue = variantRow(72, 7);
        blue.title = std::optional<std::string>("Blue");
        auto untitled = variantRow(73, 7);
        untitled.title = std::optional<std::string>("");
        seed(blue, untitled, db::VariantTypesCompanion::insert("colour", "Colour", 1),
             db::VariantTypeOptionsCompanion::insert(1, "Red", 1), db::VariantOptionsCompanion::insert(1, 71, 1));
        sku(4, db::SkuTypeEnum::custom, "SHIRT1", 71);
        sku(5, db::SkuTypeEnum::custom, "SHIRT1", 72);
        sku(6, db::SkuTypeEnum::custom, "SHIRT1", 73);

        product(8, "Still Water");
        variant(81, 8);
        sku(7, db::SkuTypeEnum::custom, "12399", 81);
        sku(8, db::SkuTypeEnum::custom, "1235", 81);
        product(9, "Sparkling Water");
        variant(91, 9);
        sku(9, db::SkuTypeEnum::ean, "123", 91);

        product(10, "Cable AB 123");
        variant(101, 10);
        product(11, "Sandwich");
        variant(111, 11);
        product(12, "Ben & Jerry's Cookie Dough");
        variant(121, 12);

        menus();
    }

    void unitVariant(std::int64_t id, std::int64_t productId, std::optional<std::int64_t> pricingUnit,
                     std::optional<std::int64_t> measurementUnit) {
        auto row = variantRow(id, productId);
        row.pricingUnitId = pricingUnit;
        row.measurementUnitId = measurementUnit;
        seed(row);
    }

    void menu(const std::string& id, db::MenuStatusEnum status, std::int64_t location,
              std::vector<std::pair<std::string, bool>> channels) {
        seed(db::MenusCompanion::insert(id26(id), "Menu " + id, status, location));
        for (const auto& [channel, deleted] : channels) {
            auto row = db::MenuSalesChannelsCompanion::insert(++_channelId, id26(id), channel);
            if (deleted) row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
            seed(row);
        }
        seed(db::MenuTaxonsCompanion::insert(id26("T" + id), std::nullopt, id26(id)));
    }
    void menuItem(std::int64_t id, const std::string& name, std::int64_t price, bool deleted = false) {
        auto row = db::MenuItemsCompanion::insert(id, name, "item-" + std::to_string(id), std::nullopt, price);
        row.vatId = std::optional<std::int64_t>(1);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        seed(row);
    }
    void place(std::int64_t itemId, const std::string& menuTaxon, bool active = true) {
        seed(db::MenuTaxonMenuItemsCompanion::insert(id26("P" + std::to_string(++_placementId)), id26(menuTaxon), itemId,
                                                     std::nullopt, active));
    }
    void menus() {
        using db::MenuStatusEnum;
        menu("A", MenuStatusEnum::PUBLISHED, kSearchLocation, {{"POS", false}});
        seed(db::MenuTaxonsCompanion::insert(id26("TA2"), std::nullopt, id26("A")));
        menu("B", MenuStatusEnum::PUBLISHED, kOtherLocation, {{"POS", false}});
        menu("C", MenuStatusEnum::DRAFT, kSearchLocation, {{"POS", false}});
        menu("D", MenuStatusEnum::PUBLISHED, kSearchLocation, {{"POS", true}, {"WOLT", false}});
        menu("E", MenuStatusEnum::PUBLISHED, kSearchLocation, {{"WOLT", false}, {"POS", false}});
        menuItem(1, "Coffee Latte", 380);
        place(1, "TA");
        place(1, "TA2");
        place(1, "TE");
        menuItem(2, "Coffee Cake", 300);
        place(2, "TB");
        menuItem(3, "Coffee Tart", 300);
        place(3, "TC");
        menuItem(4, "Coffee Pie", 300);
        place(4, "TD");
        menuItem(5, "Coffee Bun", 300);
        place(5, "TA", false);
        menuItem(6, "Coffee Roll", 300, true);
        place(6, "TA");
    }

    std::vector<ProductsSearchDto> search(const std::string& text, const PricingCustomer& customer = {}) {
        return brelo::testing::wait(
            database.read(&ProductsSearchDao::search, text, kSearchLocation, customer, kSearchTill));
    }
    const ProductsSearchDto& hit(const std::vector<ProductsSearchDto>& hits, std::int64_t id,
                                 const std::string& type = "product") {
        for (const auto& h : hits) {
            if (h.id == id && h.type == type) return h;
        }
        ADD_FAILURE() << "no " << type << " " << id;
        static const ProductsSearchDto none;
        return none;
    }

private:
    std::int64_t _channelId = 0;
    int _placementId = 0;
};

// "product 3" / "menu_item 1", in result order.
std::vector<std::string> hitNames(const std::vector<ProductsSearchDto>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.type.value_or("?") + " " + std::to_string(h.id));
    return out;
}

struct SearchCase {
    std::string text;
    std::vector<std::string> hits;  // in order where the ranking defines it
    bool ordered = false;
};

TEST_F(ProductsSearchDaoTest, FindsByWordsOfTheTitleByShortSubstringsAndByCodePrefixes) {
    const std::vector<SearchCase> cases = {
        // Every word a substring of the title, in any case; menu items on qualifying menus once.
        {"coffee", {"product 1", "product 2", "product 3", "menu_item 1"}},
        {"COFFEE mug", {"product 3"}},
        // Two characters: a substring of the title or name (no word rule), or a code prefix.
        {"ug", {"product 3", "product 4", "product 12"}},
        {"Ug", {"product 3", "product 4", "product 12"}},
        {"La", {"menu_item 1"}},
        {"12", {"product 8", "product 9", "product 10"}},
        // A word shorter than three characters matches no title ("Cable AB 123" is not found),
        // while the whole text still finds a code that begins with it.
        {"AB 123", {"product 4"}},
        {"ea Mug", {}},
        {"Mug ea", {}},
        // Codes: an exact code first, then the other hits (codes that begin with the text, titles).
        {"123", {"product 9", "product 8", "product 10"}, true},
        {"4006381", {"product 1"}},
        // Codes compare ASCII letters in any case; "%" and "_" in the text are wildcards.
        {"shirt1", {"product 7"}},
        {"sHiRt", {"product 7"}},
        {"12_", {"product 8", "product 9"}},
        {"%99", {"product 8"}},
        {"_B 1", {"product 4"}},
        // A SUPREF code never matches.
        {"1000", {}},
        // A deleted product with a live variant is found; one whose variants are all deleted is not.
        {"Milk", {"product 5"}},
        // Query syntax in the text is read as plain words.
        {"AND", {"product 11"}},
        {"Jerry's Cookie", {"product 12"}},
        {"Ben & Jerry's AND", {}},
        {"\"", {}},
        {"NEAR(", {}},
        {"NEAR(Coffee Mug)", {}},
        {"\"Coffee\" OR", {}},
        {"Mug*", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ProductsSearchDto> hits;
        ASSERT_NO_THROW(hits = search(c.text));
        if (c.ordered) {
            EXPECT_EQ(hitNames(hits), c.hits);
        } else {
            EXPECT_THAT(hitNames(hits), ::testing::UnorderedElementsAreArray(c.hits));
        }
    }
}

TEST_F(ProductsSearchDaoTest, AnExactTitleRanksBeforeOtherTitleHits) {
    product(2000, "Mug");
    variant(20001, 2000);
    EXPECT_EQ(hitNames(search("Mug")), (std::vector<std::string>{"product 2000", "product 3", "product 4"}));
    EXPECT_EQ(hitNames(search("mug")).front(), "product 3") << "the exact title compares letter case";
}

// More hits than the list holds: 60 "Kettle N" products (3000 + N, each variant priced 1000 + N;
// 3001's only variant deleted), the exact title "Kettle" and "Stove" with the exact code
// "Kettle", both with higher ids; 55 menu items "Kettle Dish N" (700 + N, priced 2000 + N) and
// the exact name "Kettle" (760). The list keeps the 50 first by rank then id, and prices them.
TEST_F(ProductsSearchDaoTest, TheCutToFiftyKeepsTheRankedFirstHitsAndPricesThem) {
    for (std::int64_t n = 0; n < 60; ++n) {
        product(3000 + n, "Kettle " + std::to_string(n));
        auto row = variantRow(30000 + n, 3000 + n, 1000 + n);
        if (n == 1) row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        seed(row);
    }
    product(3100, "Kettle");
    variant(31000, 3100, 500);
    product(3101, "Stove");
    variant(31010, 3101, 600);
    sku(100, db::SkuTypeEnum::custom, "Kettle", 31010);
    for (std::int64_t n = 0; n < 55; ++n) {
        menuItem(700 + n, "Kettle Dish " + std::to_string(n), 2000 + n);
        place(700 + n, "TA");
    }
    menuItem(760, "Kettle", 2900);
    place(760, "TA");

    // "product a…b" and "menu_item a…b" for the ids in [a, b].
    const auto range = [](const std::string& type, std::int64_t first, std::int64_t last) {
        std::vector<std::string> out;
        for (std::int64_t id = first; id <= last; ++id) out.push_back(type + " " + std::to_string(id));
        return out;
    };
    const auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    struct Case {
        std::string text;
        std::vector<std::string> hits;
        std::int64_t lastProduct;
        std::int64_t lastItem;
    };
    const std::vector<Case> cases = {
        // The exact code, then the exact title, then by id; the exact name first among items.
        {"Kettle",
         join({{"product 3101", "product 3100", "product 3000"}, range("product", 3002, 3048), {"menu_item 760"},
               range("menu_item", 700, 748)}),
         3048, 748},
        // Two characters: no exact code or title, so the lowest ids (the exact ones fall off).
        {"Ke", join({{"product 3000"}, range("product", 3002, 3050), range("menu_item", 700, 749)}), 3050, 749},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto hits = search(c.text);
        ASSERT_EQ(hitNames(hits), c.hits);
        EXPECT_EQ(hit(hits, c.lastProduct).minPrice, 1000 + c.lastProduct - 3000);
        EXPECT_EQ(hit(hits, c.lastProduct).maxPrice, 1000 + c.lastProduct - 3000);
        EXPECT_EQ(hit(hits, c.lastItem, "menu_item").price, 2000 + c.lastItem - 700);
    }
    const auto exact = search("Kettle");
    EXPECT_EQ(hit(exact, 3101).minPrice, 600);
    EXPECT_EQ(hit(exact, 3101).matchedCode, "Kettle");
    EXPECT_EQ(hit(exact, 760, "menu_item").price, 2900);
}

TEST_F(ProductsSearchDaoTest, ACodeOnSeveralVariantsListsTheProductOnceWithTheSortedVariantNames) {
    const auto hits = search("SHIRT1");
    ASSERT_EQ(hitNames(hits), (std::vector<std::string>{"product 7"}));
    const auto& shirt = hits.front();
    EXPECT_EQ(shirt.matchedCode, "SHIRT1");
    EXPECT_EQ(shirt.skuCode, "SHIRT1");
    EXPECT_EQ(shirt.variantCount, 3);
    // The untitled variant without options has no name.
    EXPECT_THAT(shirt.matchedVariantNames.names, ElementsAre("Blue", "Red"));
    EXPECT_THAT(variantNamesForMatchedCode(shirt), ElementsAre("Blue", "Red"));

    // A code on the only variant: no names to show; a title hit has no matched code.
    const auto espresso = search("4006381333931");
    ASSERT_EQ(espresso.size(), 1u);
    EXPECT_EQ(espresso.front().matchedCode, "4006381333931");
    EXPECT_EQ(espresso.front().variantCount, 1);
    EXPECT_THAT(variantNamesForMatchedCode(espresso.front()), IsEmpty());
    const auto byTitle = search("hirt");
    ASSERT_EQ(byTitle.size(), 1u);
    EXPECT_EQ(byTitle.front().matchedCode, std::nullopt);
    EXPECT_THAT(byTitle.front().matchedVariantNames.names, IsEmpty());
    EXPECT_THAT(variantNamesForMatchedCode(byTitle.front()), IsEmpty());
}

TEST_F(ProductsSearchDaoTest, TheMatchedCodeIsTheShortestThenLowestCodeThatBeginsWithTheText) {
    const auto hits = search("123");
    EXPECT_EQ(hit(hits, 9).matchedCode, "123");
    EXPECT_EQ(hit(hits, 8).matchedCode, "1235");
    EXPECT_EQ(hit(hits, 8).skuCode, "1235") << "the lowest code that begins with the text";
    // Without a code hit the shown code is the product's lowest code, never a SUPREF one.
    EXPECT_EQ(hit(search("Espresso"), 1).skuCode, "4006381333931");
    EXPECT_EQ(hit(search("Iced"), 2).skuCode, std::nullopt);
}

TEST_F(ProductsSearchDaoTest, PricesUnitsAndPicturesOfAProductHit) {
    const auto coffee = search("Coffee");
    const auto& iced = hit(coffee, 2);
    EXPECT_EQ(iced.minPrice, 250) << "a starting price of 0 is not the lowest";
    EXPECT_EQ(iced.maxPrice, 250);
    EXPECT_EQ(iced.currency, db::CurrencyEnum::euro);
    EXPECT_EQ(iced.vatId, 1);
    EXPECT_EQ(iced.ageRestrictedItem, std::nullopt);
    EXPECT_EQ(hit(coffee, 3).pricingUnitId, 3) << "variants without a unit do not count";
    EXPECT_EQ(hit(search("Tea Mug"), 4).pricingUnitId, std::nullopt) << "units 3 and 5";

    const auto& espresso = hit(coffee, 1);
    EXPECT_EQ(espresso.price, 450);
    EXPECT_EQ(espresso.itemMediaId, 501);
    EXPECT_EQ(espresso.itemMediaFileName, "espresso.png");
    EXPECT_EQ(espresso.itemMediumSquare, "1");
    EXPECT_EQ(espresso.itemMediumContain, "0");
    EXPECT_EQ(espresso.variantMediaId, 502);
    EXPECT_EQ(espresso.variantMediaName, "cup");
    EXPECT_EQ(espresso.variantMediumSquare, "1");
    EXPECT_EQ(espresso.variantMediumContain, std::nullopt);
    EXPECT_TRUE(isProduct(espresso));
    EXPECT_FALSE(isMenuItem(espresso));
}

TEST_F(ProductsSearchDaoTest, AllVariantsAtZeroGiveZeroForBothEnds) {
    product(13, "Free Refill");
    variant(131, 13, 0);
    variant(132, 13, 0);
    const auto hits = search("Refill");
    const auto& refill = hit(hits, 13);
    EXPECT_EQ(refill.minPrice, 0);
    EXPECT_EQ(refill.maxPrice, 0);
}

TEST_F(ProductsSearchDaoTest, TheStartingPriceIsThisTillsAndTheCustomersSegmentPrice) {
    priceList(kSearchList, 5);
    segmentMember(11, "user", "u1");
    priceRow({1, kSearchList, 11, 100, std::nullopt, kSearchTill + 1});  // another till's
    priceRow({2, kSearchList, 11, 320, std::nullopt, std::nullopt, "11"});
    EXPECT_EQ(hit(search("Espresso"), 1).price, 450);
    EXPECT_EQ(hit(search("Espresso", PricingCustomer{"u1", std::nullopt}), 1).price, 320);
    EXPECT_EQ(hit(search("Espresso", PricingCustomer{"u2", std::nullopt}), 1).price, 450);
}

TEST_F(ProductsSearchDaoTest, AMenuItemHitCarriesItsOwnPriceAsEveryPrice) {
    const auto hits = search("Latte");
    const auto& latte = hit(hits, 1, "menu_item");
    EXPECT_EQ(latte.title, "Coffee Latte");
    EXPECT_EQ(latte.slug, "item-1");
    EXPECT_EQ(latte.price, 380);
    EXPECT_EQ(latte.minPrice, 380);
    EXPECT_EQ(latte.maxPrice, 380);
    EXPECT_EQ(latte.variantCount, 1);
    EXPECT_EQ(latte.vatId, 1);
    EXPECT_EQ(latte.skuCode, std::nullopt);
    EXPECT_THAT(latte.matchedVariantNames.names, IsEmpty());
    EXPECT_TRUE(isMenuItem(latte));
    EXPECT_FALSE(isProduct(latte));
}

TEST(ProductsSearchVariantNamesTest, KeepsDistinctNonBlankTextsSortedByCharacterCode) {
    struct Case {
        std::optional<std::string> json;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {"[]", {}},
        {R"(["b", null, "a", 3, "  ", "", "b", " c"])", {" c", "a", "b"}},
        {R"(["red", "Red", "Äpfel", "Zebra"])", {"Red", "Zebra", "red", "Äpfel"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProductsSearchDao::decodeVariantNames(c.json), c.names) << c.json.value_or("NULL");
    }
}

TEST(ProductsSearchDtoTest, TheTileShowsVariantNamesOnlyForACodeHitOnSeveralVariants) {
    struct Case {
        std::optional<std::string> matchedCode;
        std::optional<std::int64_t> variantCount;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"SHIRT1", 2, true}, {"SHIRT1", 1, false}, {"SHIRT1", std::nullopt, false}, {std::nullopt, 3, false}};
    for (const auto& c : cases) {
        ProductsSearchDto hit;
        hit.matchedCode = c.matchedCode;
        hit.variantCount = c.variantCount;
        hit.matchedVariantNames.names = {"Blue", "Red"};
        EXPECT_EQ(variantNamesForMatchedCode(hit).size(), c.shown ? 2u : 0u)
            << c.matchedCode.value_or("-") << " " << c.variantCount.value_or(-1);
    }
}

TEST(ProductsSearchDtoTest, ValueFormsCoverTheVariantNamesInOrder) {
    ProductsSearchDto a;
    a.id = 7;
    a.type = "product";
    a.matchedVariantNames.names = {"Blue", "Red"};
    ProductsSearchDto b = a;
    b.matchedVariantNames.names = {"Red", "Blue"};
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
    const auto json = a.toJson();
    EXPECT_EQ(json["matchedVariantNames"], nlohmann::ordered_json::array({"Blue", "Red"}));
    EXPECT_EQ(json["currency"], "EUR");
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ((--json.end()).key(), "type");
    EXPECT_THAT(a.toString(), ::testing::HasSubstr("matchedVariantNames: [Blue, Red], slug: null"));
}

}  // namespace
}  // namespace brelo::catalogue
