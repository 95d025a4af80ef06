// The stock rows and stock questions over a real catalogue.

#include "app/database/generated/tables_device.h"
#include "app/features/catalogue/data/inventory_items_dao.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::CatalogueDaoTest;
using testing::id26;

constexpr std::int64_t kStockHere = 1;
constexpr std::int64_t kStockThere = 2;

class InventoryItemsDaoTest : public CatalogueDaoTest {
protected:
    void SetUp() override {
        vat(1, "S");
        product(1, "Coffee");
        seed(db::LocationsCompanion::insert(kStockHere, "Main bar"));
    }
    template <typename Fn, typename... Args>
    auto read(Fn fn, Args... args) {
        return brelo::testing::wait(database.read(fn, args...));
    }
    void stockVariant(std::int64_t id, bool tracked, bool deleted = false, std::int64_t productId = 1) {
        auto row = variantRow(id, productId);
        row.isTrackingInventory = tracked;
        if (deleted) row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        seed(row);
    }
    void stock(std::int64_t id, std::int64_t variantId, std::int64_t locationId, std::int64_t available,
               bool deleted = false) {
        auto row = db::InventoryItemsCompanion::insert(id26("I" + std::to_string(id)), variantId, locationId, available, id);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        seed(row);
    }
};

std::vector<std::int64_t> stockIds(const std::vector<db::InventoryItem>& rows) {
    std::vector<std::int64_t> out;
    for (const auto& row : rows) out.push_back(row.id);
    return out;
}

TEST_F(InventoryItemsDaoTest, RowsOfVariantsAreTheLiveOnesOfAnyVariantAndLocation) {
    stockVariant(10, false);
    stockVariant(11, true, true);
    stock(1, 10, kStockHere, 5);
    stock(2, 10, kStockThere, 6);
    stock(3, 11, kStockHere, 7);
    stock(4, 12, kStockHere, 8, true);
    stock(5, 13, kStockHere, 9);
    EXPECT_THAT(stockIds(read(&InventoryItemsDao::getByVariantIds, std::vector<std::int64_t>{10, 11, 12})),
                UnorderedElementsAre(1, 2, 3));
    EXPECT_THAT(read(&InventoryItemsDao::getByVariantIds, std::vector<std::int64_t>{12}), IsEmpty());
    EXPECT_THAT(read(&InventoryItemsDao::getByVariantIds, std::vector<std::int64_t>{}), IsEmpty());
}

TEST_F(InventoryItemsDaoTest, TheRowOfEachVariantAtTheLocationPrefersALiveRow) {
    struct Row {
        std::int64_t id;
        bool deleted;
    };
    struct Case {
        std::string name;
        std::vector<Row> rows;  // stored in this order, all of one variant here
        std::int64_t kept;
    };
    const std::vector<Case> cases = {
        {"one live row", {{1, false}}, 1},
        {"a deleted row alone is still returned", {{1, true}}, 1},
        {"two live rows: the one read last", {{1, false}, {2, false}}, 2},
        {"a deleted row read after the live one does not hide it", {{1, false}, {2, true}}, 1},
        {"a live row read after a deleted one replaces it", {{1, true}, {2, false}}, 2},
        {"two deleted rows: the one read last", {{1, true}, {2, true}}, 2},
    };
    std::int64_t variantId = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++variantId;
        const std::int64_t base = variantId * 10;
        for (const auto& row : c.rows) stock(base + row.id, variantId, kStockHere, 3, row.deleted);
        stock(base + 9, variantId, kStockThere, 4);
        const auto rows = read(&InventoryItemsDao::getByVariantIdsAndLocation,
                               std::vector<std::int64_t>{variantId, 999}, kStockHere);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.at(variantId).id, base + c.kept);
    }
    EXPECT_THAT(read(&InventoryItemsDao::getByVariantIdsAndLocation, std::vector<std::int64_t>{}, kStockHere),
                IsEmpty());
}

TEST_F(InventoryItemsDaoTest, TrackedStockSumsTheLiveRowsOfTrackingVariantsPerLocation) {
    // Product 1: tracking 5 (3 here) and 7 (-1 here, 4 there), untracked 6, deleted tracking 8,
    // tracking 9 without a live row (only a deleted one).
    stockVariant(5, true);
    stockVariant(6, false);
    stockVariant(7, true);
    stockVariant(8, true, true);
    stockVariant(9, true);
    stock(1, 5, kStockHere, 3);
    stock(2, 7, kStockHere, -1);
    stock(3, 7, kStockThere, 4);
    stock(4, 6, kStockHere, 50);
    stock(5, 8, kStockHere, 60);
    stock(6, 5, kStockHere, 70, true);
    stock(7, 9, kStockHere, 80, true);
    // Product 2: untracked only. Product 3: its one tracking variant has no row at all.
    product(2, "Tea");
    stockVariant(20, false, false, 2);
    stock(8, 20, kStockHere, 5);
    product(3, "Milk");
    stockVariant(30, true, false, 3);

    const auto rows = read(&InventoryItemsDao::getTrackedStockByProductIds, std::vector<std::int64_t>{1, 2, 3});
    const auto record = [](std::int64_t product, std::int64_t unit, std::optional<std::int64_t> location,
                           std::optional<std::string> name, std::int64_t available) {
        TrackedStockRow row;
        row.productId = product;
        row.unitVariantId = unit;
        row.locationId = location;
        row.locationName = name;
        row.available = available;
        return row;
    };
    EXPECT_THAT(rows, UnorderedElementsAre(record(1, 5, kStockHere, "Main bar", 2),
                                           record(1, 7, kStockThere, std::nullopt, 4),
                                           record(1, 9, std::nullopt, std::nullopt, 0),
                                           record(3, 30, std::nullopt, std::nullopt, 0)));
    EXPECT_THAT(read(&InventoryItemsDao::getTrackedStockByProductIds, std::vector<std::int64_t>{}), IsEmpty());
}

TEST_F(InventoryItemsDaoTest, OutOfStockOnlyForATrackingVariantWithLessThanOneHere) {
    struct Case {
        std::string name;
        bool tracked;
        bool variantDeleted;
        std::vector<std::int64_t> liveHere;  // quantities of live rows here
        bool out;
    };
    const std::vector<Case> cases = {
        {"untracked, nothing here", false, false, {}, false},
        {"deleted variant", true, true, {0}, false},
        {"no live row here", true, false, {}, true},
        {"0 here", true, false, {0}, true},
        {"-2 here", true, false, {-2}, true},
        {"1 here", true, false, {1}, false},
        {"rows summed: 3 and -2", true, false, {3, -2}, false},
    };
    std::int64_t variantId = 100;
    std::int64_t stockId = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++variantId;
        stockVariant(variantId, c.tracked, c.variantDeleted);
        for (const auto quantity : c.liveHere) stock(++stockId, variantId, kStockHere, quantity);
        // Stock elsewhere and a deleted row here never count.
        stock(++stockId, variantId, kStockThere, 10);
        stock(++stockId, variantId, kStockHere, 10, true);
        EXPECT_EQ(read(&InventoryItemsDao::isOutOfStockAt, variantId, kStockHere), c.out);
    }
    EXPECT_FALSE(read(&InventoryItemsDao::isOutOfStockAt, std::int64_t{999}, kStockHere)) << "no such variant";
}

}  // namespace
}  // namespace brelo::catalogue
