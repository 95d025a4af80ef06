#include "app/features/catalogue/data/fees_dao.h"

#include "app/database/daos/sync/sql_lists.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"

#include <gmock/gmock.h>

#include <numeric>

namespace brelo::db::daos {
namespace {

using brelo::testing::wait;
using catalogue::FeesModel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

FeesCompanion feeRow(std::int64_t id, const char* name, std::int64_t amount) {
    auto fee = FeesCompanion::insert(id);
    fee.name = std::optional<std::string>(name);
    fee.currency = std::optional<std::string>("EUR");
    fee.vatRateId = std::optional<std::int64_t>(1);
    fee.amount = std::optional<std::int64_t>(amount);
    return fee;
}

FeeablesCompanion feeAttachment(std::int64_t id, std::int64_t feeId, std::int64_t modelId, const char* modelType) {
    auto link = FeeablesCompanion::insert(id);
    link.feeId = std::optional<std::int64_t>(feeId);
    link.modelId = std::optional<std::int64_t>(modelId);
    link.modelType = std::optional<std::string>(modelType);
    return link;
}

FeesModel feeModel(std::int64_t id, const char* name, std::int64_t amount) {
    return {.id = id, .name = name, .currency = "EUR", .vatRateId = 1, .amount = amount};
}

// Rate 1; fee 3 "Bottle deposit" (25), fee 4 "Bag" (10), fee 5 "Old" (99, deleted); product 1
// with variant 20, menu item 20 (the same id as the variant).
class FeesDaoTest : public testing::DaoTest {
protected:
    void SetUp() override {
        auto deleted = feeRow(5, "Old", 99);
        deleted.deletedAt = std::optional<std::int64_t>(1'600'000'000'000'000);
        seed(VatCompanion::insert("A", "Standard", "percentage", 18, 1), feeRow(3, "Bottle deposit", 25),
             feeRow(4, "Bag", 10), deleted, ProductsCompanion::insert("Water", "water", 1),
             VariantsCompanion::insert(1, 20), MenuItemsCompanion::insert(20));
    }
};

TEST_F(FeesDaoTest, GetByIdsReadsTheGivenFeesDeletedOnesIncluded) {
    EXPECT_THAT(wait(database.read(&FeesDao::getByIds, std::vector<std::int64_t>{})), IsEmpty());
    const auto found = wait(database.read(&FeesDao::getByIds, std::vector<std::int64_t>{3, 99, 5}));
    EXPECT_THAT(found, ElementsAre(Pair(3, feeModel(3, "Bottle deposit", 25)), Pair(5, feeModel(5, "Old", 99))));
}

// More ids than one statement may bind are read in several statements.
TEST_F(FeesDaoTest, GetByIdsReadsALongListInChunks) {
    std::vector<std::int64_t> ids(maxIdsPerStatement + 5000);
    std::iota(ids.begin(), ids.end(), 1000);
    ids.back() = 4;
    ids[10] = 3;
    const auto found = wait(database.read(&FeesDao::getByIds, ids));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.at(4).name, "Bag");
    EXPECT_EQ(found.at(3).name, "Bottle deposit");
}

TEST_F(FeesDaoTest, AFeeWithoutValuesHasThoseFieldsAbsent) {
    seed(FeesCompanion::insert(8));
    const auto fee = wait(database.read(&FeesDao::getFeeById, 8));
    ASSERT_TRUE(fee);
    EXPECT_EQ(*fee, FeesModel{.id = 8});
    EXPECT_EQ(fee->toJson().dump(), R"({"id":8,"name":null,"currency":null,"vat_rate_id":null,"amount":null})");
    EXPECT_FALSE(wait(database.read(&FeesDao::getFeeById, 77)));
}

// Each attachment of the item's own kind brings its fee, a repeated one twice; the other kind
// with the same id, and kinds the till does not read, bring nothing.
TEST_F(FeesDaoTest, AttachedFeesFollowTheItemsKind) {
    seed(feeAttachment(1, 3, 20, "variant"), feeAttachment(2, 3, 20, "variant"), feeAttachment(3, 5, 20, "variant"),
         feeAttachment(4, 4, 20, "restaurant_menu_item"), feeAttachment(5, 4, 20, "product"),
         feeAttachment(6, 4, 21, "variant"));
    EXPECT_THAT(wait(database.read(&FeesDao::getFeesForVariant, 20)),
                UnorderedElementsAre(feeModel(3, "Bottle deposit", 25), feeModel(3, "Bottle deposit", 25),
                                     feeModel(5, "Old", 99)));
    EXPECT_THAT(wait(database.read(&FeesDao::getFeesForMenuItem, 20)), ElementsAre(feeModel(4, "Bag", 10)));
    // Variant 21 has no row: its attachment reaches nothing.
    EXPECT_THAT(wait(database.read(&FeesDao::getFeesForVariant, 21)), IsEmpty());
}

TEST_F(FeesDaoTest, ProductFeesListsEveryFee) {
    EXPECT_THAT(wait(database.read(&FeesDao::productFees)),
                UnorderedElementsAre(feeModel(3, "Bottle deposit", 25), feeModel(4, "Bag", 10),
                                     feeModel(5, "Old", 99)));
}

// The attachment's times are stamped when the sync leaves them out, and kept when it gives them.
TEST_F(FeesDaoTest, AnAttachmentWithoutTimesIsStampedOnInsert) {
    auto given = feeAttachment(2, 3, 20, "variant");
    given.createdAt = std::optional<std::int64_t>(7);
    given.updatedAt = std::optional<std::int64_t>(8);
    seed(feeAttachment(1, 3, 20, "variant"), given);
    const auto rows = wait(database.read([](Executor& ex) { return select<FeeablesTable>(ex, {}, {}, "\"id\""); }));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0].createdAt && rows[0].updatedAt);
    EXPECT_GT(*rows[0].createdAt, 1'700'000'000'000'000);
    EXPECT_GT(*rows[0].updatedAt, 1'700'000'000'000'000);
    EXPECT_EQ(rows[1].createdAt, 7);
    EXPECT_EQ(rows[1].updatedAt, 8);
}

}  // namespace
}  // namespace brelo::db::daos
