#include "app/features/catalogue/data/vat_dao.h"

#include "app/database/daos/test_support/dao_test.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>

namespace brelo::db::daos {
namespace {

using brelo::testing::wait;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class VatDaoTest : public testing::DaoTest {};

// "code=value" of each row, for short expectations.
std::vector<std::string> vatCodes(const std::vector<VatData>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.code + "=" + std::to_string(row.value));
    return out;
}

TEST_F(VatDaoTest, AllRatesAreReadSharedCodesIncluded) {
    EXPECT_THAT(wait(database.read(&VatDao::getAllVats)), IsEmpty());
    seed(VatCompanion::insert("A", "Standard", "percentage", 18, 1),
         VatCompanion::insert("A", "Standard again", "percentage", 7, 2),
         VatCompanion::insert("Z", "Zero", "percentage", 0, 3));
    EXPECT_THAT(vatCodes(wait(database.read(&VatDao::getAllVats))), UnorderedElementsAre("A=18", "A=7", "Z=0"));
}

TEST_F(VatDaoTest, GetVatReadsOneRateOrNone) {
    seed(VatCompanion::insert("A", "Standard", "percentage", 18, 1),
         VatCompanion::insert("B", "Reduced", "percentage", 5, 2));
    EXPECT_FALSE(wait(database.read(&VatDao::getVat, 9)));
    const auto rate = wait(database.read(&VatDao::getVat, 2));
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->code, "B");
    EXPECT_EQ(rate->value, 5);
}

// The watcher gets the whole list on listening and again after each insert, change and removal.
TEST_F(VatDaoTest, WatchAllVatsEmitsTheNewListAfterEachChange) {
    std::vector<std::vector<std::string>> seen;
    auto handle =
        VatDao::watchAllVats(database, [&](const std::vector<VatData>& rows) { seen.push_back(vatCodes(rows)); });
    const auto pump = [&](std::size_t count) {
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() >= count; })) << count;
    };
    pump(1);
    seed(VatCompanion::insert("A", "Standard", "percentage", 18, 1));
    pump(2);
    run([](Executor& ex) {
        VatCompanion change;
        change.value = 20;
        return update(ex, change, "\"id\" = 1");
    });
    pump(3);
    seed(VatCompanion::insert("B", "Reduced", "percentage", 5, 2));
    pump(4);
    run([](Executor& ex) { return remove<VatTable>(ex, "\"id\" = 1"); });
    pump(5);
    EXPECT_THAT(seen, ElementsAre(IsEmpty(), ElementsAre("A=18"), ElementsAre("A=20"),
                                  UnorderedElementsAre("A=20", "B=5"), ElementsAre("B=5")));
}

TEST(VatModelOfTest, CarriesTheRowWithItsTimesAsIsoText) {
    VatData row{.id = 4, .code = "C", .name = "Reduced", .unit = "percentage", .value = 5};
    const auto bare = vatModelOf(row);
    EXPECT_EQ(bare,
              (catalogue::VatModel{.id = 4, .code = "C", .name = "Reduced", .unit = "percentage", .value = 5}));
    EXPECT_EQ(bare.toJson().dump(),
              R"({"id":4,"code":"C","name":"Reduced","unit":"percentage","value":5,)"
              R"("created_at":null,"updated_at":null})");
    EXPECT_EQ(bare.toString(),
              "VatModel(id: 4, code: C, name: Reduced, unit: percentage, value: 5, createdAt: null, updatedAt: null)");

    row.createdAt = 1'700'000'000'000'000;  // 2023-11-14T22:13:20Z
    row.updatedAt = 1'700'000'000'123'456;
    const auto stamped = vatModelOf(row);
    EXPECT_EQ(stamped.createdAt, "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(stamped.updatedAt, "2023-11-14T22:13:20.123456Z");
}

}  // namespace
}  // namespace brelo::db::daos
