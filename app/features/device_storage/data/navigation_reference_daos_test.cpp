#include "app/features/device_storage/data/navigation_daos.h"
#include "app/features/device_storage/data/reference_daos.h"
#include "app/database/daos/test_support/dao_test.h"

#include <gmock/gmock.h>

namespace brelo::db::daos {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using testing::id26;

class NavigationReferenceTest : public testing::DaoTest {
protected:
    const std::string salesAmount{TargetsDao::salesAmount};
};

TEST_F(NavigationReferenceTest, NavigationConfigIsReadWhateverItsState) {
    auto deleted = NavigationConfigsCompanion::insert("n2", "Deleted");
    deleted.deletedAt = std::optional<std::int64_t>(1);
    seed(NavigationConfigsCompanion::insert("n1", "Default"), deleted);
    // The column default.
    EXPECT_EQ(wait(database.read(&NavigationConfigsDao::getNavigationConfigById, "n1"))->isActive, false);
    EXPECT_EQ(wait(database.read(&NavigationConfigsDao::getNavigationConfigById, "n2"))->deletedAt, 1);
    EXPECT_EQ(wait(database.read(&NavigationConfigsDao::getNavigationConfigById, "n9")), std::nullopt);
}

TEST_F(NavigationReferenceTest, EnabledTabsInOrderWithTheirTypes) {
    auto tab = [](const std::string& id, const std::string& config, std::optional<std::int64_t> order, bool enabled,
                  NavigationTabType type = NavigationTabType::register_) {
        auto t = NavigationTabsCompanion::insert(id, config, "key", "Label", "icon", type);
        if (order) t.orderIndex = *order;
        t.isEnabled = enabled;
        return t;
    };
    auto deleted = tab("deleted", "n1", 3, true);
    deleted.deletedAt = std::optional<std::int64_t>(1);
    seed(tab("two", "n1", 2, true), tab("zero", "n1", std::nullopt, true), tab("one", "n1", 1, true),
         tab("off", "n1", 1, false), tab("other", "n2", 0, true), deleted);
    auto plain = NavigationTabsCompanion::insert("plain", "n3", "k", "L", "i", NavigationTabType::service);
    seed(plain);

    std::vector<std::string> ids;
    for (const auto& t : wait(database.read(&NavigationTabsDao::getEnabledTabsForConfig, "n1"))) ids.push_back(t.id);
    EXPECT_THAT(ids, ElementsAre("zero", "one", "two", "deleted"));
    // A tab written without flag or configuration is disabled and holds "{}".
    EXPECT_TRUE(wait(database.read(&NavigationTabsDao::getEnabledTabsForConfig, "n3")).empty());
    const auto stored = run([](Executor& ex) { return select<NavigationTabsTable>(ex, "\"id\" = 'plain'"); });
    EXPECT_EQ(stored.at(0).configuration, "{}");
    EXPECT_TRUE(wait(database.read(&NavigationTabsDao::getEnabledTabsForConfig, "n9")).empty());
}

TEST_F(NavigationReferenceTest, StoredTabTypeCodesAreReadExactly) {
    seed(NavigationTabsCompanion::insert("t", "n1", "k", "L", "i", NavigationTabType::register_));
    const std::vector<std::pair<std::string, NavigationTabType>> cases = {
        {"pickupboard", NavigationTabType::pickupBoard},   {"price_checker", NavigationTabType::priceChecker},
        {"till_session", NavigationTabType::tillSession},  {"recent_orders", NavigationTabType::recentOrders},
        {"pickup_board", NavigationTabType::unknown},      {"Register", NavigationTabType::unknown},
        {"", NavigationTabType::unknown}};
    for (const auto& [code, expected] : cases) {
        // Older, miscased and unknown codes among them: the typed API writes only its own codes.
        storeUnrepresentableValue("navigation_tabs", "UPDATE navigation_tabs SET tab_type = ?, is_enabled = 1", {code});
        const auto tabs = wait(database.read(&NavigationTabsDao::getEnabledTabsForConfig, "n1"));
        ASSERT_EQ(tabs.size(), 1u);
        EXPECT_EQ(tabs[0].tabType, expected) << code;
    }
}

TEST_F(NavigationReferenceTest, ToolbarConfigurationLeavesOutDeletedAndItemsComeInOrder) {
    auto inactive = ToolbarConfigurationsCompanion::insert("t1", "register", "Register");
    auto deleted = ToolbarConfigurationsCompanion::insert("t2", "register", "Old");
    deleted.deletedAt = std::optional<std::int64_t>(1);
    seed(inactive, deleted);
    EXPECT_EQ(wait(database.read(&ToolbarConfigurationsDao::getToolbarConfigurationById, "t1"))->isActive, false);
    EXPECT_EQ(wait(database.read(&ToolbarConfigurationsDao::getToolbarConfigurationById, "t2")), std::nullopt);
    EXPECT_EQ(wait(database.read(&ToolbarConfigurationsDao::getToolbarConfigurationById, "t9")), std::nullopt);

    auto item = [](const std::string& id, const std::string& config, std::int64_t order, bool enabled,
                   const std::string& zone) {
        auto i = ToolbarItemsCompanion::insert(id, config, "park_sale", "Park", zone);
        i.orderIndex = order;
        i.isEnabled = enabled;
        return i;
    };
    auto deletedItem = item("d", "t1", 4, true, "primary");
    deletedItem.deletedAt = std::optional<std::int64_t>(1);
    seed(item("five", "t1", 5, true, "secondary"), item("one", "t1", 1, true, "primary"),
         item("three", "t1", 3, true, "elsewhere"), item("off", "t1", 2, false, "primary"),
         item("x", "t2", 0, true, "primary"), deletedItem,
         ToolbarItemsCompanion::insert("plain", "t3", "k", "L", "primary"));
    std::vector<std::string> ids;
    const auto items = wait(database.read(&ToolbarItemsDao::getEnabledItemsForConfig, "t1"));
    for (const auto& i : items) ids.push_back(i.id);
    EXPECT_THAT(ids, ElementsAre("one", "three", "d", "five"));
    EXPECT_EQ(items[0].icon, std::nullopt);
    EXPECT_TRUE(wait(database.read(&ToolbarItemsDao::getEnabledItemsForConfig, "t3")).empty());
}

TEST_F(NavigationReferenceTest, LocationsAreTheLiveOnesByName) {
    EXPECT_TRUE(wait(database.read(&LocationsDao::getAll)).empty());
    auto gone = LocationsCompanion::insert(4, "Aardvark");
    gone.deletedAt = std::optional<std::int64_t>(1);
    const auto a = LocationsCompanion::insert(1, "Harbour");
    const auto b = LocationsCompanion::insert(2, "City");
    const auto c = LocationsCompanion::insert(3, "City");
    seed(a, b, c, gone);
    std::vector<std::string> names;
    for (const auto& l : wait(database.read(&LocationsDao::getAll))) names.push_back(l.name);
    EXPECT_THAT(names, ElementsAre("City", "City", "Harbour"));
}

TEST_F(NavigationReferenceTest, TargetsOfADateRange) {
    auto target = [](const std::string& id, std::int64_t location, const std::string& date,
                     const std::string& metric = "sales_amount") {
        return TargetsCompanion::insert(id26(id), location, date, metric, 1000);
    };
    auto revoked = target("rev", 1, "2024-05-02");
    revoked.offlineSyncRevokedAt = std::optional<std::int64_t>(1);
    seed(target("before", 1, "2024-04-30"), target("first", 1, "2024-05-01T00:00:00Z"),
         target("last", 2, "2024-05-03"), target("end", 1, "2024-05-04"), target("other", 1, "2024-05-02", "covers"),
         revoked, target("mid", 1, "2024-05-02"));

    auto ids = [](const std::vector<Target>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.id.substr(r.id.find_first_not_of('0')));
        return out;
    };
    const auto range = [&](const std::string& end, const std::string& start, std::optional<std::int64_t> location) {
        return wait(database.read(&TargetsDao::getForDateRange, end, start, location, salesAmount));
    };
    EXPECT_THAT(ids(range("2024-05-04", "2024-05-01", std::nullopt)), ElementsAre("first", "mid", "last"));
    EXPECT_THAT(ids(range("2024-05-04", "2024-05-01", 1)), ElementsAre("first", "mid"));
    EXPECT_TRUE(range("2024-05-01", "2024-05-01", std::nullopt).empty());
    EXPECT_TRUE(range("2024-05-04", "2024-05-01", 42).empty());
}

