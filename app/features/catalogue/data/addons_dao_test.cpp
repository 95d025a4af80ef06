#include "app/features/catalogue/data/addons_dao.h"
#include "app/features/catalogue/data/catalogue_addon_queries.h"

#include "app/database/daos/sync/sql_lists.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using brelo::testing::wait;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr std::int64_t kAddonDeletedAt = 1'600'000'000'000'000;
constexpr std::int64_t kAddonCreatedAt = 1'650'000'000'000'000;

db::AddonGroupsCompanion addonGroupRow(const std::string& id, const std::string& name, db::AddonGroupTypeEnum type,
                                       bool groupedOnTicket = false, bool deleted = false) {
    auto row = db::AddonGroupsCompanion::insert(id, name, std::optional<db::AddonGroupTypeEnum>(type));
    row.min = std::optional<std::int64_t>(1);
    row.max = std::optional<std::int64_t>(2);
    row.isGroupedOnTicket = groupedOnTicket;
    if (deleted) row.deletedAt = std::optional<std::int64_t>(kAddonDeletedAt);
    return row;
}

db::AddonGroupItemsCompanion addonItemRow(const std::string& id, const std::string& name, const std::string& groupId,
                                          bool deleted = false) {
    auto row = db::AddonGroupItemsCompanion::insert(id, name, std::optional<db::CurrencyEnum>(db::CurrencyEnum::euro),
                                                    std::optional<std::string>(groupId));
    row.price = std::optional<std::int64_t>(50);
    row.vatId = std::optional<std::int64_t>(1);
    row.createdAt = std::optional<std::int64_t>(kAddonCreatedAt);
    if (deleted) row.deletedAt = std::optional<std::int64_t>(kAddonDeletedAt);
    return row;
}

db::MenuItemAddonGroupsCompanion addonLinkRow(std::int64_t id, std::optional<std::int64_t> menuItemId,
                                              const std::string& groupId, std::optional<std::int64_t> priority) {
    return db::MenuItemAddonGroupsCompanion::insert(id, menuItemId, std::optional<std::string>(groupId), priority);
}

db::MenuItemDefaultAddonsCompanion defaultAddonRow(const std::string& tail, std::int64_t menuItemId,
                                                   const std::string& addonId) {
    return db::MenuItemDefaultAddonsCompanion::insert(db::daos::testing::id26(tail), menuItemId, addonId);
}

// Groups: "sauces" (multiple, grouped on tickets), "sizes" (single), "old" (deleted).
// Add-ons: ketchup, mayo, mustard (deleted) in sauces; large (a double serving) in sizes;
// relic in old; orphan in a group that does not exist.
// Menu item 10 offers sauces at priority 2 and again at 5, sizes without a priority and old at
// 1; its defaults are ketchup, large, mustard and relic. Menu item 11 offers sizes only and
// defaults to ketchup and large. Menu item 12 has no links; a link without a menu item offers
// sauces.
class AddonsDaoTest : public db::daos::testing::DaoTest {
protected:
    void SetUp() override {
        auto large = addonItemRow("large", "Large", "sizes");
        large.servingMultiplier = std::optional<std::int64_t>(2);
        large.isQuantityEditable = true;
        large.maxQuantity = std::optional<std::int64_t>(4);
        large.isDefaultedToItemQuantity = false;
        seed(addonGroupRow("sauces", "Sauces", db::AddonGroupTypeEnum::multiple, true),
             addonGroupRow("sizes", "Sizes", db::AddonGroupTypeEnum::single),
             addonGroupRow("old", "Old", db::AddonGroupTypeEnum::single, false, true),
             addonItemRow("ketchup", "Ketchup", "sauces"), addonItemRow("mayo", "Mayo", "sauces"),
             addonItemRow("mustard", "Mustard", "sauces", true), large, addonItemRow("relic", "Relic", "old"),
             addonItemRow("orphan", "Orphan", "missing"));
        seed(addonLinkRow(1, 10, "sauces", 2), addonLinkRow(2, 10, "sizes", std::nullopt),
             addonLinkRow(3, 10, "old", 1), addonLinkRow(4, 10, "sauces", 5), addonLinkRow(5, 11, "sizes", 1),
             addonLinkRow(6, std::nullopt, "sauces", 0));
        seed(defaultAddonRow("D1", 10, "ketchup"), defaultAddonRow("D2", 10, "large"),
             defaultAddonRow("D3", 10, "mustard"), defaultAddonRow("D4", 10, "relic"),
             defaultAddonRow("D5", 11, "ketchup"), defaultAddonRow("D6", 11, "large"));
    }

