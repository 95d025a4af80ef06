// The discount repository over a real database file: the catalogue discounts of the till,
// their gifts and combinations, and the discount lines it adds to and deletes from an order.

#include "app/features/ordering/data/discount/discount_repository_imp.h"

#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/data/discount/discounts_data_provider.h"
#include "app/features/ordering/test_support/discount_writer_fixtures.h"
#include "app/features/pricing_storage/test_support/discount_seed.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::int64_t> discountIdsOf(const std::vector<pricing_storage::DiscountModel>& discounts) {
    std::vector<std::int64_t> ids;
    for (const auto& discount : discounts) ids.push_back(discount.id.value_or(-1));
    std::sort(ids.begin(), ids.end());
    return ids;
}

class DiscountRepositoryTest : public pricing_storage::testing::DiscountDaoTest {
protected:
    void SetUp() override {
        discount(1);
        discount(2, {.deleted = true});
        discount(3, {.active = 0});
        discount(4, {.applyOnBlocks = 1, .maximumAmount = 5000});
        target(1, std::string("taxon"), "999", /*deleted=*/false);
    }

    std::shared_ptr<brelo::testing::FakeClock> lineClock = std::make_shared<brelo::testing::FakeClock>();
    std::shared_ptr<DeviceRoleState> role = testing::deviceRoleStateOf(DeviceRole::standalone);
    DiscountRepositoryImp repository{std::make_shared<testing::OwnTableLineStore>(testDatabase.shared(), lineClock),
                                     std::make_shared<PrimaryDiscountsDataProvider>(testDatabase.shared()), role,
                                     testDatabase.shared()};
};

TEST_F(DiscountRepositoryTest, ReadsTheDiscountsOfferedAtTheTill) {
    const auto one = brelo::testing::awaitTask(repository.getDiscountById(1));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->code, "CODE1");
    EXPECT_THAT(one->discountableTypes, ElementsAre("taxon"));
    EXPECT_EQ(brelo::testing::awaitTask(repository.getDiscountById(2)), std::nullopt);
    EXPECT_EQ(brelo::testing::awaitTask(repository.getDiscountById(3)), std::nullopt);

    EXPECT_THAT(discountIdsOf(brelo::testing::awaitTask(repository.getDiscountsByIds({1, 3, 2}))), ElementsAre(1, 3));
    EXPECT_THAT(brelo::testing::awaitTask(repository.getDiscountsByIds({})), IsEmpty());

    const auto all = brelo::testing::awaitTask(repository.getAll());
    EXPECT_THAT(discountIdsOf(all), ElementsAre(1, 4));
    for (const auto& discount : all) EXPECT_THAT(discount.discountableTypes, IsEmpty());

    EXPECT_THAT(discountIdsOf(brelo::testing::awaitTask(repository.getNonBlockDiscounts())), ElementsAre(1));
    EXPECT_THAT(discountIdsOf(brelo::testing::awaitTask(repository.getBlockDiscounts())), ElementsAre(4));
}

TEST_F(DiscountRepositoryTest, EligibilityKeepsTheGivenIdsTheDiscountTargets) {
    // Discount 4 targets nothing in particular: every given id qualifies.
    const auto open = brelo::testing::awaitTask(repository.checkDiscountEligibility(4, {10, 11}, {21}));
    EXPECT_THAT(open.variantIds, ElementsAre(10, 11));
    EXPECT_THAT(open.menuItemIds, ElementsAre(21));
    // Discount 1 targets a taxon none of them is filed under.
    const auto targeted = brelo::testing::awaitTask(repository.checkDiscountEligibility(1, {10}, {21}));
    EXPECT_THAT(targeted.variantIds, IsEmpty());
    EXPECT_THAT(targeted.menuItemIds, IsEmpty());
}

TEST_F(DiscountRepositoryTest, CombinationsHoldInEitherOrderAndAFailedLookupSaysNo) {
    seed(db::DiscountCombinationsCompanion::insert(1, std::optional<std::int64_t>(1), std::optional<std::int64_t>(4)));
    EXPECT_TRUE(brelo::testing::awaitTask(repository.canCombineDiscounts(1, 4)));
    EXPECT_TRUE(brelo::testing::awaitTask(repository.canCombineDiscounts(4, 1)));
    EXPECT_FALSE(brelo::testing::awaitTask(repository.canCombineDiscounts(1, 3)));
    sql("DROP TABLE discount_combinations");
    EXPECT_FALSE(brelo::testing::awaitTask(repository.canCombineDiscounts(1, 4)));
}

TEST_F(DiscountRepositoryTest, ReadsTheGiftOfADiscount) {
    seed(db::DiscountGiftsCompanion::insert(5, std::optional<std::int64_t>(1), std::optional<std::int64_t>(10),
                                            std::optional<std::int64_t>(2)));
    const auto gift = brelo::testing::awaitTask(repository.getDiscountGiftByDiscountId(1));
    ASSERT_TRUE(gift.has_value());
    EXPECT_EQ(gift->variantId, 10);
    EXPECT_EQ(gift->quantity, 2);
    EXPECT_EQ(brelo::testing::awaitTask(repository.getDiscountGiftByDiscountId(4)), std::nullopt);
}

TEST_F(DiscountRepositoryTest, AddsAndDeletesDiscountLinesOfAnOrder) {
    EXPECT_GT(brelo::testing::awaitTask(repository.addDiscountToOrder(4, "order-1", 2, 350)), 0);
    const auto lines = run([](db::Executor& ex) { return db::daos::OrderablesDao::getByOrderId(ex, "order-1"); });
    ASSERT_EQ(lines.size(), 1u);
    const auto line = OrderableModel::fromOrderable(lines[0]);
    ASSERT_TRUE(line.id.has_value());
    EXPECT_THAT(*line.id, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    EXPECT_EQ(line.orderableType, db::OrderableTypeEnum::discount);
    EXPECT_EQ(line.orderableId, "4");
    EXPECT_EQ(line.quantity, 2);
    EXPECT_EQ(line.unitPrice, 0);
    EXPECT_EQ(line.discountAmount, 0);
    EXPECT_EQ(line.totalAmount, 350);
    EXPECT_EQ(line.discountTotal, 350);
    EXPECT_EQ(line.undiscountedTotal, 0);
    EXPECT_EQ(line.discountedUnitPrice, 0);
    EXPECT_EQ(line.isRefund, 0);
    EXPECT_EQ(line.posDeviceId, 7);
    EXPECT_EQ(line.unitCurrency, db::CurrencyEnum::euro);

    EXPECT_EQ(brelo::testing::awaitTask(repository.deleteDiscount(*line.id)), 1);
    EXPECT_THAT(run([](db::Executor& ex) { return db::daos::OrderablesDao::getByOrderId(ex, "order-1"); }), IsEmpty());
}

}  // namespace
}  // namespace brelo::ordering
