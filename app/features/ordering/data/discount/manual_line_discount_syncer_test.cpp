// A cashier's line discount kept as a manual application, through the syncer of the real
// registration over a database file: a line of 2 x 500 with add-ons of 1 x 150 and 2 x 80.

#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"

#include "app/database/table.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::OrderableTypeEnum;

TEST(ManualLineDiscountTitles, MoneyTextHasEuroSignGroupingAndTwoDecimals) {
    EXPECT_EQ(manualDiscountMoneyText(300), "\u20AC3.00");
    EXPECT_EQ(manualDiscountMoneyText(5), "\u20AC0.05");
    EXPECT_EQ(manualDiscountMoneyText(123456789), "\u20AC1,234,567.89");
    EXPECT_EQ(manualDiscountMoneyText(100000), "\u20AC1,000.00");
}

class ManualLineDiscountSyncerTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registerTill(DeviceRole::standalone);
        line("burger", std::nullopt, OrderableTypeEnum::variant, 2, 500);
        line("cheese", std::string("burger"), OrderableTypeEnum::addon, 1, 150);
        line("bacon", std::string("burger"), OrderableTypeEnum::addon, 2, 80);
        syncer = registry.get<ManualLineDiscountSyncer>();
    }

    void line(const std::string& id, std::optional<std::string> parent, OrderableTypeEnum type, std::int64_t quantity,
              std::int64_t price) {
        OrderableModel row;
        row.id = id;
        row.orderId = "order-1";
        row.parentOrderableId = std::move(parent);
        row.orderableType = type;
        row.orderableId = "17";
        row.quantity = quantity;
        row.unitPrice = price;
        row.originalUnitPrice = price;
        row.totalAmount = quantity * price;
        row.undiscountedTotal = quantity * price;
        run([&](db::Executor& executor) { db::daos::OrderablesDao::create(executor, clock, row); });
    }

    // The burger priced with a whole percent or a fixed amount (or no discount).
    CalculatedDiscountEntity burger(std::optional<std::int64_t> percent, std::optional<std::int64_t> amount = {},
                                    std::int64_t quantity = 2, std::int64_t price = 500) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.originalUnitPrice = Money::fromInt(price);
        entity.discountPercentage = percent;
        if (amount) entity.discountAmount = Money::fromInt(*amount);
        return CalculateDiscountUseCase().call(entity);
    }

    std::vector<db::DiscountApplication> liveApplications() {
        return run([](db::Executor& executor) {
            return db::select<db::DiscountApplicationsTable>(executor, "\"deleted_at\" IS NULL", {});
        });
    }
    // Live allocations by line.
    std::map<std::string, std::int64_t> liveAllocations() {
        std::map<std::string, std::int64_t> byLine;
        for (const auto& row : run([](db::Executor& executor) {
                 return db::select<db::DiscountAllocationsTable>(executor, "\"deleted_at\" IS NULL", {});
             })) {
            byLine[row.allocatableId.value_or("")] += row.amount.value_or(0);
        }
        return byLine;
    }

    std::shared_ptr<ManualLineDiscountSyncer> syncer;
};

using Allocations = std::map<std::string, std::int64_t>;

TEST_F(ManualLineDiscountSyncerTest, PercentageReachesTheAddOnsAndMatchesThePreview) {
    EXPECT_EQ(syncer, registry.get<ManualLineDiscountSyncer>());
    EXPECT_EQ(awaitTask(syncer->previewManualEditTotal(burger(10), std::string("burger"))), 131);
    EXPECT_EQ(awaitTask(syncer->previewManualEditTotal(burger(10), std::nullopt)), 100);
    EXPECT_EQ(awaitTask(syncer->previewManualEditTotal(burger(std::nullopt), std::string("burger"))), 0);
    EXPECT_TRUE(liveApplications().empty());

    awaitTask(syncer->applyManualEdit(DiscountAttribution{.issuedByUserId = "cashier-1"}, burger(10), "order-1", "burger"));
    const auto applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0].title, "Manual 10%");
    EXPECT_EQ(applications[0].value, 1000);
    EXPECT_EQ(applications[0].totalAllocatedAmount, 131);
    EXPECT_EQ(applications[0].type, db::DiscountApplicationTypeEnum::manual);
    EXPECT_EQ(applications[0].targetSelection, db::DiscountTargetSelectionEnum::explicit_);
    EXPECT_EQ(applications[0].issuedByUserId, "cashier-1");
    EXPECT_EQ(liveAllocations(), (Allocations{{"burger", 100}, {"cheese", 15}, {"bacon", 16}}));

    const auto found = awaitTask(syncer->lineDiscountsForOrder("order-1"));
    EXPECT_EQ(found.allocatedLines, (std::set<std::string>{"bacon", "burger", "cheese"}));
    ASSERT_TRUE(found.manualByLine.contains("burger"));
    EXPECT_EQ(found.manualByLine.at("burger").id, applications[0].id);
}