    std::vector<AddonGroupItemModel> addonsOf(std::int64_t menuItemId) {
        return wait(database.read(&CatalogueAddonQueries::getAddonItemsForMenuItem, menuItemId));
    }
    std::vector<std::string> defaultsOf(std::int64_t menuItemId) {
        return wait(database.read(&CatalogueAddonQueries::getDefaultAddonIdsForMenuItem, menuItemId));
    }
    std::vector<AddonGroupItemModel> byIds(const std::vector<std::string>& ids) {
        return wait(database.read(&AddonsDao::getAddonGroupItemsByIds, ids));
    }
};

std::vector<std::string> addonIds(const std::vector<AddonGroupItemModel>& models) {
    std::vector<std::string> out;
    for (const auto& model : models) out.push_back(model.id.value_or("?"));
    return out;
}

TEST_F(AddonsDaoTest, AMenuItemListsTheLiveAddonsOfEachLinkByPriorityEmptyFirst) {
    const auto addons = addonIds(addonsOf(10));
    // Sizes (no priority), then sauces at 2 and sauces again at 5; old is deleted, and so is
    // mustard. The add-ons of one link come in no fixed order.
    ASSERT_EQ(addons.size(), 5u);
    EXPECT_EQ(addons[0], "large");
    EXPECT_THAT(std::vector<std::string>(addons.begin() + 1, addons.begin() + 3),
                UnorderedElementsAre("ketchup", "mayo"));
    EXPECT_THAT(std::vector<std::string>(addons.begin() + 3, addons.end()), UnorderedElementsAre("ketchup", "mayo"));

    EXPECT_THAT(addonIds(addonsOf(11)), ElementsAre("large"));
    EXPECT_THAT(addonsOf(12), IsEmpty());
}

TEST_F(AddonsDaoTest, AMenuItemAddonCarriesItsGroupsNameTypeAndBoundsButNotItsTicketFlag) {
    const auto addons = addonsOf(10);
    const AddonGroupItemModel ketchup = addons.at(1).id == "ketchup" ? addons.at(1) : addons.at(2);
    EXPECT_EQ(ketchup, (AddonGroupItemModel{.id = "ketchup",
                                            .name = "Ketchup",
                                            .currency = CurrencyEnum::euro,
                                            .addonGroupId = "sauces",
                                            .addonGroupName = "Sauces",
                                            .addonGroupType = AddonGroupTypeEnum::multiple,
                                            .addonGroupMin = 1,
                                            .addonGroupMax = 2,
                                            .addonGroupIsGroupedOnTicket = false,
                                            .price = 50,
                                            .vatId = 1,
                                            .createdAt = kAddonCreatedAt}))
        << ketchup.toString();
    EXPECT_EQ(addons.at(0), (AddonGroupItemModel{.id = "large",
                                                 .name = "Large",
                                                 .currency = CurrencyEnum::euro,
                                                 .addonGroupId = "sizes",
                                                 .addonGroupName = "Sizes",
                                                 .addonGroupType = AddonGroupTypeEnum::single,
                                                 .addonGroupMin = 1,
                                                 .addonGroupMax = 2,
                                                 .price = 50,
                                                 .vatId = 1,
                                                 .isQuantityEditable = true,
                                                 .maxQuantity = 4,
                                                 .isDefaultedToItemQuantity = false,
                                                 .servingMultiplier = 2,
                                                 .createdAt = kAddonCreatedAt}))
        << addons.at(0).toString();
}

