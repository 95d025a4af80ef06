#include "app/features/catalogue/data/menu_items_dao.h"

#include "app/features/catalogue/data/taxons_dao.h"
#include "app/features/catalogue/test_support/menu_seed.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace brelo::catalogue {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using db::MenuStatusEnum;
using db::TaxonableTypeEnum;
using testing::PriceRowSeed;
using testing::id26;

constexpr std::int64_t kMenuHere = 1;
constexpr std::int64_t kMenuElsewhere = 2;
constexpr std::int64_t kMenuTill = 7;

std::vector<std::int64_t> menuItemIdsOf(const std::vector<MenuItemModel>& items) {
    std::vector<std::int64_t> out;
    for (const auto& item : items) out.push_back(item.id.value_or(-1));
    return out;
}

// Location 1 sells from the published "POS" menus A and B. The other menus do not count:
// C is a draft, D's status is stored "published", E belongs to location 2, F's "POS" row is
// deleted, G is offered only on "WEB"; H is deleted but still "PUBLISHED", so it counts.
// Restaurant categories (taxonomy 1): root 100 [1, 10] > 101 [2, 3]; product categories
// (taxonomy 2) number 200 [1, 10] > 201 [2, 3] and 202 [4, 5] from the same start.
// Each menu carries root 100 as a menu category ("A100", …); A and B also carry 101.
//   item 1 Burger     in 101, linked on A and B (priority 5, 2): listed once
//   item 2 Soup       in 100, linked on C, D, E, F and G only: never listed
//   item 3 Salad      in 100, linked on A but inactive (and NULL on B): never listed
//   item 4 Pie        in 100, linked on H without priority: listed
//   item 5 Gone       in 100, linked on A, deleted: never listed
//   item 6 Stew       in 202 of the other tree, linked on A through 202 placed there: listed
//   item 7 Unplaced   linked on A but in no taxon: not in the grid
class MenuItemsDaoTest : public testing::MenuCatalogueDaoTest {
protected:
    void SetUp() override {
        menu("A", kMenuHere, MenuStatusEnum::PUBLISHED);
        menu("B", kMenuHere, MenuStatusEnum::PUBLISHED);
        menu("C", kMenuHere, MenuStatusEnum::DRAFT);
        menu("D", kMenuHere, MenuStatusEnum::PUBLISHED);
        storeUnrepresentableValue("menus", "UPDATE menus SET status = 'published' WHERE id = ?", {id26("D")});
        menu("E", kMenuElsewhere, MenuStatusEnum::PUBLISHED);
        menu("F", kMenuHere, MenuStatusEnum::PUBLISHED, {});
        salesChannel("F", "POS", true);
        menu("G", kMenuHere, MenuStatusEnum::PUBLISHED, {"WEB"});
        menu("H", kMenuHere, MenuStatusEnum::PUBLISHED, {"POS"}, true);
        taxonomy(1, "restaurant-categories");
        taxonomy(2, "product-categories");
        taxon(100, 1, 1, 10);
        taxon(101, 1, 2, 3, 100);
        taxon(200, 2, 1, 10);
        taxon(201, 2, 2, 3, 200);
        taxon(202, 2, 4, 5, 200);
        for (const char* m : {"A", "B", "C", "D", "E", "F", "G", "H"}) menuTaxon(std::string(m) + "100", 100, m);
        menuTaxon("A101", 101, "A");
        menuTaxon("B101", 101, "B");
        menuTaxon("A202", 202, "A");
        menuItem(1, "Burger");
        menuItem(2, "Soup");
        menuItem(3, "Salad");
        menuItem(4, "Pie");
        menuItem(5, "Gone", 500, true);
        menuItem(6, "Stew");
        menuItem(7, "Unplaced");
        placement(101, TaxonableTypeEnum::menuItem, 1);
        for (std::int64_t item : {2, 3, 4, 5}) placement(100, TaxonableTypeEnum::menuItem, item);
        placement(202, TaxonableTypeEnum::menuItem, 6);
        menuLink("L1A", "A101", 1, true, 5);
        menuLink("L1B", "B101", 1, true, 2);
        for (const char* m : {"C", "D", "E", "F", "G"}) menuLink(std::string("L2") + m, std::string(m) + "100", 2);
        menuLink("L3A", "A100", 3, false, 1);
        menuLink("L3B", "B100", 3, std::nullopt, 1);
        menuLink("L4H", "H100", 4);
        menuLink("L5A", "A100", 5, true, 1);
        menuLink("L6A", "A202", 6, true, 9);
        menuLink("L7A", "A100", 7, true, 1);
    }