TEST_F(ManualLineDiscountSyncerTest, FixedAmountStaysOnTheLine) {
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(std::nullopt, 300), "order-1", "burger"));
    const auto applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0].title, "Manual \u20AC3.00");
    EXPECT_EQ(applications[0].value, 300);
    EXPECT_EQ(applications[0].valueType, db::DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(liveAllocations(), (Allocations{{"burger", 300}}));
}

TEST_F(ManualLineDiscountSyncerTest, EditsUpdateInPlaceOrReplace) {
    awaitTask(syncer->applyManualEdit(DiscountAttribution{.issuedByUserId = "cashier-1"}, burger(10), "order-1", "burger"));
    const auto first = liveApplications().at(0).id;

    awaitTask(syncer->applyManualEdit(std::nullopt, burger(15), "order-1", "burger"));
    auto applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0].id, first);
    EXPECT_EQ(applications[0].title, "Manual 15%");
    EXPECT_EQ(applications[0].value, 1500);
    // 15 % of 150 leaves 127.5, rounded to 128: a saving of 22.
    EXPECT_EQ(liveAllocations(), (Allocations{{"burger", 150}, {"cheese", 22}, {"bacon", 24}}));

    // A new add-on: the targets no longer match, so the application is replaced.
    line("sauce", std::string("burger"), OrderableTypeEnum::addon, 1, 100);
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(15), "order-1", "burger"));
    applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_NE(applications[0].id, first);
    EXPECT_EQ(applications[0].issuedByUserId, "cashier-1");  // the replaced one's attribution
    const auto second = applications[0].id;

    // Percentage to fixed: replaced.
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(std::nullopt, 300), "order-1", "burger"));
    applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_NE(applications[0].id, second);
    EXPECT_EQ(liveAllocations(), (Allocations{{"burger", 300}}));

    // No discount type: removed.
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(std::nullopt), "order-1", "burger"));
    EXPECT_TRUE(liveApplications().empty());
    EXPECT_TRUE(liveAllocations().empty());
}

TEST_F(ManualLineDiscountSyncerTest, ZeroPercentRemovesAndWritesNothing) {
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(10), "order-1", "burger"));
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(0), "order-1", "burger"));
    EXPECT_TRUE(liveApplications().empty());
}

TEST_F(ManualLineDiscountSyncerTest, RepricingKeepsTheCashiersValue) {
    awaitTask(syncer->applyManualEdit(std::nullopt, burger(std::nullopt, 800), "order-1", "burger"));
    // The line now comes to 1 x 500.
    awaitTask(syncer->rescaleForRecalc(burger(std::nullopt, 800, 1, 500), "order-1", "burger"));
    const auto applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0].value, 800);
    EXPECT_EQ(liveAllocations(), (Allocations{{"burger", 500}}));

    // A line without a manual discount is left alone.
    awaitTask(syncer->rescaleForRecalc(burger(10), "order-1", "cheese"));
    EXPECT_EQ(liveApplications().size(), 1u);
}

TEST_F(ManualLineDiscountSyncerTest, SplittingMovesPartOfTheDiscountWithItsAttribution) {
    line("burger-2", std::nullopt, OrderableTypeEnum::variant, 1, 500);
    awaitTask(syncer->applyManualEdit(DiscountAttribution{.issuedByUserId = "cashier-1", .approvedByUserId = "boss"},
                                      burger(std::nullopt, 300), "order-1", "burger"));
    awaitTask(syncer->splitManualLineDiscount(100, "burger-2", 200, "order-1", "burger", "order-1"));
    const auto applications = liveApplications();
    ASSERT_EQ(applications.size(), 2u);
    std::map<std::string, db::DiscountApplication> byValue;
    for (const auto& application : applications) byValue[std::to_string(application.value.value_or(-1))] = application;
    ASSERT_TRUE(byValue.contains("200"));
    ASSERT_TRUE(byValue.contains("100"));
    EXPECT_EQ(byValue["100"].issuedByUserId, "cashier-1");
    EXPECT_EQ(byValue["100"].approvedByUserId, "boss");
    EXPECT_EQ(byValue["100"].title, "Manual \u20AC1.00");
    EXPECT_EQ(liveAllocations(), (Allocations{{"burger", 200}, {"burger-2", 100}}));
}

}  // namespace
}  // namespace brelo::ordering