TEST_F(AddonsDaoTest, DefaultsComeOnceWhileTheAddonAndItsGroupAreLiveAndLinkedToTheItem) {
    struct Case {
        std::int64_t menuItemId;
        std::vector<std::string> defaults;
    };
    // 10: sauces linked twice, mustard deleted, relic's group deleted. 11: ketchup's group
    // (sauces) is not linked to it. 12: no links, no defaults.
    for (const auto& c : {Case{10, {"ketchup", "large"}}, Case{11, {"large"}}, Case{12, {}}}) {
        auto defaults = defaultsOf(c.menuItemId);
        std::sort(defaults.begin(), defaults.end());
        EXPECT_EQ(defaults, c.defaults) << "menu item " << c.menuItemId;
    }
}

TEST_F(AddonsDaoTest, ByIdsReadsLiveAddonsWithTheirGroupsTypeAndTicketFlag) {
    EXPECT_THAT(byIds({}), IsEmpty());
    const auto found = byIds({"ketchup", "mustard", "relic", "orphan", "nothing", "ketchup", "large"});
    EXPECT_THAT(addonIds(found), UnorderedElementsAre("ketchup", "relic", "orphan", "large"));
    for (const auto& model : found) {
        // The group's name and bounds are never filled here.
        EXPECT_FALSE(model.addonGroupName || model.addonGroupMin || model.addonGroupMax) << model.toString();
        if (model.id == "ketchup") {
            EXPECT_EQ(model.addonGroupType, AddonGroupTypeEnum::multiple);
            EXPECT_TRUE(model.addonGroupIsGroupedOnTicket);
            EXPECT_EQ(model.addonGroupId, "sauces");
            EXPECT_EQ(model.price, 50);
        } else if (model.id == "large") {
            EXPECT_EQ(model.addonGroupType, AddonGroupTypeEnum::single);
            EXPECT_FALSE(model.addonGroupIsGroupedOnTicket);
            EXPECT_EQ(model.servingMultiplier, 2);
            EXPECT_FALSE(model.isDefaultedToItemQuantity);
        } else {
            // A deleted or missing group: no type, not grouped; the item's own group id stays.
            EXPECT_FALSE(model.addonGroupType) << model.toString();
            EXPECT_FALSE(model.addonGroupIsGroupedOnTicket);
            EXPECT_EQ(model.addonGroupId, model.id == "relic" ? "old" : "missing");
        }
    }
}

TEST_F(AddonsDaoTest, ByIdsAsMapKeysEachLiveAddonByItsId) {
    EXPECT_THAT(wait(database.read(&AddonsDao::getByIdsAsMap, std::vector<std::string>{})), IsEmpty());
    const auto map =
        wait(database.read(&AddonsDao::getByIdsAsMap, std::vector<std::string>{"mayo", "nothing", "mustard"}));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("mayo").name, "Mayo");
    EXPECT_EQ(map.at("mayo").addonGroupType, AddonGroupTypeEnum::multiple);
}

// More ids than one statement may bind are read in several statements, each id once.
TEST_F(AddonsDaoTest, ByIdsReadsALongListInChunks) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < db::maxIdsPerStatement + 10; ++i) ids.push_back("absent-" + std::to_string(i));
    ids.front() = "mayo";
    ids.back() = "ketchup";
    ids.push_back("mayo");  // again, in the second chunk
    EXPECT_THAT(addonIds(byIds(ids)), UnorderedElementsAre("mayo", "ketchup"));
}

TEST_F(AddonsDaoTest, StoredGroupTypesReadWithoutRegardToCaseAndAForeignCurrencyFailsTheReads) {
    storeUnrepresentableValue("addon_groups", "UPDATE addon_groups SET type = 'MULTIPLE' WHERE id = 'sizes'");
    EXPECT_EQ(addonsOf(11).at(0).addonGroupType, AddonGroupTypeEnum::multiple);
    storeUnrepresentableValue("addon_groups", "UPDATE addon_groups SET type = 'combo' WHERE id = 'sizes'");
    EXPECT_FALSE(addonsOf(11).at(0).addonGroupType);
    EXPECT_FALSE(byIds({"large"}).at(0).addonGroupType);

    storeUnrepresentableValue("addon_group_items", "UPDATE addon_group_items SET currency = 'usd' WHERE id = 'large'");
    for (const auto& read : std::vector<std::function<void()>>{[&] { addonsOf(11); }, [&] { byIds({"large"}); }}) {
        try {
            read();
            ADD_FAILURE() << "read without error";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid currency: usd");
        }
    }
    // Lower case is read as upper case.
    storeUnrepresentableValue("addon_group_items", "UPDATE addon_group_items SET currency = 'eur' WHERE id = 'large'");
    EXPECT_EQ(byIds({"large"}).at(0).currency, CurrencyEnum::euro);
}

