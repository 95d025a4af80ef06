#include "app/features/device_storage/data/print_route_evaluation_dao.h"
#include "app/features/device_storage/data/print_route_queries.h"
#include "app/features/device_storage/data/production_centre_dao.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_menus.h"

#include <gmock/gmock.h>

namespace brelo::db::daos {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using testing::id26;

using TextIdList = std::vector<std::string>;
using NumericIdList = std::vector<std::int64_t>;

PrintRoutesCompanion route(const std::string& id, std::int64_t priority, bool active = true) {
    auto r = PrintRoutesCompanion::insert("Route " + id, "category_based", priority);
    r.id = id;
    r.isActive = active;
    return r;
}

PosConfigurationPrintRoutesCompanion link(const std::string& configuration, const std::string& routeId) {
    return PosConfigurationPrintRoutesCompanion::insert("l-" + configuration + routeId, configuration, routeId);
}

ProductionCentersCompanion centre(const std::string& id, bool active = true) {
    auto c = ProductionCentersCompanion::insert("Centre " + id, false, false, 1);
    c.id = id;
    c.isActive = active;
    return c;
}

class PrintRouteDaosTest : public testing::DaoTest {
protected:
    const std::string configA = id26("cfga");
    const std::string configB = id26("cfgb");
};

TEST_F(PrintRouteDaosTest, RoutesOfAConfigurationByPriorityLeavingOutInactiveAndDeleted) {
    auto deleted = route(id26("r4"), 90);
    deleted.deletedAt = std::optional<std::int64_t>(1);
    auto deletedLink = link(configA, id26("r3"));
    deletedLink.deletedAt = std::optional<std::int64_t>(1);
    seed(route(id26("r1"), 10), route(id26("r2"), 50), route(id26("r3"), 20), deleted, route(id26("r5"), 99, false),
         route(id26("r6"), 70), link(configA, id26("r1")), link(configA, id26("r2")), deletedLink,
         link(configA, id26("r4")), link(configA, id26("r5")), link(configB, id26("r1")));

    std::vector<std::int64_t> priorities;
    for (const auto& r : wait(database.read(&PrintRouteQueries::getRoutesForPosConfiguration, configA))) {
        priorities.push_back(r.priority);
        EXPECT_EQ(r.productionCenterIds, std::nullopt);
    }
    EXPECT_THAT(priorities, ElementsAre(50, 20, 10));
    const auto forB = wait(database.read(&PrintRouteQueries::getRoutesForPosConfiguration, configB));
    ASSERT_EQ(forB.size(), 1u);
    EXPECT_EQ(forB[0].id, id26("r1"));
    EXPECT_TRUE(wait(database.read(&PrintRouteQueries::getRoutesForPosConfiguration, "unknown")).empty());
    // A configuration links a route once.
    EXPECT_THROW(seed(link(configB, id26("r1"))), SqliteException);
}

TEST_F(PrintRouteDaosTest, RouteIdsMustBe26CharactersInTargetsAndLinks) {
    auto uuidRoute = PrintRoutesCompanion::insert("No id", "item_level", 1);
    seed(uuidRoute);
    const auto stored = run([](Executor& ex) { return select<PrintRoutesTable>(ex); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id.size(), 36u);
    EXPECT_THROW(seed(PrintRouteTargetsCompanion::insert(stored[0].id, "taxon", "1")), InvalidDataException);
    EXPECT_THROW(seed(link(configA, stored[0].id)), InvalidDataException);
}

TEST_F(PrintRouteDaosTest, ProductionCentresOfARouteAreTheActiveOnes) {
    auto deleted = centre("c3");
    deleted.deletedAt = std::optional<std::int64_t>(1);
    const std::string r = id26("r1");
    seed(centre("c1"), centre("c2", false), deleted,
         PrintRouteProductionCentersCompanion::insert(id26("l1"), r, "c1"),
         PrintRouteProductionCentersCompanion::insert(id26("l2"), r, "c2"),
         PrintRouteProductionCentersCompanion::insert(id26("l3"), r, "c3"),
         PrintRouteProductionCentersCompanion::insert(id26("l4"), r, "c1"),
         PrintRouteProductionCentersCompanion::insert(id26("l5"), id26("r2"), "c2"));
    EXPECT_THAT(wait(database.read(&PrintRouteQueries::getPrintRouteProductionCenters, r)), ElementsAre("c1", "c1"));
    EXPECT_TRUE(wait(database.read(&PrintRouteQueries::getPrintRouteProductionCenters, id26("r2"))).empty());
}

TEST_F(PrintRouteDaosTest, TargetsByRouteKeepDeletedOnesAndFillMissingTimes) {
    const std::string r1 = id26("r1"), r2 = id26("r2");
    auto t1 = PrintRouteTargetsCompanion::insert(r1, "taxon", "12");
    t1.id = std::string("t1");
    t1.createdAt = std::optional<std::int64_t>(1'700'000'000'000'000);
    t1.updatedAt = std::optional<std::int64_t>(1'700'000'000'000'001);
    auto t2 = PrintRouteTargetsCompanion::insert(r2, "menu_item", "7");
    t2.id = std::string("t2");
    auto t3 = PrintRouteTargetsCompanion::insert(r1, "variant", "9");
    t3.id = std::string("t3");
    t3.deletedAt = std::optional<std::int64_t>(4);
    t3.configuration = std::optional<std::string>(R"({"x":1})");
    seed(t1, t2, t3, PrintRouteTargetsCompanion::insert(id26("r9"), "taxon", "1"));
    clock.setNow(1'900'000'000'000'000);

    const auto map = wait(database.read(&PrintRouteEvaluationDao::getTargetsByRouteIds, std::cref(clock),
                                        TextIdList{r1, r2, id26("none"), r1}));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_FALSE(map.contains(id26("none")));
    const auto* first = map.find(r1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[0].id, "t1");
    EXPECT_EQ((*first)[0].createdAt, 1'700'000'000'000'000);
    EXPECT_EQ((*first)[1].id, "t3");
    EXPECT_EQ((*first)[1].configuration, R"({"x":1})");
    EXPECT_EQ(map.find(r2)->at(0).createdAt, 1'900'000'000'000'000);
    EXPECT_EQ(map.find(r2)->at(0).updatedAt, 1'900'000'000'000'000);
    EXPECT_TRUE(
        wait(database.read(&PrintRouteEvaluationDao::getTargetsByRouteIds, std::cref(clock), TextIdList{})).empty());
}

class TaxonomyTest : public PrintRouteDaosTest {
protected:
    void SetUp() override {
        // Taxonomy 1: A (1, 6) holding B (2, 3) and C (4, 5); taxonomy 2 (alternatives):
        // D (2, 3), inside A's bounds but of another taxonomy; E (0, 0) and F (0, 0) in
        // taxonomy 3 with the default bounds.
        seed(TaxonomiesCompanion::insert("Cats", "product-categories", 1),
             TaxonomiesCompanion::insert("Alt", "alternatives", 2),
             TaxonomiesCompanion::insert("Menu", "restaurant-categories", 3));
        auto taxon = [](std::int64_t id, std::int64_t lft, std::int64_t rgt, std::int64_t taxonomy, const char* name,
                        const char* slug) { return TaxonsCompanion::insert(taxonomy, name, slug, id, lft, rgt); };
        seed(taxon(10, 1, 6, 1, "A", "a"), taxon(11, 2, 3, 1, "B", "b"), taxon(12, 4, 5, 1, "C", "c"),
             taxon(20, 2, 3, 2, "D", "d"), taxon(30, 0, 0, 3, "E", "e"), taxon(31, 0, 0, 3, "F", "f"));
    }
    void tag(std::int64_t id, std::int64_t taxon, TaxonableTypeEnum type, std::int64_t entity) {
        seed(TaxonableCompanion::insert(id, taxon, type, entity));
    }
};

TEST_F(TaxonomyTest, SubtreesFollowTheNestedSetsOfOneTaxonomy) {
    const auto map =
        wait(database.read(&PrintRouteEvaluationDao::getDescendantTaxonIds, NumericIdList{10, 11, 10, 30, 999}));
    EXPECT_THAT(*map.find(10), ElementsAre(10, 11, 12));
    EXPECT_THAT(*map.find(11), ElementsAre(11));
    EXPECT_THAT(*map.find(30), ElementsAre(30, 31));
    EXPECT_FALSE(map.contains(999));
    EXPECT_TRUE(wait(database.read(&PrintRouteEvaluationDao::getDescendantTaxonIds, NumericIdList{})).empty());
}

TEST_F(TaxonomyTest, CategoriesOfMenuItemsAndProductsSkipAlternatives) {
    tag(1, 11, TaxonableTypeEnum::menuItem, 5);
    tag(2, 20, TaxonableTypeEnum::menuItem, 5);  // alternatives: left out
    tag(3, 20, TaxonableTypeEnum::menuItem, 6);  // only alternatives: no key
    tag(4, 12, TaxonableTypeEnum::product, 5);   // same number, other entity type
    tag(5, 404, TaxonableTypeEnum::product, 7);  // a missing taxon is kept
    const auto items = wait(database.read(&PrintRouteEvaluationDao::getTaxonIdsByMenuItemIds, NumericIdList{5, 6}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_THAT(*items.find(5), ElementsAre(11));
    const auto products =
        wait(database.read(&PrintRouteEvaluationDao::getTaxonIdsByProductIds, NumericIdList{5, 7, 5}));
    EXPECT_THAT(*products.find(5), ElementsAre(12));
    EXPECT_THAT(*products.find(7), ElementsAre(404));
    EXPECT_TRUE(wait(database.read(&PrintRouteEvaluationDao::getTaxonIdsByProductIds, NumericIdList{})).empty());
}

TEST_F(PrintRouteDaosTest, MenuCategoriesOfMenuItemsAreTheActiveLinks) {
    auto link = [](const std::string& id, std::optional<std::string> menuTaxon, std::int64_t menuItem,
                   std::optional<bool> active) {
        // Present even when null: stored as NULL.
        return MenuTaxonMenuItemsCompanion::insert(id, std::move(menuTaxon), menuItem, {}, active);
    };
    seed(link(id26("a"), "mt1", 5, true), link(id26("b"), "mt2", 5, true), link(id26("c"), "mt3", 6, false),
         link(id26("d"), "mt4", 6, std::nullopt), link(id26("e"), std::nullopt, 7, true));
    const auto map =
        wait(database.read(&PrintRouteEvaluationDao::getMenuTaxonIdsByMenuItemIds, NumericIdList{5, 6, 7}));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_THAT(*map.find(5), ElementsAre("mt1", "mt2"));
}

TEST_F(PrintRouteDaosTest, CentresWithTheirLinksAndPrinters) {
    auto deleted = centre("c3");
    deleted.deletedAt = std::optional<std::int64_t>(1);
    auto deletedLink = ProductionCenterLinksCompanion::insert("k2", "c2", "c1");
    deletedLink.deletedAt = std::optional<std::int64_t>(3);
    auto p1 = PrintersCompanion::insert("P1");
    p1.id = std::string("p1");
    auto p2 = PrintersCompanion::insert("P2");
    p2.id = std::string("p2");
    p2.isActive = false;
    seed(centre("c1"), centre("c2", false), deleted, ProductionCenterLinksCompanion::insert("k1", "c1", "c2"),
         deletedLink, p1, p2, PrinterProductionCentersCompanion::insert(id26("a"), "p1", "c1"),
         PrinterProductionCentersCompanion::insert(id26("b"), "p1", "c2"),
         PrinterProductionCentersCompanion::insert(id26("c"), "p2", "c3"));

    std::vector<std::string> ids;
    for (const auto& c : wait(database.read(&ProductionCentreDao::getByIds, TextIdList{"c1", "c2", "c3"})))
        ids.push_back(c.id);
    EXPECT_THAT(ids, ElementsAre("c1"));
    EXPECT_THAT(wait(database.read(&ProductionCentreDao::getAllActiveIds)), ElementsAre("c1"));
    EXPECT_TRUE(wait(database.read(&ProductionCentreDao::getByIds, TextIdList{})).empty());

    const auto links = wait(database.read(&ProductionCentreDao::getLinkedProductionCentres, TextIdList{"c2", "c3"}));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], (models::ProductionCenterLink{"c2", "c1"}));

    std::vector<std::string> pairs;
    const auto withCentres =
        wait(database.read(&ProductionCentreDao::getPrintersByProductionCenterIds, TextIdList{"c1", "c2", "c3"}));
    for (const auto& [printer, assignment] : withCentres) {
        pairs.push_back(printer.id + ">" + assignment.productionCenterId);
    }
    EXPECT_THAT(pairs, UnorderedElementsAre("p1>c1", "p1>c2", "p2>c3"));
    EXPECT_TRUE(wait(database.read(&ProductionCentreDao::getPrintersByProductionCenterIds, TextIdList{"c9"})).empty());
}

TEST_F(PrintRouteDaosTest, ACentreInsertedWithoutAnIdGetsAUuid) {
    seed(ProductionCentersCompanion::insert("Kitchen", true, false, 1));
    const auto ids = wait(database.read(&ProductionCentreDao::getAllActiveIds));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].size(), 36u);
    EXPECT_EQ(ids[0][14], '4');
}

}  // namespace
}  // namespace brelo::db::daos
