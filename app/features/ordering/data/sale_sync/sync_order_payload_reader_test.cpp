#include "app/features/ordering/data/sale_sync/sync_order_payload_reader.h"

#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/table.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

class SyncOrderPayloadReaderTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override { registerTill(DeviceRole::standalone); }

    void storeSale() {
        db::Order order;
        order.id = "o1";
        order.orderType = db::OrderTypeEnum::order;
        order.salesChannel = db::SalesChannelEnum::pos;
        order.paymentStatus = db::PaymentStatusEnum::notPaid;
        order.status = db::OrderStatusEnum::pending;
        order.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
        order.totalCurrency = db::CurrencyEnum::euro;
        order.placedById = "staff-1";
        order.createdAt = 1'700'000'000'000'000;
        seed(order);
        for (const char* id : {"l1", "l2"}) {
            db::Orderable line;
            line.id = id;
            line.orderId = "o1";
            line.orderableType = db::OrderableTypeEnum::fee;
            line.orderableId = "10";
            line.quantity = 1;
            line.unitPrice = 500;
            line.totalAmount = 500;
            line.createdAt = 1'700'000'000'000'000;
            if (std::string(id) == "l2") line.deletedAt = 1'700'000'000'000'001;
            seed(line);
        }
        for (const char* id : {"a1", "a2"}) {
            db::DiscountApplicationsCompanion application;
            application.id = std::string(id);
            application.discountableType = std::optional<std::string>("order");
            application.discountableId = std::optional<std::string>("o1");
            application.type = db::conv::DiscountApplicationTypeConverter::Value(db::DiscountApplicationTypeEnum::manual);
            application.valueType = db::conv::DiscountTypeConverter::Value(db::DiscountTypeEnum::percentage);
            application.value = std::optional<std::int64_t>(1000);
            application.targetSelection =
                db::conv::DiscountTargetSelectionConverter::Value(db::DiscountTargetSelectionEnum::explicit_);
            if (std::string(id) == "a2") application.deletedAt = std::optional(db::conv::DateTimeEpochMicrosConverter::Value{1});
            db::DiscountAllocationsCompanion allocation;
            allocation.id = std::string("x-") + id;
            allocation.discountApplicationId = std::string(id);
            allocation.allocatableType = std::optional<std::string>("orderable");
            allocation.allocatableId = std::optional<std::string>("l1");
            allocation.amount = std::optional<std::int64_t>(50);
            allocation.discountApplicationIndex = std::optional<std::int64_t>(0);
            allocation.amountCurrency = std::optional<std::string>("EUR");
            seed(application, allocation);
        }
        seed(db::DiscountLimitApprovalsCompanion::insert("o1", "cashier", "manager", "line", 1000, 500, 50, "EUR",
                                                         std::string("ap-1")));
    }

};

template <typename Row>
std::vector<std::string> idsOf(const std::vector<Row>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(SyncOrderPayloadReaderTest, ReadsEveryPartOfTheSaleTrashedRowsIncludedInOneJob) {
    storeSale();
    auto read = registry.get<SyncOrderPayloadReader>();
    const auto jobsBefore = testDatabase.shared()->jobsDone();
    const auto payload = brelo::testing::awaitTask(read->read("o1"));
    EXPECT_EQ(testDatabase.shared()->jobsDone() - jobsBefore, 1u);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->order.id, std::optional<std::string>("o1"));
    std::vector<std::string> lineIds;
    for (const auto& line : payload->orderables) lineIds.push_back(*line.id);
    std::sort(lineIds.begin(), lineIds.end());
    EXPECT_EQ(lineIds, (std::vector<std::string>{"l1", "l2"}));
    EXPECT_EQ(idsOf(payload->discountApplications), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(idsOf(payload->discountAllocations), (std::vector<std::string>{"x-a1", "x-a2"}));
    EXPECT_EQ(idsOf(payload->discountLimitApprovals), (std::vector<std::string>{"ap-1"}));
}

TEST_F(SyncOrderPayloadReaderTest, AnOrderNotStoredGivesNothingAndAnEmptyIdIsRefused) {
    auto read = registry.get<SyncOrderPayloadReader>();
    EXPECT_FALSE(brelo::testing::awaitTask(read->read("nowhere")));
    EXPECT_THROW(brelo::testing::awaitTask(read->read("")), std::invalid_argument);
}

}  // namespace
}  // namespace brelo::ordering
