// The price rows as stored: the price-index entry read by column name with its snake_case
// JSON form, and the insert checks of the price lists.

#include "app/database/table.h"
#include "app/features/pricing_storage/domain/price_index_row.h"
#include "app/features/pricing_storage/test_support/pricing_seed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using testing::id26;

class PriceRowsTest : public testing::PricingDaoTest {
protected:
    std::vector<PriceIndex> storedEntries() {
        return brelo::testing::wait(database.read([](db::Executor& executor) {
            const db::Rows rows = executor.runSelect("SELECT * FROM price_index ORDER BY id", {});
            std::vector<PriceIndex> out;
            for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(PriceIndex::fromRow(db::RowView(rows, i)));
            return out;
        }));
    }
};

TEST_F(PriceRowsTest, AnEntryReadsByColumnNameAndWritesSnakeCaseJson) {
    auto full = db::PriceIndexesCompanion::insert(7, id26("A"), "variant", "42", 950, 1000, 1);
    full.taxonId = std::optional<std::int64_t>(3);
    full.locationId = std::optional<std::int64_t>(5);
    full.salesChannel = std::optional<std::string>("POS");
    full.customerSegmentId = std::optional<std::string>("11");
    full.posDeviceId = std::optional<std::int64_t>(9);
    full.validFrom = std::optional<std::string>("2000-01-01 00:00:00");
    full.validTo = std::optional<std::string>("2999-01-01");
    full.createdAt = std::optional<std::int64_t>(1'700'000'000'123'000);
    full.updatedAt = std::optional<std::int64_t>(1'700'000'000'000'456);
    full.deletedAt = std::optional<std::int64_t>(1'700'000'001'000'000);
    seed(full, db::PriceIndexesCompanion::insert(8, id26("B"), "restaurant_menu_item", "43", -5, 0, 0));

    const auto entries = storedEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].toJson().dump(),
              R"({"id":7,"price_list_id":"0000000000000000000000000A","priceable_type":"variant","priceable_id":"42",)"
              R"("taxon_id":3,"location_id":5,"sales_channel":"POS","customer_segment_id":"11","pos_device_id":9,)"
              R"("price":950,"base_price":1000,"has_fixed_price":1,"valid_from":"2000-01-01 00:00:00",)"
              R"("valid_to":"2999-01-01","created_at":"2023-11-14T22:13:20.123Z",)"
              R"("updated_at":"2023-11-14T22:13:20.000456Z"})");
    EXPECT_EQ(entries[1].toJson().dump(),
              R"({"id":8,"price_list_id":"0000000000000000000000000B","priceable_type":"restaurant_menu_item",)"
              R"("priceable_id":"43","taxon_id":null,"location_id":null,"sales_channel":null,)"
              R"("customer_segment_id":null,"pos_device_id":null,"price":-5,"base_price":0,"has_fixed_price":0,)"
              R"("valid_from":null,"valid_to":null,"created_at":null,"updated_at":null})");
}

TEST_F(PriceRowsTest, AnEntryWithoutAPriceDoesNotRead) {
    const db::Rows rows = brelo::testing::wait(database.read([](db::Executor& executor) {
        return executor.runSelect("SELECT 1 AS id, 'L' AS price_list_id, 'variant' AS priceable_type, "
                                  "'1' AS priceable_id, NULL AS price, 0 AS base_price, 0 AS has_fixed_price",
                                  {});
    }));
    EXPECT_THROW(PriceIndex::fromRow(db::RowView(rows, 0)), std::invalid_argument);
}

TEST_F(PriceRowsTest, PriceListInsertsAreCheckedForIdNameAndActionTypeLengths) {
    struct LengthCase {
        const char* what;
        std::string id;
        std::string name;
        std::optional<std::string> actionType;
        bool accepted;
    };
    const std::vector<LengthCase> cases = {
        {"limits reached", id26("1"), std::string(255, 'n'), std::string(50, 'a'), true},
        {"id of 25 characters", std::string(25, '2'), "List", std::nullopt, false},
        {"id of 27 characters", std::string(27, '3'), "List", std::nullopt, false},
        {"name of 256 characters", id26("4"), std::string(256, 'n'), std::nullopt, false},
        {"action type of 51 characters", id26("5"), "List", std::string(51, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto row = db::PriceListsCompanion::insert(c.id, c.name);
        row.actionType = c.actionType;
        if (c.accepted) {
            EXPECT_NO_THROW(seed(row));
        } else {
            EXPECT_THROW(seed(row), db::InvalidDataException);
        }
    }
    const auto count = brelo::testing::wait(database.read([](db::Executor& executor) {
        return executor.runSelect("SELECT COUNT(*) FROM price_lists", {}).values.at(0).at(0);
    }));
    EXPECT_EQ(db::readInteger(count), 1);
}

}  // namespace
}  // namespace brelo::pricing_storage