TEST_F(AddonsDaoTest, TheWatchedAddonListFollowsTheLinkAndAddonTables) {
    std::vector<std::size_t> sizes;
    auto handle = database.watch<std::vector<AddonGroupItemModel>>(
        CatalogueAddonQueries::getAddonItemsForMenuItemTables(),
        [](db::Executor& executor) { return CatalogueAddonQueries::getAddonItemsForMenuItem(executor, 12); },
        [&](const std::vector<AddonGroupItemModel>& addons) { sizes.push_back(addons.size()); });
    wait(database.read([](db::Executor&) { return 0; }));
    seed(addonLinkRow(7, 12, "sizes", 1));
    wait(database.read([](db::Executor&) { return 0; }));
    seed(addonItemRow("small", "Small", "sizes"));
    wait(database.read([](db::Executor&) { return 0; }));
    seed(addonGroupRow("extras", "Extras", db::AddonGroupTypeEnum::multiple));  // not linked: same result
    wait(database.read([](db::Executor&) { return 0; }));
    EXPECT_THAT(sizes, ElementsAre(0u, 1u, 2u));
}

// Units: 5 "kg" (weight, base unit 9), 6 deleted, 7 of a deleted type; base unit 9 "g" is
// itself deleted. Menu items 20 (unit 5), 21 (no unit), 22 (unit 6), 23 (unit 7).
TEST_F(AddonsDaoTest, MenuItemQuantityUnitNeedsALiveUnitOfALiveType) {
    seed(db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 1, {},
                                                   std::optional<std::int64_t>(9)),
         db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::volume, 2, {}, {}, {}, {},
                                                   std::optional<std::int64_t>(kAddonDeletedAt)));
    auto kg = db::MeasurementUnitsCompanion::insert("Kilogram", 1, 5, std::optional<std::string>("kg"),
                                                    std::optional<std::string>("kg"));
    auto gram = db::MeasurementUnitsCompanion::insert("Gram", 1, 9, std::optional<std::string>("g"),
                                                      std::optional<std::string>("g"));
    gram.deletedAt = std::optional<std::int64_t>(kAddonDeletedAt);
    auto gone = db::MeasurementUnitsCompanion::insert("Pound", 1, 6);
    gone.deletedAt = std::optional<std::int64_t>(kAddonDeletedAt);
    seed(kg, gram, gone, db::MeasurementUnitsCompanion::insert("Litre", 2, 7));
    auto item = [](std::int64_t id, std::optional<std::int64_t> unit) {
        auto row = db::MenuItemsCompanion::insert(id);
        row.pricingUnitId = unit;
        return row;
    };
    seed(item(20, 5), item(21, std::nullopt), item(22, 6), item(23, 7));

    const auto unit = wait(database.read(&CatalogueAddonQueries::getMenuItemQuantityUnit, std::int64_t{20}));
    ASSERT_EQ(unit.size(), 1u);
    EXPECT_EQ(unit[0].unitId, 5);
    EXPECT_EQ(unit[0].unitIdentifier, "kg");
    EXPECT_EQ(unit[0].unitType, MeasurementUnitTypeEnum::weight);
    EXPECT_EQ(unit[0].baseUnitId, 9);
    EXPECT_EQ(unit[0].baseUnitIdentifier, "g");
    EXPECT_EQ(unit[0].baseUnitSymbol, "g");
    for (std::int64_t id : {21, 22, 23, 99}) {
        EXPECT_THAT(wait(database.read(&CatalogueAddonQueries::getMenuItemQuantityUnit, id)), IsEmpty()) << id;
    }
}

}  // namespace
}  // namespace brelo::catalogue