TEST_F(NavigationReferenceTest, ATargetIdMustBe26Characters) {
    for (const std::size_t length : {25u, 27u}) {
        EXPECT_THROW(seed(TargetsCompanion::insert(std::string(length, 'a'), 1, "2024-05-01", "sales_amount", 1)),
                     InvalidDataException);
    }
    EXPECT_NO_THROW(seed(TargetsCompanion::insert(std::string(26, 'a'), 1, "2024-05-01", "sales_amount", 1)));
}

TEST_F(NavigationReferenceTest, CountriesByNameAndSubdivisionsByCodePrefix) {
    seed(Iso_3166_1Companion::insert(1, "MT", "MLT", "470", "f", "Malta"),
         Iso_3166_1Companion::insert(2, "DE", "DEU", "276", "f", "Germany"),
         Iso_3166_1Companion::insert(3, "AT", "AUT", "040", "f", "austria"));
    seed(Iso_3166_2Companion::insert(1, "MT-01", "Attard", "x"), Iso_3166_2Companion::insert(2, "MT-02", "Balzan", "x"),
         Iso_3166_2Companion::insert(3, "MTX-1", "Nowhere", "x"), Iso_3166_2Companion::insert(4, "MT", "Bare", "x"),
         Iso_3166_2Companion::insert(5, "DE-BY", "Bayern", "x"), Iso_3166_2Companion::insert(6, "-odd", "Odd", "x"),
         Iso_3166_2Companion::insert(7, "MT-03", "Aardvark", "x"));
    std::vector<std::string> names;
    for (const auto& c : wait(database.read(&CountriesDao::getAll))) names.push_back(c.name);
    EXPECT_THAT(names, ElementsAre("Germany", "Malta", "austria"));  // binary collation

    auto subdivisions = [&](const std::string& code) {
        std::vector<std::string> out;
        for (const auto& s : wait(database.read(&CountriesDao::getSubDivisions, code))) out.push_back(s.code);
        return out;
    };
    EXPECT_THAT(subdivisions("MT"), ElementsAre("MT-03", "MT-01", "MT-02"));
    EXPECT_THAT(subdivisions("mt"), ElementsAre("MT-03", "MT-01", "MT-02"));
    EXPECT_THAT(subdivisions(""), ElementsAre("-odd"));
    EXPECT_TRUE(subdivisions("FR").empty());
}

}  // namespace
}  // namespace brelo::db::daos
