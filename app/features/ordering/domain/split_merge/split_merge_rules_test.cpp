// The pure rules of splitting and merging: which sources count, the notes a merge leaves, the
// split-bill kind of the last payment and the merged payment state.
#include "app/features/ordering/domain/split_merge/split_merge_rules.h"

#include "app/database/generated/tables_payments.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

db::Transaction splitMergePayment(std::string id, db::TransactionTypeEnum type,
                                  std::optional<db::PaymentOptionsEnum> option, std::optional<std::int64_t> createdAt) {
    db::Transaction row;
    row.id = std::move(id);
    row.type = type;
    row.paymentOption = option;
    row.createdAt = createdAt;
    return row;
}

TEST(SplitMergeRulesTest, MergeSourcesDropBlanksTheTargetAndRepeatsInTheirOrder) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{"t"}, {}},
        {{" ", "", "t"}, {}},
        {{"b", "a", "b", "t", "a"}, {"b", "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanMergeSources(c.given, "t"), c.kept);
}

TEST(SplitMergeRulesTest, MergedNotesJoinTrimmedNotesAndSkipBlankOnes) {
    EXPECT_EQ(appendMergedNote("", std::optional<std::string>(" B ")), "B");
    EXPECT_EQ(appendMergedNote("A", std::optional<std::string>("B")), "A / B");
    EXPECT_EQ(appendMergedNote("A", std::optional<std::string>("  ")), "A");
    EXPECT_EQ(appendMergedNote("A", std::nullopt), "A");
    EXPECT_EQ(mergedSourceMarkerNote("t1", std::optional<std::string>(" B ")),
              "## ORDER MERGED ## Target Order ID: t1 ## Note: B");
    EXPECT_EQ(mergedSourceMarkerNote("t1", std::nullopt), "## ORDER MERGED ## Target Order ID: t1 ## ");
}

TEST(SplitMergeRulesTest, TheLatestPurchaseGivesThePaymentOption) {
    using db::PaymentOptionsEnum;
    using db::TransactionTypeEnum;
    struct Case {
        std::string name;
        std::vector<db::Transaction> payments;
        std::optional<PaymentOptionsEnum> expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, std::nullopt},
        {"refunds only", {splitMergePayment("r", TransactionTypeEnum::refund, PaymentOptionsEnum::splitItems, 5)},
         std::nullopt},
        {"latest wins",
         {splitMergePayment("a", TransactionTypeEnum::purchase, PaymentOptionsEnum::splitItems, 5),
          splitMergePayment("b", TransactionTypeEnum::purchase, PaymentOptionsEnum::splitAmount, 9),
          splitMergePayment("c", TransactionTypeEnum::refund, PaymentOptionsEnum::payInFull, 20)},
         PaymentOptionsEnum::splitAmount},
        {"no time never beats a time",
         {splitMergePayment("a", TransactionTypeEnum::purchase, std::nullopt, std::nullopt),
          splitMergePayment("b", TransactionTypeEnum::purchase, PaymentOptionsEnum::splitItems, 1),
          splitMergePayment("c", TransactionTypeEnum::purchase, PaymentOptionsEnum::splitAmount, std::nullopt)},
         PaymentOptionsEnum::splitItems},
        {"equal times keep the first",
         {splitMergePayment("a", TransactionTypeEnum::purchase, PaymentOptionsEnum::splitItems, 3),
          splitMergePayment("b", TransactionTypeEnum::purchase, PaymentOptionsEnum::splitAmount, 3)},
         PaymentOptionsEnum::splitItems},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastPurchasePaymentOption(c.payments), c.expected);
    }
}

TEST(SplitMergeRulesTest, OnlyItemsBesideAmountIsASplitConflict) {
    using db::PaymentOptionsEnum;
    EXPECT_TRUE(splitBillKindsConflict({PaymentOptionsEnum::splitItems, std::nullopt, PaymentOptionsEnum::splitAmount}));
    EXPECT_FALSE(splitBillKindsConflict({PaymentOptionsEnum::splitItems, PaymentOptionsEnum::splitItems}));
    EXPECT_FALSE(splitBillKindsConflict({PaymentOptionsEnum::splitEqually, PaymentOptionsEnum::splitAmount}));
    EXPECT_FALSE(splitBillKindsConflict({}));
}

TEST(SplitMergeRulesTest, AMergedOrderIsPaidOnceItsPaymentsLessDeductionsReachTheTotal) {
    EXPECT_EQ(mergedPaymentStatus(600, 0, 1000), db::PaymentStatusEnum::partiallyPaid);
    EXPECT_EQ(mergedPaymentStatus(1000, 0, 1000), db::PaymentStatusEnum::paid);
    EXPECT_EQ(mergedPaymentStatus(1000, 200, 800), db::PaymentStatusEnum::paid);
    EXPECT_EQ(mergedPaymentStatus(1000, 300, 800), db::PaymentStatusEnum::partiallyPaid);
}

}  // namespace
}  // namespace brelo::ordering
