// The money views of an order read model: totals through the calculator, tips, line totals
// with their children, buy-X-get-Y savings, invoice charges and the VAT row lists.

#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/totals_fixtures.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using db::DiscountTypeEnum;
using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::amountRow;

std::vector<std::string> viewRowTexts(const std::vector<DetailedVatBreakdownRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(fmt::format("{} {}% net {} vat {}", row.code, row.ratePercent, row.netMinor, row.vatMinor));
    return texts;
}

std::vector<std::string> viewDisplayTexts(const std::vector<VatBreakdownModel>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) {
        texts.push_back(fmt::format("{}{} {}", row.vatRate ? row.vatRate->code : "no rate", row.isRefund ? " refund" : "", row.total.amount));
    }
    return texts;
}

class OrderMoneyViewsTest : public ::testing::Test {
protected:
    OrderMoneyViewsTest() { order.order.id = "order-1"; }

    OrderMoneyViews views() const { return OrderMoneyViews(order, *calculator, *vats); }

    void invoice(std::int64_t shipping, std::optional<std::int64_t> shippingVatId, std::optional<std::int64_t> shippingVat,
                 std::int64_t adjustment = 0, std::optional<std::int64_t> adjustmentVatId = std::nullopt,
                 std::optional<std::int64_t> adjustmentVat = std::nullopt) {
        order.order.invoiceId = "inv-1";
        order.order.shippingTotal = shipping;
        order.order.shippingVatId = shippingVatId;
        order.order.shippingVatMinor = shippingVat;
        order.order.adjustment = adjustment;
        order.order.adjustmentVatId = adjustmentVatId;
        order.order.adjustmentVatMinor = adjustmentVat;
    }

    std::shared_ptr<VatCacheState> vats = testing::vatCacheOf();
    std::shared_ptr<OrderTotalsCalculator> calculator = testing::totalsCalculatorOver(vats);
    OrderWithDetails order;
};

TEST_F(OrderMoneyViewsTest, AnOrderWithoutLinesHasZeroTotalsAndNoVatRowsButStillItsCharges) {
    invoice(500, 1, 76);
    order.order.paidAmount = 500;
    order.deductibleTransactions = {testing::deductiblePayment(200)};
    const auto v = views();
    EXPECT_EQ(v.totals(), OrderTotalsDto{});
    EXPECT_THAT(v.vatBreakdownList(), IsEmpty());
    EXPECT_THAT(v.detailedVatBreakdownList(), IsEmpty());
    EXPECT_EQ(v.chargesTotal(), 500);
    EXPECT_TRUE(v.hasCharges());
    EXPECT_FALSE(v.isUnpaidZeroTotalSale());
    EXPECT_THAT(viewRowTexts(v.fiscalVatBreakdownList()), ElementsAre("MT_18_F 18% net 424 vat 76"));
}

TEST_F(OrderMoneyViewsTest, TheViewsFollowTheOrderOnEveryAccess) {
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153))};
    const auto v = views();
    EXPECT_EQ(v.total(), toCurrencyModel(1000));
    order.orderItems.push_back(testing::variantLine(amountRow("b", OrderableTypeEnum::variant, 500, 2, 24)));
    EXPECT_EQ(v.totals().total, 1500);
    EXPECT_EQ(v.vatTotal(), toCurrencyModel(177));
    EXPECT_THAT(viewDisplayTexts(v.vatBreakdownList()), ElementsAre("MT_18_F 153", "MT_5_R 24"));
}

TEST_F(OrderMoneyViewsTest, TipTotalCountsUndeletedTipLinesLessRefundedTips) {
    auto deletedTip = amountRow("t3", OrderableTypeEnum::tip, 900);
    deletedTip.deletedAt = MarkedTime::utcAt(5);
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)),
                        testing::tipLine(amountRow("t1", OrderableTypeEnum::tip, 500)),
                        testing::tipLine(amountRow("t2", OrderableTypeEnum::tip, 200, std::nullopt, 0, true)),
                        testing::tipLine(deletedTip)};
    const auto v = views();
    EXPECT_EQ(v.tipTotal(), 300);
    EXPECT_EQ(v.totals().tipTotal, 0);
    EXPECT_EQ(v.totalWithoutTip(), Money::fromInt(1000));
}