    std::vector<MenuItemModel> grid(const std::string& sortKey, std::int64_t taxonId = 100,
                                    const PricingCustomer& customer = {}, std::int64_t location = kMenuHere) {
        return wait(database.read(&MenuItemsDao::getMenuItems, taxonId, location, sortKey, customer, kMenuTill));
    }
};

TEST_F(MenuItemsDaoTest, GridListsOnlyItemsSellableThroughAQualifyingMenu) {
    EXPECT_THAT(menuItemIdsOf(grid("name.asc")), ElementsAre(1, 4, 6));
    EXPECT_THAT(menuItemIdsOf(grid("name.desc")), ElementsAre(6, 4, 1));
    // The subtree of 101 holds Burger alone; another location sells nothing of these menus.
    EXPECT_THAT(menuItemIdsOf(grid("name.asc", 101)), ElementsAre(1));
    EXPECT_THAT(menuItemIdsOf(grid("name.asc", 100, {}, kMenuElsewhere)), ElementsAre(2));
    EXPECT_THAT(grid("name.asc", 999), IsEmpty());
}

TEST_F(MenuItemsDaoTest, GridPutsLinksWithoutPriorityFirstWhenAscending) {
    const auto ascending = grid("priority.asc");
    ASSERT_EQ(ascending.size(), 3u);
    EXPECT_EQ(ascending.front().id, 4);
    EXPECT_EQ(ascending.back().id, 6);
    EXPECT_EQ(grid("priority.desc").front().id, 6);
    EXPECT_THAT(menuItemIdsOf(grid("none")), UnorderedElementsAre(1, 4, 6));
}

TEST_F(MenuItemsDaoTest, GridIsEmptyUnderADeletedCategory) {
    taxon(300, 1, 30, 31, std::nullopt, std::nullopt, true);
    EXPECT_THAT(grid("name.asc", 300), IsEmpty());
    // A deleted subcategory drops the items placed only in it.
    run([](db::Executor& executor) {
        db::update(executor, db::TaxonsCompanion{.deletedAt = std::optional<std::int64_t>(1)}, "id = 101");
    });
    EXPECT_THAT(menuItemIdsOf(grid("name.asc")), ElementsAre(4, 6));
}

TEST_F(MenuItemsDaoTest, GridAndItemReadPriceThisTillAndCustomer) {
    priceList(id26("P"), 1);
    segmentMember(11, "user", "u1");
    menuItemPriceRow({1, id26("P"), 1, 300, std::nullopt, 99});                      // another till
    menuItemPriceRow({2, id26("P"), 4, 410, kMenuHere, kMenuTill});                         // here, this till
    menuItemPriceRow({3, id26("P"), 6, 120, std::nullopt, std::nullopt, "11"});     // segment of u1
    const auto priceOf = [](const std::vector<MenuItemModel>& items, std::int64_t id) {
        const auto it = std::find_if(items.begin(), items.end(), [id](const auto& m) { return m.id == id; });
        return it == items.end() ? std::optional<std::int64_t>() : it->price;
    };
    const auto plain = grid("name.asc");
    EXPECT_EQ(priceOf(plain, 1), 500);
    EXPECT_EQ(priceOf(plain, 4), 410);
    EXPECT_EQ(priceOf(plain, 6), 500);
    EXPECT_EQ(priceOf(grid("name.asc", 100, {"u1", std::nullopt}), 6), 120);
    for (const auto& item : plain) EXPECT_FALSE(item.priceListId) << *item.id;

    const auto find = [&](std::int64_t id, const PricingCustomer& customer) {
        return wait(database.read(&MenuItemsDao::findMenuItemWithLocationPrice, id, kMenuHere, customer, kMenuTill));
    };
    const auto own = find(1, {});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->price, 500);
    EXPECT_FALSE(own->priceListId);
    EXPECT_EQ(own->taxonableType, TaxonableTypeEnum::menuItem);
    const auto listed = find(4, {});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->price, 410);
    EXPECT_EQ(listed->priceListId, id26("P"));
    EXPECT_EQ(find(6, {"u1", std::nullopt})->price, 120);
    // Deleted items are found; an item in no category has no placement type; no item, none.
    EXPECT_EQ(find(5, {})->title, "Gone");
    EXPECT_FALSE(find(7, {})->taxonableType);
    EXPECT_FALSE(find(42, {}));
}

