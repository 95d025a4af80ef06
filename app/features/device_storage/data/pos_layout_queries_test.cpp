#include "app/features/device_storage/data/pos_layout_queries.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_device.h"

#include <gmock/gmock.h>

namespace brelo::db::daos {
namespace {

using brelo::testing::wait;

using ::testing::ElementsAre;

class PosLayoutQueriesTest : public testing::DaoTest {
protected:
    void layout(const std::string& id, std::optional<std::int64_t> deletedAt = std::nullopt,
                std::optional<std::int64_t> deactivatedAt = std::nullopt) {
        auto l = PosLayoutsCompanion::insert(id);
        l.name = std::optional<std::string>("Layout " + id);
        l.createdAt = std::optional<std::int64_t>(1'700'000'000'000'000);
        l.deletedAt = deletedAt;
        l.deactivatedAt = deactivatedAt;
        seed(l);
    }
    void configuration(const std::string& id, const std::string& layoutId,
                       std::optional<std::int64_t> deletedAt = std::nullopt) {
        auto c = PosConfigurationsCompanion::insert(id);
        c.posLayoutId = std::optional<std::string>(layoutId);
        c.deletedAt = deletedAt;
        seed(c);
    }
};

TEST_F(PosLayoutQueriesTest, ActiveLayoutNeedsALiveConfigurationAndALiveActiveLayout) {
    layout("live");
    layout("deleted", 1);
    layout("off", std::nullopt, 1);
    configuration("c1", "live");
    configuration("c2", "deleted");
    configuration("c3", "off");
    configuration("c4", "live", 1);
    configuration("c5", "missing");
    EXPECT_EQ(wait(database.read(&PosLayoutQueries::getActiveLayoutIdForConfiguration, "c1")), "live");
    for (const char* id : {"c2", "c3", "c4", "c5", "c9"}) {
        EXPECT_EQ(wait(database.read(&PosLayoutQueries::getActiveLayoutIdForConfiguration, id)), std::nullopt) << id;
    }
    // Read by id, a layout comes whatever its state; a layout without pages has an empty list.
    EXPECT_EQ(wait(database.read(&PosLayoutQueries::getPosLayoutById, "deleted"))->name, "Layout deleted");
    const auto whole = wait(database.read(&PosLayoutQueries::getActiveLayout, "c1"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->alwaysGoToHome, false);  // the column default
    EXPECT_EQ(whole->createdAt, 1'700'000'000'000'000);
    ASSERT_TRUE(whole->pages);
    EXPECT_TRUE(whole->pages->empty());
    EXPECT_EQ(wait(database.read(&PosLayoutQueries::getActiveLayout, "c2")), std::nullopt);
}

TEST_F(PosLayoutQueriesTest, PagesAndTilesComeByOrderThenIdWithImageAndColours) {
    layout("L");
    configuration("c1", "L");
    seed(PosLayoutPagesCompanion::insert("p2", "L", 1), PosLayoutPagesCompanion::insert("p1", "L", 1),
         PosLayoutPagesCompanion::insert("p0", "L", 0), PosLayoutPagesCompanion::insert("other", "M", 0),
         PosLayoutPagesCompanion::insert("empty", "E", 0));
    seed(ColorsCompanion::insert("red", "Red", "#f00", "#800"));
    auto medium = [](const std::string& modelType, const std::string& modelId, const std::string& name) {
        return MediaCompanion::insert({}, std::optional<std::string>(modelType), std::optional<std::string>(modelId),
                                      std::optional<std::string>(name), std::optional<std::string>(name + ".png"));
    };
    seed(medium("pos_layout_tile", "t1", "a"), medium("pos_layout_tile", "t1", "b"), medium("product", "t2", "c"));
    auto tile = [](const std::string& id, std::optional<std::int64_t> order, PosLayoutTileType type) {
        auto t = PosLayoutTilesCompanion::insert(id, "p0", type);
        t.orderIndex = order;
        return t;
    };
    auto t1 = tile("t1", 2, PosLayoutTileType::folder);
    t1.colorId = std::optional<std::string>("red");
    auto t2 = tile("t2", 1, PosLayoutTileType::product);
    t2.colorId = std::optional<std::string>("blue");
    auto child = tile("t3", 0, PosLayoutTileType::product);
    child.parentTileId = std::optional<std::string>("t1");
    auto deleted = tile("t4", 5, PosLayoutTileType::refund);
    deleted.deletedAt = std::optional<std::int64_t>(1);
    seed(t1, t2, child, deleted, tile("t0", std::nullopt, PosLayoutTileType::lock_screen));

    const auto pages = wait(database.read(&PosLayoutQueries::getPosLayoutPagesByLayoutId, "L"));
    std::vector<std::string> pageIds;
    for (const auto& p : pages) pageIds.push_back(p.id);
    EXPECT_THAT(pageIds, ElementsAre("p0", "p1", "p2"));

    const auto tiles = wait(database.read(&PosLayoutQueries::getPosLayoutTilesByPageId, "p0"));
    std::vector<std::string> tileIds;
    for (const auto& t : tiles) tileIds.push_back(t.id);
    EXPECT_THAT(tileIds, ElementsAre("t0", "t3", "t2", "t1", "t4"));
    const auto& folder = tiles[3];
    EXPECT_EQ(folder.type, PosLayoutTileType::folder);
    EXPECT_EQ(folder.colorLight, "#f00");
    EXPECT_EQ(folder.colorDark, "#800");
    ASSERT_TRUE(folder.mediaFileName);
    EXPECT_TRUE(*folder.mediaFileName == "a.png" || *folder.mediaFileName == "b.png");
    EXPECT_TRUE(folder.mediaId);
    EXPECT_EQ(folder.showImage, false);
    EXPECT_EQ(folder.autoReturnAfterSelection, false);
    EXPECT_EQ(tiles[2].colorLight, std::nullopt);  // no such colour
    EXPECT_EQ(tiles[2].mediaId, std::nullopt);     // media of another model type
    EXPECT_EQ(tiles[1].parentTileId, "t1");

    const auto whole = wait(database.read(&PosLayoutQueries::getActiveLayout, "c1"));
    ASSERT_TRUE(whole && whole->pages);
    ASSERT_EQ(whole->pages->size(), 3u);
    EXPECT_EQ((*whole->pages)[0].tiles->size(), 5u);
    EXPECT_TRUE((*whole->pages)[1].tiles->empty());
}

TEST_F(PosLayoutQueriesTest, StoredTypeAndActionCodesAreReadLeniently) {
    seed(PosLayoutPagesCompanion::insert("p0", "L", 0));
    // Older, miscased and unknown codes: the typed API writes only its own codes.
    storeUnrepresentableValue("pos_layout_tiles",
                              "INSERT INTO pos_layout_tiles (id, pos_layout_page_id, type, \"action\") VALUES "
                              "('a', 'p0', 'gift_card', 'print_pre_bill'), ('b', 'p0', 'print_action', 'printPreBill'), "
                              "('c', 'p0', 'Product', 'fly_away')");
    const auto tiles = wait(database.read(&PosLayoutQueries::getPosLayoutTilesByPageId, "p0"));
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].type, PosLayoutTileType::blank_tile);
    EXPECT_EQ(tiles[0].action, PrinterActions::printPreBill);
    EXPECT_EQ(tiles[1].type, PosLayoutTileType::print_action);
    EXPECT_EQ(tiles[1].action, PrinterActions::printPreBill);
    EXPECT_EQ(tiles[2].type, PosLayoutTileType::blank_tile);
    EXPECT_EQ(tiles[2].action, std::nullopt);
}

}  // namespace
}  // namespace brelo::db::daos