TEST_F(OrderMoneyViewsTest, AnOrderThatIsNotInvoicedHasZeroCharges) {
    order.order.shippingTotal = 800;
    order.order.shippingVatId = 1;
    order.order.shippingVatMinor = 122;
    order.order.adjustment = -100;
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153))};
    const auto v = views();
    EXPECT_EQ(v.shippingCharge(), InvoiceCharge{});
    EXPECT_EQ(v.adjustmentCharge(), InvoiceCharge{});
    EXPECT_FALSE(v.hasCharges());
    EXPECT_EQ(v.chargesTotal(), 0);
    EXPECT_EQ(v.totals().total, 1000);
    EXPECT_THAT(v.chargesVatBreakdownList(), IsEmpty());
}

TEST_F(OrderMoneyViewsTest, AChargeWithoutRateIsAnExemptFiscalRowAndNoReceiptRow) {
    invoice(500, std::nullopt, std::nullopt);
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153))};
    const auto v = views();
    EXPECT_THAT(v.chargesVatBreakdownList(), IsEmpty());
    EXPECT_THAT(viewRowTexts(v.fiscalVatBreakdownList()), ElementsAre("MT_18_F 18% net 847 vat 153", "MT_0_E 0% net 500 vat 0"));
    EXPECT_FALSE(v.hasChargeAtUnknownRate());
    EXPECT_EQ(v.totals().total, 1500);
}

TEST_F(OrderMoneyViewsTest, AChargeAtARateTheTillDoesNotHoldIsFlagged) {
    invoice(500, 42, 76);
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153))};
    const auto v = views();
    EXPECT_TRUE(v.hasChargeAtUnknownRate());
    EXPECT_THAT(viewDisplayTexts(v.vatBreakdownWithChargesList()), ElementsAre("MT_18_F 153", "no rate 76"));
}

TEST_F(OrderMoneyViewsTest, ChargeVatJoinsTheSalesRowOfItsRateOrAppendsOne) {
    invoice(1000, 1, 153, 210, 2, 10);
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)),
                        testing::variantLine(amountRow("r", OrderableTypeEnum::variant, 525, 2, 25, true))};
    const auto v = views();
    // The 5 % charge goes beside the refund row of that rate, never into it.
    EXPECT_THAT(viewDisplayTexts(v.vatBreakdownWithChargesList()), ElementsAre("MT_18_F 306", "MT_5_R refund 25", "MT_5_R 10"));
    EXPECT_THAT(viewRowTexts(v.receiptVatBreakdownList()), ElementsAre("MT_18_F 18% net 1694 vat 306", "MT_5_R 5% net -300 vat -15"));
    EXPECT_EQ(v.chargesVat(), 163);
    EXPECT_EQ(v.chargedVatMinor(), 153 - 25 + 163);
    EXPECT_EQ(v.totals().vatTotal, 153 - 25 + 163);
}

TEST_F(OrderMoneyViewsTest, TheFiscalRowsSpreadEverythingTheDeductiblesCoverOverLinesAndCharges) {
    invoice(800, 1, 122);
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153))};
    order.deductibleTransactions = {testing::deductiblePayment(1500)};
    const auto v = views();
    EXPECT_EQ(v.totals().total, 300);
    // Lines 1000 and shipping 800 at 18 % merged to gross 1800, less the 1500 redeemed: 300.
    EXPECT_THAT(viewRowTexts(v.fiscalVatBreakdownList()), ElementsAre("MT_18_F 18% net 254 vat 46"));
    EXPECT_EQ(v.fiscalVatMinor(), 46);
}

TEST_F(OrderMoneyViewsTest, ANegativeAdjustmentFitsTheFiscalReceiptOnlyOverEnoughOfItsRate) {
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 200, 1, 31))};
    invoice(0, std::nullopt, std::nullopt, -200, 1, -31);
    EXPECT_TRUE(views().chargesFitFiscalReceipt());
    invoice(0, std::nullopt, std::nullopt, -250, 1, -38);
    EXPECT_FALSE(views().chargesFitFiscalReceipt());
    invoice(0, std::nullopt, std::nullopt, 250, 1, 38);
    EXPECT_TRUE(views().chargesFitFiscalReceipt());
}

