// The payments of an order as the payment repository reads them from the till's main tables:
// which transactions count, what rows come with them, and the signed amount each adds.

#include "app/data/database_module.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/ordering/data/repositories/payment_repository_imp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::TransactionTypeEnum;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

db::TransactionsCompanion orderPayment(const std::string& id, const std::string& orderId, std::int64_t amount,
                                       std::optional<TransactionTypeEnum> type = TransactionTypeEnum::purchase) {
    auto row = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, amount);
    row.id = id;
    row.type = type;
    row.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
    row.transactionId = std::optional<std::string>(orderId);
    return row;
}

db::TransactionsCompanion paidBy(db::TransactionsCompanion row, db::PaymentMethodTypeEnum type, const std::string& detailId) {
    row.paymentMethodType = std::optional<db::PaymentMethodTypeEnum>(type);
    row.paymentMethodId = std::optional<std::string>(detailId);
    return row;
}

db::TransactionsCompanion byMethod(db::TransactionsCompanion row, std::int64_t methodId) {
    row.paymentMethodTypeId = std::optional<std::int64_t>(methodId);
    return row;
}

class PaymentRepositoryImpTest : public db::daos::testing::DaoTest {
protected:
    PaymentRepositoryImp repository{testDatabase.shared()};
};

// One text per record: the transaction, then whichever parts came with it.
std::vector<std::string> recordTexts(const std::vector<TransactionsDto>& records) {
    std::vector<std::string> texts;
    for (const auto& r : records) {
        std::string text = r.transaction ? r.transaction->id : "?";
        if (r.fiscalReceipt) text += " receipt " + r.fiscalReceipt->id;
        if (r.cashPayment) text += " cash " + std::to_string(r.cashPayment->tendered.value_or(0));
        if (r.refundReceiptPayment) text += " refund-receipt " + r.refundReceiptPayment->barcode;
        if (r.customPayment) text += " custom " + r.customPayment->transactionReference.value_or("");
        texts.push_back(std::move(text) + " = " + std::to_string(r.signedAmount()));
    }
    return texts;
}

TEST_F(PaymentRepositoryImpTest, AnOrdersPaymentsComeWithTheirReceiptsAndTenderRows) {
    seed(paidBy(orderPayment("cash", "o1", 1000), db::PaymentMethodTypeEnum::cashPayment, "cp1"),
         db::CashPaymentsCompanion::insert(db::CashableTypeEnum::order, "o1", std::string("cp1"),
                                           std::optional<std::int64_t>(2000), std::optional<std::int64_t>(1000)),
         paidBy(orderPayment("custom", "o1", 300), db::PaymentMethodTypeEnum::customPayment, "cu1"),
         db::CustomPaymentsCompanion::insert(5, std::string("cu1"), std::optional<std::string>("ref-42")),
         paidBy(orderPayment("back", "o1", 200, TransactionTypeEnum::refund), db::PaymentMethodTypeEnum::refundReceiptPayment,
                "rr1"),
         db::RefundReceiptPaymentsCompanion::insert("Receipt", "BAR-1", "gift", std::string("rr1")),
         // A cash row under another method type is not this payment's tender.
         paidBy(orderPayment("card", "o1", 400, std::nullopt), db::PaymentMethodTypeEnum::customPayment, "cp1"),
         orderPayment("fix", "o1", 900, TransactionTypeEnum::adjustment), orderPayment("elsewhere", "o2", 700),
         db::FiscalReceiptsCompanion::insert("fr1"), db::FiscalReceiptsCompanion::insert("fr2"),
         db::TransactionFiscalReceiptsCompanion::insert("link1", "cash", "fr1"),
         db::TransactionFiscalReceiptsCompanion::insert("link2", "cash", "fr2"));

    EXPECT_THAT(recordTexts(awaitTask(repository.getTransactionsByOrder("o1"))),
                UnorderedElementsAre("cash receipt fr1 cash 2000 = 1000", "cash receipt fr2 cash 2000 = 1000",
                                     "custom custom ref-42 = 300", "back refund-receipt BAR-1 = -200", "card = 400"));
    EXPECT_TRUE(awaitTask(repository.getTransactionsByOrder("o-none")).empty());
}

TEST_F(PaymentRepositoryImpTest, OnlyPaymentsByADeductibleMethodAreDeductible) {
    seed(db::PaymentMethodsCompanion::insert(1, {}, std::optional<std::string>("Points"), {}, {}, std::optional<bool>(true)),
         db::PaymentMethodsCompanion::insert(2, {}, std::optional<std::string>("Cash"), {}, {}, std::optional<bool>(false)),
         byMethod(orderPayment("points", "o1", 300), 1), byMethod(orderPayment("cash", "o1", 700), 2),
         byMethod(orderPayment("points-back", "o1", 100, TransactionTypeEnum::refund), 1),
         byMethod(orderPayment("points-fix", "o1", 50, TransactionTypeEnum::adjustment), 1),
         byMethod(orderPayment("untyped", "o1", 20, std::nullopt), 1), byMethod(orderPayment("other", "o2", 300), 1));
    std::vector<std::string> ids;
    for (const auto& t : awaitTask(repository.getDeductibleTransactionsById("o1"))) {
        ids.push_back(t.id.value_or("?") + " " + std::to_string(t.amount.value_or(0)));
    }
    EXPECT_THAT(ids, UnorderedElementsAre("points 300", "untyped 20"));
}

TEST(TransactionsDtoTest, TheSignedAmountCountsRefundsAgainstAndAdjustmentsNotAtAll) {
    const auto signedOf = [](std::optional<TransactionTypeEnum> type) {
        db::Transaction row;
        row.amount = 250;
        row.type = type;
        return TransactionsDto{.transaction = row}.signedAmount();
    };
    EXPECT_EQ(signedOf(TransactionTypeEnum::purchase), 250);
    EXPECT_EQ(signedOf(TransactionTypeEnum::topUp), 250);
    EXPECT_EQ(signedOf(std::nullopt), 250);
    EXPECT_EQ(signedOf(TransactionTypeEnum::refund), -250);
    EXPECT_EQ(signedOf(TransactionTypeEnum::adjustment), 0);
    EXPECT_EQ(TransactionsDto{}.signedAmount(), 0) << "no transaction";
}

}  // namespace
}  // namespace brelo::ordering
