#include "app/kernel/domain_exceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace brelo {
namespace {

// What the shower of an escaped exception reads: message, title, toast flag, text form.
struct Shown {
    std::string message;
    std::optional<std::string> title;
    bool showToast;
    std::string text;
};

Shown shown(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const UserVisibleExceptionMixin& e) {
        return {e.message(), e.title(), e.showToast(), dynamic_cast<const std::exception&>(e).what()};
    }
    ADD_FAILURE() << "nothing user-visible was thrown";
    return {};
}

TEST(DomainExceptionsTest, PaidAmountViolationNamesBothAmountsInEuros) {
    const Shown s = shown([] { throw PaidAmountViolationException::redemption(1500, 1000); });
    EXPECT_EQ(s.message,
              "€15.00 has already been redeemed (points, voucher or on account) and cannot be reversed. This change "
              "would leave only €10.00 of items — less than was redeemed.");
    EXPECT_EQ(s.title, "Modification Not Allowed");
    EXPECT_TRUE(s.showToast);
    EXPECT_EQ(shown([] { throw PaidAmountViolationException::redemption(123456, 0); }).message.substr(0, 10),
              "€1234.56");
}

TEST(DomainExceptionsTest, ContractOnlyExceptionsAreCaughtAsTheContract) {
    const Shown paid = shown([] { throw OrderAlreadyPaidException("01jorder"); });
    EXPECT_EQ(paid.message, "Order is already fully paid");
    EXPECT_EQ(paid.title, "Payment Blocked");
    EXPECT_TRUE(paid.showToast);
    EXPECT_EQ(paid.text, "OrderAlreadyPaidException: Order is already fully paid (orderId: 01jorder)");

    const Shown duplicate = shown([] { throw DuplicateProductionMessageException(); });
    EXPECT_EQ(duplicate.message, "Production message already added to this order");
    EXPECT_EQ(duplicate.title, std::nullopt);
    EXPECT_EQ(duplicate.text, "DuplicateProductionMessageException: Production message already added to this order");
}

TEST(DomainExceptionsTest, TextForms) {
    EXPECT_EQ(shown([] { throw OrderNotFoundException("o1"); }).text,
              "OrderNotFoundException: Order not found. Please try again. (orderId: o1)");
    EXPECT_EQ(shown([] { throw OrderTransactionsNotFoundException("o2"); }).text,
              "OrderTransactionsNotFoundException: No transactions found for order. Please try again. (orderId: o2)");
    const Shown merge = shown([] { throw MergeOrderConflictException(); });
    EXPECT_EQ(merge.text,
              "MergeOrderConflictException: Cannot merge orders with different split bill types (Split Items and "
              "Split Amount).");
    EXPECT_EQ(merge.title, std::nullopt);
    const Shown till = shown([] { throw TillSessionRequiredException(); });
    EXPECT_EQ(till.text, "TillSessionRequiredException: Open a till session on this device before starting a sale.");
    EXPECT_EQ(till.title, std::nullopt);
}

TEST(DomainExceptionsTest, CustomerAssignFailedTellsAMissingRowFromAReadFailure) {
    const Shown missing = shown([] { throw CustomerAssignFailedException("c7"); });
    EXPECT_EQ(missing.title, "Customer not found");
    EXPECT_EQ(missing.text, "CustomerAssignFailedException(customer: c7): row not found");
    const Shown unreadable = shown([] {
        throw CustomerAssignFailedException("c7", std::make_exception_ptr(std::runtime_error("disk I/O error")));
    });
    EXPECT_EQ(unreadable.title, "Customer not added");
    EXPECT_EQ(unreadable.message,
              "The customer could not be read, so they were not added to this sale. Try selecting them again.");
    EXPECT_EQ(unreadable.text, "CustomerAssignFailedException(customer: c7): disk I/O error");
}

TEST(DomainExceptionsTest, CustomerWriteFailedShowsNoToastWhenTheCustomerWasSavedAfterAll) {
    const auto write = std::make_exception_ptr(std::runtime_error("database is locked"));
    const Shown saved = shown([&] { throw CustomerWriteFailedException(write, true); });
    EXPECT_FALSE(saved.showToast);
    EXPECT_EQ(saved.title, "Customer not saved");
    EXPECT_EQ(saved.text, "CustomerWriteFailedException(saved: true): database is locked");
    const Shown lost = shown([&] {
        throw CustomerWriteFailedException(write, false, std::make_exception_ptr(std::runtime_error("no row")));
    });
    EXPECT_TRUE(lost.showToast);
    EXPECT_EQ(lost.text, "CustomerWriteFailedException(saved: false): database is locked; read-back: no row");
}

TEST(DomainExceptionsTest, TitlesAndMessages) {
    struct Case {
        std::function<void()> raise;
        const char* title;
        const char* messageStart;
    };
    const Case cases[] = {
        {[] { throw AutomaticDiscountChangeRefusedException::noPermission(); }, "Permission Required", "You do not have"},
        {[] { throw AutomaticDiscountChangeRefusedException::paymentTaken(); }, "Modification Not Allowed", "Automatic discounts cannot"},
        {[] { throw CustomerChangeRefusedException(); }, "Customer not changed", "A payment has been taken"},
        {[] { throw CustomerOnInvoiceException(); }, "Customer not changed", "This sale has an invoice."},
        {[] { throw DineInInvoiceConflictException(); }, "Cannot assign table", "This order has an invoice,"},
        {[] { throw OrderAlreadyInvoicedException(); }, "Cannot create invoice", "This order already has an invoice."},
        {[] { throw InvoiceNotOnTillException(); }, "Cannot edit invoice", "This invoice has not reached this till yet. Close"},
        {[] { throw InvoiceNotDraftException(); }, "Cannot edit invoice", "This invoice is no longer a draft"},
        {[] { throw InvoiceActionRefusedException::voidNotAllowed(); }, "Cannot void invoice", "Only an issued invoice"},
        {[] { throw InvoiceActionRefusedException::deleteNotAllowed(); }, "Cannot delete invoice", "Only a draft invoice"},
        {[] { throw InvoiceActionRefusedException::needsConnection(); }, "Needs a connection", "This invoice has not reached this till yet, so"},
        {[] { throw InvoiceActionRefusedException::notAccepted("Invoice is locked"); }, "Change not accepted", "Invoice is locked"},
    };
    for (const Case& c : cases) {
        const Shown s = shown(c.raise);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.message.rfind(c.messageStart, 0), 0u) << s.message;
        EXPECT_TRUE(s.showToast);
    }
}

TEST(DomainExceptionsTest, NothingIsOnTheToastSuppressionList) {
    EXPECT_FALSE(ExceptionToastConfig::isBlacklisted(TillSessionRequiredException()));
    EXPECT_FALSE(ExceptionToastConfig::isBlacklisted(std::runtime_error("x")));
    EXPECT_FALSE(ExceptionToastConfig::isBlacklisted(std::make_exception_ptr(42)));
    EXPECT_FALSE(ExceptionToastConfig::isBlacklisted(std::exception_ptr()));
}

TEST(DomainExceptionsTest, ValidationExceptionsAreUserVisible) {
    const Shown s = shown([] { throw ValidationException("Phone number is not valid"); });
    EXPECT_EQ(s.message, "Phone number is not valid");
    EXPECT_EQ(s.text, "ValidationException: Phone number is not valid");
}

}  // namespace
}  // namespace brelo