TEST_F(OrderMoneyViewsTest, NonEarningPriceListsReduceTheLoyalty) {
    auto nonEarning = amountRow("a", OrderableTypeEnum::variant, 400, 1, 61);
    nonEarning.priceListId = "list-staff";
    order.orderItems = {testing::variantLine(nonEarning),
                        testing::variantLine(amountRow("b", OrderableTypeEnum::variant, 600, 1, 92))};
    order.priceListSwitches = pricing_storage::PriceListSwitches({"list-staff"}, {});
    EXPECT_EQ(views().totals().loyaltyTotal, 600);
    order.priceListSwitches = {};
    EXPECT_EQ(views().totals().loyaltyTotal, 1000);
}

DiscountApplication bxgyApplication(std::optional<std::int64_t> discountId, std::int64_t allocated, std::string title = "") {
    DiscountApplication application;
    application.discountId = discountId;
    application.valueType = DiscountTypeEnum::buyXGetY;
    application.totalAllocatedAmount = allocated;
    application.title = std::move(title);
    return application;
}

TEST_F(OrderMoneyViewsTest, BxgyOfferSavingsGroupByOfferWhenTheyAddUpElseOneOffersEntry) {
    pricing_storage::BxgyDiscountDto offer;
    offer.discount.code = "  ";
    offer.discount.description = "Two coffees for one";
    order.bxgyContextByDiscountId.emplace(7, offer);
    order.bxgyDiscountTotal = 300;
    order.discountApplications = {bxgyApplication(7, 100), bxgyApplication(7, 200)};
    EXPECT_THAT(views().bxgyOfferSavings(), ElementsAre(BxgyOfferSavingDto{"Two coffees for one", 300, 7}));

    order.discountApplications = {bxgyApplication(7, 100), bxgyApplication(std::nullopt, 50, "Lunch deal"),
                                  bxgyApplication(std::nullopt, 150), bxgyApplication(8, 0)};
    EXPECT_THAT(views().bxgyOfferSavings(),
                ElementsAre(BxgyOfferSavingDto{"Two coffees for one", 100, 7}, BxgyOfferSavingDto{"Lunch deal", 200, std::nullopt}));

    order.discountApplications = {bxgyApplication(7, 100), bxgyApplication(7, 150)};
    EXPECT_THAT(views().bxgyOfferSavings(), ElementsAre(BxgyOfferSavingDto{"Offers", 300, std::nullopt}));

    order.bxgyDiscountTotal = 0;
    EXPECT_THAT(views().bxgyOfferSavings(), IsEmpty());
}

TEST_F(OrderMoneyViewsTest, ALineTotalWithChildrenAddsItsAddOnsAndFees) {
    auto burger = amountRow("m", OrderableTypeEnum::menuItem, 1200, 1, 183);
    auto cheese = amountRow("c", OrderableTypeEnum::addon, 150, 1, 23);
    cheese.parentOrderableId = "m";
    cheese.undiscountedTotal = 200;
    auto note = amountRow("n", OrderableTypeEnum::productionMessage, 0);
    note.parentOrderableId = "m";
    order.orderItems = {testing::menuItemLine(burger), testing::addOnLine(cheese), testing::messageLine(note),
                        testing::variantLine(amountRow("v", OrderableTypeEnum::variant, 500, 2, 24))};
    order.lineDiscountBreakdownByOrderableId.emplace("m", LineDiscountBreakdownDto{.orderLevelMinor = 100, .manualTotalAmount = 1000});
    const auto v = views();
    EXPECT_EQ(v.lineTotalWithChildren("m"), Money::fromInt(1150));
    EXPECT_EQ(v.lineUndiscountedTotalWithChildren("m"), Money::fromInt(1400));
    EXPECT_EQ(v.lineTotalWithChildren("v"), std::nullopt);
    EXPECT_EQ(v.consolidatedOrderDiscountMinor(), 100);
    EXPECT_TRUE(v.hasWholeOrderDiscount());
    EXPECT_TRUE(v.blocksSplitItems());
}

}  // namespace
}  // namespace brelo::ordering
