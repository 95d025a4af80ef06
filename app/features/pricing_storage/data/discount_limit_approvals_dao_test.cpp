#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"
#include "app/features/pricing_storage/test_support/discount_application_seed.h"

#include "app/database/table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::DiscountApplicationDaoTest;
using testing::PricingSilentExecutor;
using ApprovalsDao = DiscountLimitApprovalsDao;

db::DiscountLimitApproval limitApprovalRow(const std::string& id, const std::string& orderId = "order-1",
                                      std::int64_t cashierDiscount = 300) {
    db::DiscountLimitApproval row;
    row.id = id;
    row.orderId = orderId;
    row.requestedByUserId = "cashier";
    row.approvedByUserId = "manager";
    row.checkpoint = "payment";
    row.limitBps = 1500;
    row.basisAmount = 1000;
    row.cashierDiscountAmount = cashierDiscount;
    row.amountCurrency = "EUR";
    row.createdAt = testing::kApplicationSeedTime;
    row.updatedAt = testing::kApplicationSeedTime;
    return row;
}

class DiscountLimitApprovalsDaoTest : public DiscountApplicationDaoTest {
protected:
    std::vector<db::DiscountLimitApproval> storedApprovals() {
        return run([](db::Executor& ex) { return db::select<db::DiscountLimitApprovalsTable>(ex); });
    }
    std::vector<std::string> capturedInserts() {
        std::vector<std::string> out;
        for (const auto& [op, id, payload] : outbox("discount_limit_approvals")) {
            if (op == "insert") out.push_back(id);
        }
        return out;
    }
    void insertNew(const std::vector<db::DiscountLimitApproval>& approvals) {
        auto task = database.write(&ApprovalsDao::insertNew, approvals);
        brelo::testing::wait(std::move(task));
    }
};

TEST_F(DiscountLimitApprovalsDaoTest, StoresOnlyTheApprovalsNotStoredYet) {
    const auto first = limitApprovalRow("ap1");
    insertNew({first});
    // The same id offered again with other values leaves the stored row as it was.
    const auto changedFirst = limitApprovalRow("ap1", "order-1", 999);
    const auto second = limitApprovalRow("ap2");
    const auto third = limitApprovalRow("ap3", "order-2");
    insertNew({changedFirst, second, third});

    EXPECT_THAT(storedApprovals(), UnorderedElementsAre(first, second, third));
    EXPECT_THAT(capturedInserts(), ElementsAre("ap1", "ap2", "ap3"));

    // Only stored ones: nothing is written, and the call succeeds.
    insertNew({second, first});
    EXPECT_THAT(storedApprovals(), UnorderedElementsAre(first, second, third));
    EXPECT_THAT(capturedInserts(), ElementsAre("ap1", "ap2", "ap3"));
}

TEST_F(DiscountLimitApprovalsDaoTest, ADuplicateIdInOneCallStoresNothingOfIt) {
    insertNew({limitApprovalRow("ap0")});
    auto task = database.write(&ApprovalsDao::insertNew, std::vector<db::DiscountLimitApproval>{
                                                    limitApprovalRow("ap1"), limitApprovalRow("ap2"), limitApprovalRow("ap1", "order-1", 5)});
    EXPECT_ANY_THROW(brelo::testing::wait(std::move(task)));
    EXPECT_THAT(storedApprovals(), ElementsAre(limitApprovalRow("ap0")));
    EXPECT_THAT(capturedInserts(), ElementsAre("ap0"));
}

TEST_F(DiscountLimitApprovalsDaoTest, AnOrderAnswersItsOwnApprovals) {
    insertNew({limitApprovalRow("ap1"), limitApprovalRow("ap2", "order-2"), limitApprovalRow("ap3")});
    EXPECT_THAT(run([](db::Executor& ex) { return ApprovalsDao::getForOrder(ex, "order-1"); }),
                UnorderedElementsAre(limitApprovalRow("ap1"), limitApprovalRow("ap3")));
    EXPECT_THAT(run([](db::Executor& ex) { return ApprovalsDao::getForOrder(ex, "order-9"); }), IsEmpty());
}

TEST_F(DiscountLimitApprovalsDaoTest, AnEmptyListRunsNoStatement) {
    PricingSilentExecutor silent;
    EXPECT_NO_THROW(ApprovalsDao::insertNew(silent, {}));
}

TEST_F(DiscountLimitApprovalsDaoTest, ApprovalsWhoseOutboxCaptureFailsAreNotStored) {
    refuseOutboxWrites();
    auto task = database.write(&ApprovalsDao::insertNew, std::vector<db::DiscountLimitApproval>{limitApprovalRow("ap1")});
    EXPECT_ANY_THROW(brelo::testing::wait(std::move(task)));
    EXPECT_THAT(storedApprovals(), IsEmpty());
}

}  // namespace
}  // namespace brelo::pricing_storage
