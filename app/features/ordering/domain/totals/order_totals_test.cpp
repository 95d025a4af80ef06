// The totals of a sale from its lines, deductible payments and invoice charges.

#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/test_support/totals_fixtures.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using testing::amountRow;
using testing::deductiblePayment;

class OrderTotalsCalculatorTest : public ::testing::Test {
protected:
    OrderTotalsResult totalsOf(OrderTotalsInput input) const { return calculator->calculateTotals(input); }

    std::shared_ptr<OrderTotalsCalculator> calculator = testing::totalsCalculatorOver(testing::vatCacheOf());
};

std::vector<std::string> rowTexts(const std::vector<DetailedVatBreakdownRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(fmt::format("{} net {} vat {}", row.code, row.netMinor, row.vatMinor));
    return texts;
}

std::vector<std::string> displayTexts(const std::vector<VatBreakdownModel>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(fmt::format("{}{} {}", row.vatRate->code, row.isRefund ? " refund" : "", row.total.amount));
    return texts;
}

TEST_F(OrderTotalsCalculatorTest, ASaleOfItemsFeesAndDiscountLines) {
    auto fee = amountRow("f", OrderableTypeEnum::fee, 105, 2, 5);
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153),
                                            amountRow("b", OrderableTypeEnum::menuItem, 500, 1, 76),
                                            amountRow("c", OrderableTypeEnum::addon, 118, 1, 18), fee,
                                            amountRow("d", OrderableTypeEnum::discount, 100, std::nullopt, 0)},
                                  .paidAmount = 600,
                                  .bxgyDiscountTotal = 40});
    const auto& t = result.totals;
    EXPECT_EQ(t.total, 1623);  // 1000 + 500 + 118 + 105 − 100
    EXPECT_EQ(t.subTotal, 1371);
    EXPECT_EQ(t.refundExcludedSubTotal, 1371);
    EXPECT_EQ(t.vatTotal, 252);
    EXPECT_EQ(t.feesTotal, 100);
    EXPECT_EQ(t.discountTotal, 140);
    EXPECT_EQ(t.originalTotal, 1723);
    EXPECT_EQ(t.refundTotal, 0);
    EXPECT_EQ(t.loyaltyTotal, 1623);
    EXPECT_EQ(t.paidAmount, 600);
    EXPECT_EQ(t.remainingAmountToBePaid, 1023);
    EXPECT_EQ(t.redeemableTotal, 1623);
    EXPECT_EQ(result.redeemedAmount, 0);
    EXPECT_THAT(rowTexts(result.lineVatRows), ElementsAre("MT_18_F net 1371 vat 247", "MT_5_R net 100 vat 5"));
    EXPECT_THAT(rowTexts(result.detailedVatRows), rowTexts(result.lineVatRows));
    EXPECT_THAT(displayTexts(result.vatBreakdown), ElementsAre("MT_18_F 247", "MT_5_R 5"));
}

TEST_F(OrderTotalsCalculatorTest, TipAndMessageLinesCountOnlyInTheTotal) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153),
                                            amountRow("t", OrderableTypeEnum::tip, 300, 1, 46),
                                            amountRow("m", OrderableTypeEnum::productionMessage, 50, 1, 8)}});
    const auto& t = result.totals;
    EXPECT_EQ(t.total, 1350);
    EXPECT_EQ(t.subTotal, 847);
    EXPECT_EQ(t.vatTotal, 153);
    EXPECT_EQ(t.feesTotal, 0);
    EXPECT_EQ(t.refundTotal, 0);
    EXPECT_EQ(t.tipTotal, 0);
    EXPECT_THAT(displayTexts(result.vatBreakdown), ElementsAre("MT_18_F 153"));
}

TEST_F(OrderTotalsCalculatorTest, ARefundDiscountLineIsSubtractedOnceAndCountsAsARefund) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153),
                                            amountRow("r", OrderableTypeEnum::discount, 200, std::nullopt, 0, true)}});
    EXPECT_EQ(result.totals.total, 800);
    EXPECT_EQ(result.totals.refundTotal, 200);
    EXPECT_EQ(result.totals.discountTotal, 0);
    EXPECT_EQ(result.totals.originalTotal, 800);
}

TEST_F(OrderTotalsCalculatorTest, DeletedLinesCountNowhere) {
    auto deleted = amountRow("x", OrderableTypeEnum::variant, 5000, 1, 763);
    deleted.deletedAt = MarkedTime::utcAt(7);
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153), deleted}});
    EXPECT_EQ(result.totals.total, 1000);
    EXPECT_EQ(result.totals.vatTotal, 153);
}

