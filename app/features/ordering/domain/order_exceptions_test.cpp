#include "app/features/ordering/domain/order_exceptions.h"

#include "app/features/ordering/domain/line_additions/price_choice.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

struct RefusalCase {
    const char* name;
    std::function<void()> raise;
    std::string message;
    std::string text;
};

TEST(OrderRefusalsTest, MessagesAndTextFormsAreTheCashiersTexts) {
    const std::vector<RefusalCase> cases = {
        {"refund over processed", [] { throw RefundExceedsProcessedQuantityException::forQuantity(3); },
         "Cannot refund more than the processed item quantity (3).",
         "RefundExceedsProcessedQuantityException: Cannot refund more than the processed item quantity (3)."},
        {"quantity cap", [] { throw OrderLineQuantityCapExceededException(10); }, "Quantity cannot be more than 10.",
         "OrderLineQuantityCapExceededException: Quantity cannot be more than 10."},
        {"unit price", [] { throw UnitPriceChangeDeniedException("No.", "L1"); }, "No.",
         "UnitPriceChangeDeniedException: No. (orderableId: L1)"},
        {"price list", [] { throw PriceListTakesNoDiscountException("L2"); },
         "This item is on a price list that takes no discount.",
         "PriceListTakesNoDiscountException: This item is on a price list that takes no discount. (orderableId: L2)"},
        {"window", [] { throw PastOrderRefundWindowException(PastOrderRefundWindow::sealed); },
         "The Z for this sale is closed. Its items can no longer be refunded from the order.",
         "PastOrderRefundWindowException: The Z for this sale is closed. Its items can no longer be refunded from the "
         "order."},
        {"split", [] { throw SplitOrderableException("L3"); }, "Unable to split item. Please try again.",
         "SplitOrderableException: Unable to split item. Please try again. (orderableId: L3)"},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const UserVisibleException& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
            EXPECT_EQ(std::string(e.what()), c.text) << c.name;
        }
    }
}

TEST(OrderRefusalsTest, AWindowRefusalIsAPastOrderRefusalAndAPackRefusalIsNotUserVisible) {
    bool caughtAsPastOrderRefusal = false;
    try {
        throw PastOrderRefundWindowException(PastOrderRefundWindow::notPaid);
    } catch (const PastOrderRefundException& e) {
        caughtAsPastOrderRefusal = true;
        EXPECT_EQ(e.message(), "This order has no payment, so there is nothing to refund.");
    }
    EXPECT_TRUE(caughtAsPastOrderRefusal);
    EXPECT_EQ(pastOrderRefundWindowMessage(PastOrderRefundWindow::open), "");

    const PackChangeDeniedException pack = PackChangeDeniedException::noPricePermission();
    EXPECT_EQ(dynamic_cast<const UserVisibleException*>(static_cast<const std::exception*>(&pack)), nullptr);
    EXPECT_EQ(pack.message(), "You do not have permission to change prices.");
}

TEST(PriceChoiceTest, EqualityTextAndListOfAChoice) {
    EXPECT_EQ(PriceChoice::standard(), PriceChoice::standard());
    EXPECT_EQ(PriceChoice::list("P1"), PriceChoice::list("P1"));
    EXPECT_NE(PriceChoice::list("P1"), PriceChoice::list("P2"));
    EXPECT_NE(PriceChoice::list(""), PriceChoice::standard());
    EXPECT_EQ(PriceChoice::list("P1").hash(), PriceChoice::list("P1").hash());
    EXPECT_EQ(PriceChoice::standard().toString(), "PriceChoice.standard()");
    EXPECT_EQ(PriceChoice::list("P1").toString(), "PriceChoice.list(priceListId: P1)");
    EXPECT_EQ(PriceChoice::standard().priceListId(), std::nullopt);
}

TEST(PriceChoiceTest, AWeighedLineNeedsABaseQuantity) {
    EXPECT_EQ(WeighedLine::fromMinor(std::nullopt, 1299), std::nullopt);
    const auto line = WeighedLine::fromMinor(1234, 1299);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->unitPrice, Money::fromInt(1299));
    EXPECT_EQ(*line, *WeighedLine::fromMinor(1234, 1299));
    EXPECT_EQ(line->hash(), WeighedLine::fromMinor(1234, 1299)->hash());
    EXPECT_EQ(WeighedLine::fromMinor(1234)->unitPrice, std::nullopt);
}

TEST(RepriceResultTest, UndoNeedsLinesThatAllKeptAnOfferedPrice) {
    RepriceResult result = RepriceResult::none({}, "O1");
    EXPECT_FALSE(result.canUndo());
    LineReprice line{.orderableId = "L1", .fromPrice = 300, .toPrice = 250, .subtotalChange = -50};
    result.lines = {line, line};
    EXPECT_TRUE(result.canUndo());
    EXPECT_EQ(result.subtotalChange(), -100);
    result.lines[1].leftSegmentPrice = true;
    EXPECT_FALSE(result.canUndo());
    EXPECT_TRUE(RepriceResult::lockedByPaymentFor({}, "O1").lockedByPayment);
    EXPECT_TRUE(LimitSplitResult::empty().forCustomer);
}

}  // namespace
}  // namespace brelo::ordering