TEST_F(MenuItemsDaoTest, SellableAtNeedsAnActiveLinkOnAQualifyingMenu) {
    const auto sellable = [&](std::vector<std::int64_t> ids, std::int64_t location) {
        return wait(database.read(&MenuItemsDao::sellableAt, std::move(ids), location));
    };
    // Placement in a category is not asked for: item 7 is sellable.
    EXPECT_THAT(sellable({1, 2, 3, 4, 5, 6, 7, 42}, kMenuHere), UnorderedElementsAre(1, 4, 6, 7));
    EXPECT_THAT(sellable({1, 2}, kMenuElsewhere), UnorderedElementsAre(2));
    EXPECT_THAT(sellable({}, kMenuHere), IsEmpty());
}

TEST_F(MenuItemsDaoTest, ReadsByIdsKeepDeletedItemsAndDropUnknownIds) {
    const auto models = wait(database.read(&MenuItemsDao::findMenuItemsByIds, std::vector<std::int64_t>{5, 7, 42}));
    EXPECT_THAT(menuItemIdsOf(models), UnorderedElementsAre(5, 7));
    const auto rows = wait(database.read(&MenuItemsDao::getByIds, std::vector<std::int64_t>{1, 5, 42}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(5).name, "Gone");
    EXPECT_THAT(wait(database.read(&MenuItemsDao::getByIds, std::vector<std::int64_t>{})), IsEmpty());
}

TEST_F(MenuItemsDaoTest, ItemsWithTaxonsLeaveOutItemsWithoutACategory) {
    // Item 7 reaches only root 100 through A100; item 42 does not exist; a link to a missing
    // menu category reaches no category and must not fail the other pairs.
    menuItem(8, "Orphan");
    menuLink("L8X", "NOPE", 8);
    const auto pairs = wait(database.read(&MenuItemsDao::getMenuItemsWithTaxons, std::vector<std::int64_t>{1, 8, 42}));
    std::vector<std::pair<std::int64_t, std::int64_t>> ids;
    for (const auto& [item, taxon] : pairs) ids.emplace_back(item.id, taxon.id);
    // Burger is linked through A101 and B101: the category once per link.
    EXPECT_THAT(ids, UnorderedElementsAre(std::pair<std::int64_t, std::int64_t>{1, 101},
                                          std::pair<std::int64_t, std::int64_t>{1, 101}));
}

TEST_F(MenuItemsDaoTest, TitleSearchMatchesNamesAndPutsTheExactNameFirst) {
    menuItem(10, "Burger Deluxe");
    menuItem(11, "Cheeseburger");
    const auto search = [&](const std::string& text) {
        return wait(database.read(&MenuItemsDao::menuItemsByTitle, text));
    };
    struct Case {
        const char* text;
        std::vector<std::int64_t> ids;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"ur", {1, 10, 11}},          // LIKE on names
        {"BURGER", {1, 10, 11}},      // full text, letter case ignored
        {"burger del", {10}},         // every word must match
        {"ur Burger", {}},            // a word under three letters finds no title
        {"Gon", {}},                  // deleted items never
        {"   ", {}},                  // no word: MATCH is not run
        {"AND", {}},
        {"\"", {}},
        {"NEAR(", {}},
        {"Ben & Jerry's AND", {}},
    };
    for (const auto& c : cases) EXPECT_THAT(menuItemIdsOf(search(c.text)), ::testing::UnorderedElementsAreArray(c.ids)) << c.text;
    EXPECT_EQ(search("Burger").front().id, 1);
    EXPECT_EQ(search("Cheeseburger").front().id, 11);
}

