// The payment step's refund refusals: their messages, titles and text forms.

#include "app/features/ordering/domain/refunds/refund_exceptions.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

TEST(RefundExceptionsTest, MessagesTitlesAndTextForms) {
    const RedemptionExceedsDueException over(1250, 2000);
    EXPECT_EQ(over.message(), "€20.00 is more than the €12.50 left to pay on this order. Nothing was taken.");
    EXPECT_EQ(over.title(), "Payment Not Taken");

    const RefundVoucherPayoutException payout("The voucher could not be made.", std::string("Refund"), "o-9");
    EXPECT_EQ(payout.orderId(), "o-9");
    EXPECT_STREQ(payout.what(), "RefundVoucherPayoutException: The voucher could not be made. (orderId: o-9)");

    EXPECT_EQ(toString(ProcessedVoidDecision::denyRefundExo), "ProcessedVoidDecision.denyRefundExo");
}

}  // namespace
}  // namespace brelo::ordering
