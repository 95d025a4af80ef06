// The refunds' services as the till's own registry builds them, over its database.

#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/ordering/data/refunds/generate_gift_receipt_code_use_case.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/data/refunds/refund_rows_reader.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;

class RefundsRegistryTest : public testing::WholeTillFixture {};

TEST_F(RefundsRegistryTest, GiftReceiptRowsCodesAndStoredRefundsComeFromTheRegistry) {
    auto receipt = db::GiftReceiptsCompanion::insert("QZGR:AAAA-BBBB-CCCC", "past-1", "line-1", 333, 56, "EUR");
    receipt.state = db::GiftReceiptStateEnum::issued;
    seed(receipt);
    auto refund = db::OrderablesCompanion::insert("refund-1", "sale-1");
    refund.isRefund = std::int64_t{1};
    refund.refundedOrderableId = std::optional<std::string>("line-1");
    refund.quantity = std::optional<std::int64_t>(2);
    seed(refund);

    auto rows = registry.get<GiftReceiptsDaoContract>();
    EXPECT_NE(rows, registry.get<GiftReceiptsDaoContract>()) << "a new access object at each lookup";
    EXPECT_TRUE(awaitTask(rows->getByCode("QZGR:AAAA-BBBB-CCCC")).has_value());
    EXPECT_EQ(awaitTask(rows->countBySourceOrderableId("line-1")), 1);

    const std::string code = awaitTask(registry.get<GenerateGiftReceiptCodeUseCase>()->call());
    EXPECT_TRUE(std::regex_match(code, std::regex("^QZGR:[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}$"))) << code;

    EXPECT_THAT(awaitTask(registry.get<RefundRowsReader>()->call({"line-1"})),
                ::testing::ElementsAre(StoredRefundRow{"refund-1", std::nullopt, 2, "line-1"}));
}

}  // namespace
}  // namespace brelo::ordering