// More hits than the search keeps: 60 items "Taco N" (100 + N, 101 deleted), the exact name
// "Taco" (200, after them by id) and "co" (201); item 102 has two pictures. The 50 kept are
// the exact name, then the lowest ids, each once, with its lowest picture.
TEST_F(MenuItemsDaoTest, TitleSearchKeepsTheExactNameThenTheLowestIdsUpToFifty) {
    for (std::int64_t n = 0; n < 60; ++n) menuItem(100 + n, "Taco " + std::to_string(n), 500, n == 1);
    menuItem(200, "Taco");
    menuItem(201, "co");
    seed(db::MediaCompanion::insert(901, "restaurant_menu_item", "102", "second", "second.png", std::nullopt, "{}"),
         db::MediaCompanion::insert(900, "restaurant_menu_item", "102", "first", "first.png", std::nullopt, "{}"));
    const auto expected = [](std::int64_t first) {
        std::vector<std::int64_t> out{first, 100};
        for (std::int64_t id = 102; id <= 149; ++id) out.push_back(id);
        return out;
    };
    struct Case {
        const char* text;
        std::int64_t exact;
    };
    for (const Case c : {Case{"Taco", 200}, Case{"co", 201}}) {
        SCOPED_TRACE(c.text);
        const auto hits = wait(database.read(&MenuItemsDao::menuItemsByTitle, std::string(c.text)));
        EXPECT_EQ(menuItemIdsOf(hits), expected(c.exact));
        const auto pictured = std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.id == 102; });
        ASSERT_NE(pictured, hits.end());
        EXPECT_EQ(pictured->itemMediaId, 900);
        EXPECT_EQ(pictured->title, "Taco 2");
    }
}

// Root categories. Restaurant roots: 100 on A and B (listed once), 110 only on the draft C,
// 111 on E of location 2, 112 inactive on A, 113 on G ("WEB" only); product roots 200 (a
// product with stock here below it) and 210 (a product without); merchandise root 400 and
// alternatives root 500 never show.
class TaxonsDaoTest : public MenuItemsDaoTest {
protected:
    void SetUp() override {
        MenuItemsDaoTest::SetUp();
        taxonomy(3, "alternatives");
        taxonomy(4, "merchandise-categories");
        taxon(110, 1, 20, 21, std::nullopt, std::nullopt, false, "Zebra");
        taxon(111, 1, 22, 23);
        taxon(112, 1, 24, 25);
        taxon(113, 1, 26, 27);
        taxon(210, 2, 30, 31, std::nullopt, 1, false, "drinks");
        taxon(400, 4, 1, 2);
        taxon(500, 3, 1, 2);
        menuTaxon("C110", 110, "C");
        menuTaxon("E111", 111, "E");
        menuTaxon("A112", 112, "A", false);
        menuTaxon("G113", 113, "G");
        product(50, "Apple");
        product(51, "Water");
        variant(60, 50);
        variant(61, 51);
        placement(201, TaxonableTypeEnum::product, 50);
        placement(210, TaxonableTypeEnum::product, 51);
        seed(db::InventoryItemsCompanion::insert(id26("I1"), 60, kMenuHere, 0));
        seed(db::InventoryItemsCompanion::insert(id26("I2"), 61, kMenuElsewhere, 4));
    }
    std::vector<std::int64_t> roots(LayoutSortBy sortBy, bool withStockOnly = false) {
        std::vector<std::int64_t> out;
        for (const auto& taxon : wait(database.read(&TaxonsDao::getRootTaxonsOrdered, kMenuHere, sortBy, withStockOnly))) {
            out.push_back(taxon.id);
        }
        return out;
    }
};

