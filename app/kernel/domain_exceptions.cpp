#include "app/kernel/domain_exceptions.h"
#include "app/utils/describe_error.h"

#include "app/kernel/price_util.h"

namespace brelo {

namespace {

const std::optional<std::string> kNoTitle;

}  // namespace

PaidAmountViolationException PaidAmountViolationException::redemption(std::int64_t redeemedCents,
                                                                       std::int64_t itemCents) {
    return PaidAmountViolationException(
        IntPriceFormatExtension::toDoubleFormattedStringX(redeemedCents) +
        " has already been redeemed (points, voucher or on account) and cannot be reversed. This change would "
        "leave only " +
        IntPriceFormatExtension::toDoubleFormattedStringX(itemCents) + " of items — less than was redeemed.");
}

const std::string& DuplicateProductionMessageException::message() const {
    static const std::string text = "Production message already added to this order";
    return text;
}

const std::optional<std::string>& DuplicateProductionMessageException::title() const { return kNoTitle; }

const char* DuplicateProductionMessageException::what() const noexcept {
    return "DuplicateProductionMessageException: Production message already added to this order";
}

OrderAlreadyPaidException::OrderAlreadyPaidException(std::string orderId)
    : _orderId(std::move(orderId)),
      _text("OrderAlreadyPaidException: Order is already fully paid (orderId: " + _orderId + ")") {}

const std::string& OrderAlreadyPaidException::message() const {
    static const std::string text = "Order is already fully paid";
    return text;
}

const std::optional<std::string>& OrderAlreadyPaidException::title() const {
    static const std::optional<std::string> text = "Payment Blocked";
    return text;
}

OrderNotFoundException::OrderNotFoundException(std::string orderId)
    : UserVisibleException("OrderNotFoundException", "Order not found. Please try again.", std::nullopt, true),
      _orderId(std::move(orderId)) {
    setText("OrderNotFoundException: " + message() + " (orderId: " + _orderId + ")");
}

OrderTransactionsNotFoundException::OrderTransactionsNotFoundException(std::string orderId)
    : UserVisibleException("OrderTransactionsNotFoundException", "No transactions found for order. Please try again.",
                           std::nullopt, true),
      _orderId(std::move(orderId)) {
    setText("OrderTransactionsNotFoundException: " + message() + " (orderId: " + _orderId + ")");
}

MergeOrderConflictException::MergeOrderConflictException()
    : UserVisibleException("MergeOrderConflictException",
                           "Cannot merge orders with different split bill types (Split Items and Split Amount).",
                           std::nullopt, true) {}

TillSessionRequiredException::TillSessionRequiredException()
    : UserVisibleException("TillSessionRequiredException", "Open a till session on this device before starting a sale.",
                           std::nullopt, true) {}

AutomaticDiscountChangeRefusedException AutomaticDiscountChangeRefusedException::noPermission() {
    return AutomaticDiscountChangeRefusedException("You do not have permission to change automatic discounts.",
                                                   "Permission Required");
}

AutomaticDiscountChangeRefusedException AutomaticDiscountChangeRefusedException::paymentTaken() {
    return AutomaticDiscountChangeRefusedException("Automatic discounts cannot change once a payment is taken.",
                                                   "Modification Not Allowed");
}

CustomerAssignFailedException::CustomerAssignFailedException(std::string customerId, std::exception_ptr cause)
    : UserVisibleException(
          "CustomerAssignFailedException",
          cause ? "The customer could not be read, so they were not added to this sale. Try selecting them again."
                : "This customer no longer exists on this till, so they were not added to the sale. Search for the "
                  "customer again.",
          cause ? "Customer not added" : "Customer not found", true),
      _customerId(std::move(customerId)), _cause(std::move(cause)) {
    setText("CustomerAssignFailedException(customer: " + _customerId + "): " +
            (_cause ? describeError(_cause, "null", "Unknown error") : std::string("row not found")));
}

CustomerWriteFailedException::CustomerWriteFailedException(std::exception_ptr writeFailure, bool saved,
                                                           std::exception_ptr readBackFailure)
    : UserVisibleException("CustomerWriteFailedException",
                           "The customer could not be saved on this sale, so it keeps the customer it had. Select the "
                           "customer again to retry.",
                           "Customer not saved", !saved),
      _writeFailure(std::move(writeFailure)), _saved(saved), _readBackFailure(std::move(readBackFailure)) {
    std::string text = std::string("CustomerWriteFailedException(saved: ") + (_saved ? "true" : "false") +
                       "): " + describeError(_writeFailure, "null", "Unknown error");
    if (_readBackFailure) text += "; read-back: " + describeError(_readBackFailure, "null", "Unknown error");
    setText(std::move(text));
}

CustomerChangeRefusedException::CustomerChangeRefusedException()
    : UserVisibleException("CustomerChangeRefusedException",
                           "A payment has been taken and this sale has a discount that does not apply to that "
                           "customer, so the customer cannot be changed.",
                           "Customer not changed", true) {}

CustomerOnInvoiceException::CustomerOnInvoiceException()
    : UserVisibleException("CustomerOnInvoiceException",
                           "This sale has an invoice. Change its customer with Edit Invoice on the Pay screen, or Edit "
                           "Details on the Invoices screen.",
                           "Customer not changed", true) {}

DineInInvoiceConflictException::DineInInvoiceConflictException()
    : UserVisibleException("DineInInvoiceConflictException",
                           "This order has an invoice, so a table cannot be assigned to it.", "Cannot assign table",
                           true) {}

OrderAlreadyInvoicedException::OrderAlreadyInvoicedException()
    : UserVisibleException("OrderAlreadyInvoicedException",
                           "This order already has an invoice. Change it from Invoices instead.",
                           "Cannot create invoice", true) {}

InvoiceNotOnTillException::InvoiceNotOnTillException()
    : UserVisibleException("InvoiceNotOnTillException",
                           "This invoice has not reached this till yet. Close this screen and open the invoice again "
                           "in a moment.",
                           "Cannot edit invoice", true) {}

InvoiceNotDraftException::InvoiceNotDraftException()
    : UserVisibleException("InvoiceNotDraftException",
                           "This invoice is no longer a draft, so its details cannot be changed.",
                           "Cannot edit invoice", true) {}

InvoiceActionRefusedException InvoiceActionRefusedException::voidNotAllowed() {
    return InvoiceActionRefusedException("Only an issued invoice with no payment recorded can be voided.",
                                         "Cannot void invoice");
}

InvoiceActionRefusedException InvoiceActionRefusedException::deleteNotAllowed() {
    return InvoiceActionRefusedException("Only a draft invoice can be deleted.",
                                         "Cannot delete invoice");
}

InvoiceActionRefusedException InvoiceActionRefusedException::needsConnection() {
    return InvoiceActionRefusedException(
        "This invoice has not reached this till yet, so changing it needs a connection. Try again once the till is "
        "online.",
        "Needs a connection");
}

InvoiceActionRefusedException InvoiceActionRefusedException::notAccepted(std::string refusal) {
    return InvoiceActionRefusedException(std::move(refusal), "Change not accepted");
}

}  // namespace brelo