TEST_F(OrderTotalsCalculatorTest, DeductiblesBeyondTheLinesPayTheShippingCharge) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)},
                                  .deductibleTransactions = {deductiblePayment(1000), deductiblePayment(500)},
                                  .paidAmount = 200,
                                  .shippingCharge = InvoiceCharge::priced(800, true, 18, 1)});
    const auto& t = result.totals;
    EXPECT_EQ(t.chargesDue, 300);
    EXPECT_EQ(t.total, 300);
    EXPECT_EQ(t.redeemableTotal, 1800);
    EXPECT_EQ(result.redeemedAmount, 1500);
    EXPECT_EQ(t.deductiblePaymentsTotal, 1500);
    EXPECT_EQ(t.remainingAmountToBePaid, 300 + 1500 - 200);
    EXPECT_EQ(t.subTotal, 0);
    EXPECT_EQ(t.originalTotal, 1800);
    // The lines' VAT is all redeemed; the charge's VAT stays.
    EXPECT_THAT(rowTexts(result.detailedVatRows), ElementsAre("MT_18_F net 0 vat 0"));
    EXPECT_EQ(t.vatTotal, 122);
    EXPECT_THAT(displayTexts(result.vatBreakdown), ElementsAre("MT_18_F 0"));
}

TEST_F(OrderTotalsCalculatorTest, DeductiblesBeyondTheLinesWithoutChargesCountNowhere) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)},
                                  .deductibleTransactions = {deductiblePayment(1500)}});
    EXPECT_EQ(result.totals.total, 0);
    EXPECT_EQ(result.totals.chargesDue, 0);
    EXPECT_EQ(result.totals.redeemableTotal, 1000);
    EXPECT_EQ(result.redeemedAmount, 1000);
    EXPECT_EQ(result.totals.remainingAmountToBePaid, 1500);
}

TEST_F(OrderTotalsCalculatorTest, ARefundOrderAbsorbsNoDeductibleAmount) {
    const auto result = totalsOf({.lines = {amountRow("r", OrderableTypeEnum::variant, 1000, 1, 153, true)},
                                  .deductibleTransactions = {deductiblePayment(400)}});
    EXPECT_EQ(result.totals.total, -1000);
    EXPECT_EQ(result.totals.subTotal, 0);
    EXPECT_EQ(result.totals.refundTotal, 847);
    EXPECT_EQ(result.totals.refundExcludedSubTotal, -847);
    EXPECT_EQ(result.totals.redeemableTotal, 0);
    EXPECT_EQ(result.totals.loyaltyTotal, 0);
    EXPECT_THAT(rowTexts(result.detailedVatRows), ElementsAre("MT_18_F net -847 vat -153"));
    EXPECT_THAT(displayTexts(result.vatBreakdown), ElementsAre("MT_18_F refund 153"));
}

TEST_F(OrderTotalsCalculatorTest, TheSubTotalIsTheExactScaledFractionRoundedAwayFromZero) {
    // N 1017, T 1200, K 1000: 1017 × 200 ÷ 1200 = 169.5, which a double ratio turns into 169.
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1200, 1, 183)},
                                  .deductibleTransactions = {deductiblePayment(1000)}});
    EXPECT_EQ(result.totals.subTotal, 170);
    EXPECT_EQ(result.totals.refundExcludedSubTotal, 170);
    EXPECT_EQ(result.totals.total, 200);
}

TEST_F(OrderTotalsCalculatorTest, TheStoredSubTotalScalesItemsLessRefundsHalfAwayFromZero) {
    // N − R′ = 1001 over T = 1000 (a discount line of 1), G = 500: 500.5 → 501.
    const auto positive = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1001, 1, 0),
                                              amountRow("d", OrderableTypeEnum::discount, 1, std::nullopt, 0)},
                                    .deductibleTransactions = {deductiblePayment(500)}});
    EXPECT_EQ(positive.totals.refundExcludedSubTotal, 501);
    // N − R′ = 3000 − 4001 = −1001 with a tip bringing T to 1000: −500.5 → −501.
    const auto negative = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 3000, 1, 0),
                                              amountRow("r", OrderableTypeEnum::variant, 4001, 1, 0, true),
                                              amountRow("t", OrderableTypeEnum::tip, 2001, std::nullopt, 0)},
                                    .deductibleTransactions = {deductiblePayment(500)}});
    EXPECT_EQ(negative.totals.refundExcludedSubTotal, -501);
}

