// The discount application and allocation providers over the till's own tables and over a
// satellite's replica, and the choosers between them by the till's role.

#include "app/features/ordering/data/discount/discount_data_providers.h"

#include "app/data/device_role_state.h"
#include "app/database/daos/dao_support.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/ordering/test_support/discount_writer_fixtures.h"
#include "testing/fake_clock.h"
#include "testing/run_in_job.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;

db::DiscountApplicationsCompanion providerApplication(const std::string& id, DiscountTypeEnum valueType,
                                                      std::optional<std::string> orderId = "order-1") {
    db::DiscountApplicationsCompanion record;
    record.id = id;
    record.discountableType = std::optional<std::string>("order");
    record.discountableId = std::move(orderId);
    record.type = db::conv::DiscountApplicationTypeConverter::Value(db::DiscountApplicationTypeEnum::manual);
    record.valueType = db::conv::DiscountTypeConverter::Value(valueType);
    record.value = std::optional<std::int64_t>(1000);
    record.title = std::optional<std::string>("Title " + id);
    record.targetSelection = db::conv::DiscountTargetSelectionConverter::Value(DiscountTargetSelectionEnum::explicit_);
    record.issuedByUserId = std::optional<std::string>("issuer");
    record.approvedByUserId = std::optional<std::string>("approver");
    return record;
}

db::DiscountAllocationsCompanion providerAllocation(const std::string& id, const std::string& applicationId,
                                                    const std::string& lineId, std::int64_t amount,
                                                    std::int64_t index) {
    db::DiscountAllocationsCompanion record;
    record.id = id;
    record.discountApplicationId = applicationId;
    record.allocatableType = std::optional<std::string>("orderable");
    record.allocatableId = std::optional<std::string>(lineId);
    record.amount = std::optional<std::int64_t>(amount);
    record.discountApplicationIndex = std::optional<std::int64_t>(index);
    record.amountCurrency = std::optional<std::string>("EUR");
    return record;
}