TEST_F(TaxonsDaoTest, RootCategoriesShowRestaurantRootsOfQualifyingMenusFirst) {
    EXPECT_THAT(roots(LayoutSortBy::nameAsc), ElementsAre(100, 200, 210));
    // Names compare by character codes: "drinks" after "Taxon 200".
    EXPECT_THAT(roots(LayoutSortBy::nameDesc), ElementsAre(100, 210, 200));
    EXPECT_THAT(roots(LayoutSortBy::nameAsc, true), ElementsAre(100, 200));
    const auto models = wait(database.read(&TaxonsDao::getRootTaxonsOrdered, kMenuHere, LayoutSortBy::none, false));
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models.front().taxonomySlug, TaxonomySlugEnum::restaurantCategories);
    EXPECT_EQ(models.back().taxonomySlug, TaxonomySlugEnum::productCategories);
    // A NULL product priority comes first ascending.
    EXPECT_THAT(roots(LayoutSortBy::priorityAsc), ElementsAre(100, 200, 210));
    EXPECT_THAT(roots(LayoutSortBy::priorityDesc), ElementsAre(100, 210, 200));
}

TEST_F(TaxonsDaoTest, AlternativesHoldASharedMemberOnceAndNeverTheItem) {
    taxon(501, 3, 3, 4);
    taxon(502, 2, 40, 41);  // a group outside the alternatives taxonomy
    for (std::int64_t group : {500, 501}) {
        placement(group, TaxonableTypeEnum::menuItem, 1);
        placement(group, TaxonableTypeEnum::product, 50);
    }
    placement(500, TaxonableTypeEnum::menuItem, 4);
    placement(500, TaxonableTypeEnum::menuItem, 5);  // deleted item
    placement(502, TaxonableTypeEnum::menuItem, 1);
    placement(502, TaxonableTypeEnum::product, 51);
    const auto alternatives =
        wait(database.read(&TaxonsDao::getAlternativesOf, TaxonableTypeEnum::menuItem, std::int64_t{1}));
    ASSERT_EQ(alternatives.size(), 2u);
    EXPECT_EQ(alternatives[0].name, "Apple");
    EXPECT_EQ(alternatives[0].type, TaxonableTypeEnum::product);
    EXPECT_EQ(alternatives[1].id, 4);
    EXPECT_EQ(alternatives[1].type, TaxonableTypeEnum::menuItem);
}

TEST_F(TaxonsDaoTest, FindByIdAndByIdsReadLiveCategories) {
    taxon(600, 1, 50, 51, std::nullopt, std::nullopt, true);
    taxon(601, 99, 52, 53);  // no taxonomy row
    EXPECT_EQ(wait(database.read(&TaxonsDao::findById, std::int64_t{500}))->taxonomySlug, TaxonomySlugEnum::alternatives);
    EXPECT_EQ(wait(database.read(&TaxonsDao::findById, std::int64_t{101}))->parentId, 100);
    EXPECT_FALSE(wait(database.read(&TaxonsDao::findById, std::int64_t{600})));
    EXPECT_FALSE(wait(database.read(&TaxonsDao::findById, std::int64_t{601})));
    std::vector<std::int64_t> found;
    for (const auto& t : wait(database.read(&TaxonsDao::findByIds, std::vector<std::int64_t>{100, 600, 601, 9}))) {
        EXPECT_FALSE(t.taxonomySlug);
        found.push_back(t.id);
    }
    EXPECT_THAT(found, UnorderedElementsAre(100, 601));
    EXPECT_THAT(wait(database.read(&TaxonsDao::findByIds, std::vector<std::int64_t>{})), IsEmpty());
}

}  // namespace
}  // namespace brelo::catalogue