TEST_F(OrderTotalsCalculatorTest, RefundChildFeesStayInTheStoredSubTotal) {
    auto childFee = amountRow("f", OrderableTypeEnum::fee, 10, std::nullopt, 0, true);
    childFee.parentOrderableId = "r";
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, std::nullopt, 0),
                                            amountRow("r", OrderableTypeEnum::variant, 300, std::nullopt, 0, true), childFee}});
    EXPECT_EQ(result.totals.refundExcludedSubTotal, 700);
    EXPECT_EQ(result.totals.refundTotal, 310);
}

TEST_F(OrderTotalsCalculatorTest, TheDeductibleVatChangeGoesIntoTheSalesRowOfEachRateNeverARefundRow) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 2000, 1, 305),
                                            amountRow("r", OrderableTypeEnum::variant, 1000, 1, 153, true),
                                            amountRow("b", OrderableTypeEnum::variant, 500, 2, 24),
                                            amountRow("c", OrderableTypeEnum::variant, 300, 3, 20, true)},
                                  .deductibleTransactions = {deductiblePayment(500)}});
    // Rows: 18 % gross 1000, 5 % gross 500, 7 % gross −300; 500 spread 333 / 167 / 0.
    EXPECT_THAT(rowTexts(result.lineVatRows),
                ElementsAre("MT_18_F net 848 vat 152", "MT_5_R net 476 vat 24", "MT_7_A net -280 vat -20"));
    EXPECT_THAT(rowTexts(result.detailedVatRows),
                ElementsAre("MT_18_F net 565 vat 102", "MT_5_R net 317 vat 16", "MT_7_A net -280 vat -20"));
    EXPECT_THAT(displayTexts(result.vatBreakdown),
                ElementsAre("MT_18_F 255", "MT_5_R 16", "MT_18_F refund 153", "MT_7_A refund 20"));
    EXPECT_EQ(result.totals.vatTotal, 98);
    EXPECT_EQ(result.totals.total, 700);
}

TEST_F(OrderTotalsCalculatorTest, LoyaltyIsEarnedOnWhatTheDeductiblesLeave) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)},
                                  .deductibleTransactions = {deductiblePayment(300)}});
    EXPECT_EQ(result.totals.loyaltyTotal, 700);
    const auto nonEarning = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)},
                                      .deductibleTransactions = {deductiblePayment(500)},
                                      .nonEarningSpend = 400});
    EXPECT_EQ(nonEarning.totals.loyaltyTotal, 300);
    const auto blocks = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)},
                                  .loyaltyDiscountData = {{.discountId = 1, .applyOnBlocks = 1, .generateLoyalty = 0, .maximumAmount = 300},
                                                          {.discountId = 2, .applyOnBlocks = 1, .generateLoyalty = 1, .maximumAmount = 500}}});
    EXPECT_EQ(blocks.totals.loyaltyTotal, 500);
}

TEST_F(OrderTotalsCalculatorTest, TheRecordsTextAndJsonForms) {
    const auto result = totalsOf({.lines = {amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)}});
    EXPECT_EQ(result.totals.toString(),
              "OrderTotalsDto(total: 1000, subTotal: 847, refundExcludedSubTotal: 847, vatTotal: 153, feesTotal: 0, "
              "discountTotal: 0, originalTotal: 1000, refundTotal: 0, loyaltyTotal: 1000, deductiblePaymentsTotal: 0, "
              "paidAmount: 0, remainingAmountToBePaid: 1000, tipTotal: 0, chargesDue: 0, redeemableTotal: 1000)");
    EXPECT_EQ(result.totals.toJson().dump(),
              R"({"total":1000,"subTotal":847,"refundExcludedSubTotal":847,"vatTotal":153,"feesTotal":0,)"
              R"("discountTotal":0,"originalTotal":1000,"refundTotal":0,"loyaltyTotal":1000,"deductiblePaymentsTotal":0,)"
              R"("paidAmount":0,"remainingAmountToBePaid":1000,"tipTotal":0,"chargesDue":0,"redeemableTotal":1000})");
    EXPECT_EQ(result.vatBreakdown.at(0).toJson().dump(),
              R"({"total":{"amount":153,"currency":"EUR","formatted":"€1.53"},)"
              R"("vat_rate":{"id":1,"code":"MT_18_F","value":0.18,"name":"Standard","rate":18.0},"is_refund":false})");
    EXPECT_EQ(totalCurrency(result.totals), toCurrencyModel(1000));
    EXPECT_EQ(remainingAmountToBePaidCurrency(result.totals).formatted, "€10.00");
}

}  // namespace
}  // namespace brelo::ordering