std::vector<std::string> idsOf(const std::vector<db::DiscountApplication>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

class DiscountProvidersTest : public ::testing::Test {
protected:
    template <typename F>
    auto run(F&& fn) {
        return brelo::testing::runInJob(testDatabase.database(), std::forward<F>(fn));
    }
    std::int64_t rowCount(const std::string& table) {
        return run([table](db::Executor& ex) {
            return db::readInteger(ex.runSelect("SELECT COUNT(*) FROM " + table, {}).values.front().at(0));
        });
    }

    // The same story told to one pair of providers; their answers are checked as it goes.
    void tellTheStory(const DiscountApplicationsDataProvider& applications,
                      const DiscountAllocationsDataProvider& allocations) {
        run([&](db::Executor& ex) {
            EXPECT_EQ(applications.maxIndexForOrder(ex, "order-1"), -1);
            applications.insertApplication(ex, providerApplication("app-manual", DiscountTypeEnum::percentage));
            auto offer = providerApplication("app-offer", DiscountTypeEnum::buyXGetY);
            offer.discountId = std::optional<std::int64_t>(77);
            applications.insertApplication(ex, offer);
            applications.insertApplication(ex, providerApplication("app-gone", DiscountTypeEnum::fixedAmount));
            applications.insertApplication(ex,
                                           providerApplication("app-other", DiscountTypeEnum::fixedAmount, "order-2"));
            allocations.insertAllocation(ex, providerAllocation("al-1", "app-manual", "line-1", 100, 0));
            allocations.insertAllocation(ex, providerAllocation("al-2", "app-offer", "line-1", 40, 1));
            allocations.insertAllocation(ex, providerAllocation("al-3", "app-gone", "line-1", 70, 2));
            allocations.insertAllocation(ex, providerAllocation("al-4", "app-other", "line-9", 5, 0));
            EXPECT_EQ(applications.deleteById(ex, "app-gone"), 1);

            // An application whose allocations are all live but which is itself deleted is
            // seen by the allocation reads without parents only.
            EXPECT_EQ(applications.maxIndexForOrder(ex, "order-1"), 1);
            EXPECT_EQ(applications.maxIndexForOrder(ex, "order-3"), -1);
            EXPECT_THAT(idsOf(applications.getForOrder(ex, "order-1")),
                        ::testing::UnorderedElementsAre("app-manual", "app-offer"));
            EXPECT_EQ(applications.getForOrderWithTrashed(ex, "order-1").size(), 3u);
            EXPECT_THAT(idsOf(applications.getBxgyForOrder(ex, "order-1")), ::testing::ElementsAre("app-offer"));
            EXPECT_EQ(applications.getById(ex, "app-gone"), std::nullopt);
            const auto manual = applications.findManualLineDiscountForOrderable(ex, "order-1", "line-1");
            ASSERT_TRUE(manual.has_value());
            EXPECT_EQ(manual->id, "app-manual");
            EXPECT_EQ(manual->valueType, DiscountTypeEnum::percentage);
            EXPECT_EQ(allocations.getForOrderable(ex, "line-1").size(), 3u);
            const auto withParents = allocations.getForOrderableWithParent(ex, "line-1");
            ASSERT_EQ(withParents.size(), 2u);
            for (const auto& record : withParents) {
                EXPECT_NE(record.allocation.discountApplicationId, "app-gone");
                EXPECT_EQ(record.targetSelection, DiscountTargetSelectionEnum::explicit_);
                EXPECT_EQ(record.value, 1000);
            }
            EXPECT_EQ(allocations.getForOrderWithParent(ex, "order-1").size(), 2u);
            EXPECT_EQ(allocations.sumBxgyForOrder(ex, "order-1"), 40);
            EXPECT_EQ(allocations.sumBxgyForOrder(ex, "order-2"), 0);

            // Attribution: with one both user columns are written (a missing approver
            // clears), without one neither.
            EXPECT_EQ(applications.updateValueAndTitle(ex, DiscountAttribution{"cashier", std::nullopt}, "app-manual",
                                                       "Manual 15%", 150, 1500),
                      1);
            auto stored = applications.getById(ex, "app-manual");
            EXPECT_EQ(stored->issuedByUserId, "cashier");
            EXPECT_EQ(stored->approvedByUserId, std::nullopt);
            EXPECT_EQ(stored->totalAllocatedAmount, 150);
            EXPECT_EQ(stored->value, 1500);
            applications.updateValueAndTitle(ex, std::nullopt, "app-offer", "Offer", 40, 10000);
            stored = applications.getById(ex, "app-offer");
            EXPECT_EQ(stored->issuedByUserId, "issuer");
            EXPECT_EQ(stored->approvedByUserId, "approver");
            EXPECT_EQ(stored->title, "Offer");
            EXPECT_EQ(applications.setApprover(ex, "manager", {"app-offer"}), 1);
            EXPECT_EQ(applications.getById(ex, "app-offer")->approvedByUserId, "manager");
            EXPECT_EQ(applications.setApprover(ex, "manager", {}), 0);
            EXPECT_EQ(applications.updateTotalAllocatedAmount(ex, "app-offer", 41), 1);
            EXPECT_EQ(applications.getById(ex, "app-offer")->totalAllocatedAmount, 41);

            // Allocation writes.
            EXPECT_EQ(allocations.updateAmount(ex, "al-1", 90), 1);
            EXPECT_EQ(allocations.updateAllocatableId(ex, "al-1", "line-2"), 1);
            const auto moved = allocations.getForOrderable(ex, "line-2");
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(moved[0].amount, 90);
            EXPECT_EQ(allocations.deleteByIds(ex, {}), 0);
            EXPECT_EQ(applications.deleteByIds(ex, {}), 0);
            EXPECT_EQ(allocations.deleteForApplication(ex, "app-offer"), 1);
            EXPECT_TRUE(allocations.getForApplication(ex, "app-offer").empty());
            // Without live allocations the application is still the order's, but no longer
            // among the order's allocations with their parents.
            EXPECT_THAT(idsOf(applications.getForOrder(ex, "order-1")),
                        ::testing::UnorderedElementsAre("app-manual", "app-offer"));
            for (const auto& record : allocations.getForOrderWithParent(ex, "order-1")) {
                EXPECT_NE(record.allocation.discountApplicationId, "app-offer");
            }
            EXPECT_EQ(allocations.getForApplicationIdsWithTrashed(ex, {"app-offer", "app-manual"}).size(), 2u);
            EXPECT_TRUE(allocations.getForApplicationIdsWithTrashed(ex, {}).empty());
            EXPECT_EQ(allocations.deleteByIds(ex, {"al-1", "al-4"}), 2);
            EXPECT_TRUE(allocations.getForApplication(ex, "app-other").empty());

            // A batch replaces rows of the same id whole.
            auto row = *applications.getById(ex, "app-manual");
            row.title = "Replaced";
            applications.upsertMultiple(ex, {row});
            EXPECT_EQ(applications.getById(ex, "app-manual"), row);
            auto allocationRow = allocations.getForApplicationIdsWithTrashed(ex, {"app-manual"}).at(0);
            allocationRow.deletedAt.reset();
            allocationRow.amount = 12;
            allocations.upsertMultiple(ex, {allocationRow});
            EXPECT_EQ(allocations.getForApplication(ex, "app-manual"),
                      std::vector<db::DiscountAllocation>{allocationRow});
            EXPECT_EQ(applications.deleteByIds(ex, {"app-manual", "app-offer"}), 2);
            EXPECT_TRUE(applications.getForOrder(ex, "order-1").empty());
        });
    }

    std::shared_ptr<brelo::testing::FakeClock> clock = std::make_shared<brelo::testing::FakeClock>();
    brelo::testing::TestDatabase testDatabase;
};

TEST_F(DiscountProvidersTest, TheOwnTableProvidersKeepToTheOwnTables) {
    tellTheStory(PrimaryDiscountApplicationsDataProvider(clock), PrimaryDiscountAllocationsDataProvider(clock));
    EXPECT_EQ(rowCount("discount_applications"), 4);
    EXPECT_EQ(rowCount("local_slave_discount_applications"), 0);
    EXPECT_EQ(rowCount("local_slave_discount_allocations"), 0);
}

TEST_F(DiscountProvidersTest, TheReplicaProvidersAnswerAsTheOwnTableOnesAndKeepToTheReplica) {
    tellTheStory(LocalDiscountApplicationsDataProvider(clock), LocalDiscountAllocationsDataProvider(clock));
    EXPECT_EQ(rowCount("local_slave_discount_applications"), 4);
    EXPECT_EQ(rowCount("local_slave_discount_allocations"), 4);
    EXPECT_EQ(rowCount("discount_applications"), 0);
    EXPECT_EQ(rowCount("discount_allocations"), 0);
}

TEST_F(DiscountProvidersTest, TheReplicaRefusesASecondManualLineDiscountOnOneLine) {
    const LocalDiscountApplicationsDataProvider applications(clock);
    const LocalDiscountAllocationsDataProvider allocations(clock);
    run([&](db::Executor& ex) {
        for (const char* id : {"m-1", "m-2"}) {
            applications.insertApplication(ex, providerApplication(id, DiscountTypeEnum::fixedAmount));
            allocations.insertAllocation(ex, providerAllocation(std::string("al-") + id, id, "line-1", 10, 0));
        }
        EXPECT_THROW(applications.findManualLineDiscountForOrderable(ex, "order-1", "line-1"),
                     db::daos::TooManyRowsException);
    });
}

TEST_F(DiscountProvidersTest, TheChoosersFollowTheTillsRoleAtEveryCall) {
    struct Case {
        DeviceRole role;
        bool local;
    };
    for (const auto c :
         {Case{DeviceRole::standalone, false}, Case{DeviceRole::master, false}, Case{DeviceRole::slave, true}}) {
        SCOPED_TRACE(deviceRoleName(c.role));
        const auto state = testing::deviceRoleStateOf(c.role);
        auto localApplications = std::make_shared<LocalDiscountApplicationsDataProvider>(clock);
        auto primaryApplications = std::make_shared<PrimaryDiscountApplicationsDataProvider>(clock);
        auto localAllocations = std::make_shared<LocalDiscountAllocationsDataProvider>(clock);
        auto primaryAllocations = std::make_shared<PrimaryDiscountAllocationsDataProvider>(clock);
        const DynamicDiscountApplicationsDataProvider applications(state, localApplications, primaryApplications);
        const DynamicDiscountAllocationsDataProvider allocations(state, localAllocations, primaryAllocations);
        EXPECT_EQ(applications.getProvider(),
                  c.local ? std::shared_ptr<DiscountApplicationsDataProvider>(localApplications)
                          : std::shared_ptr<DiscountApplicationsDataProvider>(primaryApplications));
        EXPECT_EQ(allocations.getProvider(),
                  c.local ? std::shared_ptr<DiscountAllocationsDataProvider>(localAllocations)
                          : std::shared_ptr<DiscountAllocationsDataProvider>(primaryAllocations));
    }
}

TEST_F(DiscountProvidersTest, BeforeTheRoleIsKnownTheChoosersFailWithTheirOwnMessage) {
    const auto state = testing::unknownDeviceRoleState();
    const DynamicDiscountApplicationsDataProvider applications(
        state, std::make_shared<LocalDiscountApplicationsDataProvider>(clock),
        std::make_shared<PrimaryDiscountApplicationsDataProvider>(clock));
    const DynamicDiscountAllocationsDataProvider allocations(
        state, std::make_shared<LocalDiscountAllocationsDataProvider>(clock),
        std::make_shared<PrimaryDiscountAllocationsDataProvider>(clock));
    EXPECT_THAT([&] { applications.getProvider(); },
                ::testing::ThrowsMessage<std::logic_error>(::testing::StrEq(
                    "DynamicDiscountApplicationsDataProvider used before DeviceRoleState.init() — discount writes have "
                    "no role yet.")));
    EXPECT_THAT([&] { allocations.getProvider(); },
                ::testing::ThrowsMessage<std::logic_error>(::testing::StrEq(
                    "DynamicDiscountAllocationsDataProvider used before DeviceRoleState.init() — discount writes have "
                    "no role yet.")));
}

}  // namespace
}  // namespace brelo::ordering
