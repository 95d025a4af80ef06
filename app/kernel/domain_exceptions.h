#pragma once

#include "app/kernel/user_visible_exception.h"

#include <cstdint>
#include <exception>

namespace brelo {

// The order's redeemable total would fall below what points, vouchers or the customer's
// account already paid.
class PaidAmountViolationException : public UserVisibleException {
public:
    // "€15.00 has already been redeemed (...). This change would leave only €10.00 of items — ..."
    static PaidAmountViolationException redemption(std::int64_t redeemedCents, std::int64_t itemCents);

    // A refusal with the caller's own text.
    explicit PaidAmountViolationException(std::string message)
        : UserVisibleException("PaidAmountViolationException", std::move(message), "Modification Not Allowed", true) {}
};

// Carries the contract without the base class.
class DuplicateProductionMessageException : public std::exception, public UserVisibleExceptionMixin {
public:
    const std::string& message() const override;
    const std::optional<std::string>& title() const override;
    bool showToast() const override { return true; }
    const char* what() const noexcept override;
};

// Carries the contract without the base class.
class OrderAlreadyPaidException : public std::exception, public UserVisibleExceptionMixin {
public:
    explicit OrderAlreadyPaidException(std::string orderId);
    const std::string& orderId() const { return _orderId; }
    const std::string& message() const override;
    const std::optional<std::string>& title() const override;
    bool showToast() const override { return true; }
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _orderId;
    std::string _text;
};

class OrderNotFoundException : public UserVisibleException {
public:
    explicit OrderNotFoundException(std::string orderId);
    const std::string& orderId() const { return _orderId; }

private:
    std::string _orderId;
};

class OrderTransactionsNotFoundException : public UserVisibleException {
public:
    explicit OrderTransactionsNotFoundException(std::string orderId);
    const std::string& orderId() const { return _orderId; }

private:
    std::string _orderId;
};

class MergeOrderConflictException : public UserVisibleException {
public:
    MergeOrderConflictException();
};

class TillSessionRequiredException : public UserVisibleException {
public:
    TillSessionRequiredException();
};

class AutomaticDiscountChangeRefusedException : public UserVisibleException {
public:
    // The staff member lacks "pos.order.automatic_discount.remove" (or nobody is signed in).
    static AutomaticDiscountChangeRefusedException noPermission();
    // The order already has payments.
    static AutomaticDiscountChangeRefusedException paymentTaken();

private:
    AutomaticDiscountChangeRefusedException(std::string message, std::string title)
        : UserVisibleException("AutomaticDiscountChangeRefusedException", std::move(message), std::move(title), true) {}
};

// The chosen customer's row is missing (no cause) or could not be read (the cause).
class CustomerAssignFailedException : public UserVisibleException {
public:
    explicit CustomerAssignFailedException(std::string customerId, std::exception_ptr cause = nullptr);
    const std::string& customerId() const { return _customerId; }
    const std::exception_ptr& cause() const { return _cause; }

private:
    std::string _customerId;
    std::exception_ptr _cause;
};

// Saving the chosen customer on the sale failed. `saved` tells whether reading the order back
// showed the customer saved after all; then no toast is shown.
class CustomerWriteFailedException : public UserVisibleException {
public:
    CustomerWriteFailedException(std::exception_ptr writeFailure, bool saved, std::exception_ptr readBackFailure = nullptr);
    const std::exception_ptr& writeFailure() const { return _writeFailure; }
    bool saved() const { return _saved; }
    const std::exception_ptr& readBackFailure() const { return _readBackFailure; }

private:
    std::exception_ptr _writeFailure;
    bool _saved;
    std::exception_ptr _readBackFailure;
};

class CustomerChangeRefusedException : public UserVisibleException {
public:
    CustomerChangeRefusedException();
};

class CustomerOnInvoiceException : public UserVisibleException {
public:
    CustomerOnInvoiceException();
};

class DineInInvoiceConflictException : public UserVisibleException {
public:
    DineInInvoiceConflictException();
};

class OrderAlreadyInvoicedException : public UserVisibleException {
public:
    OrderAlreadyInvoicedException();
};

class InvoiceNotOnTillException : public UserVisibleException {
public:
    InvoiceNotOnTillException();
};

class InvoiceNotDraftException : public UserVisibleException {
public:
    InvoiceNotDraftException();
};

class InvoiceActionRefusedException : public UserVisibleException {
public:
    // Voiding an invoice that is not issued or has a payment.
    static InvoiceActionRefusedException voidNotAllowed();
    // Deleting an invoice that is not a draft.
    static InvoiceActionRefusedException deleteNotAllowed();
    // A change that must reach the back office failed for lack of a connection.
    static InvoiceActionRefusedException needsConnection();
    // The back office refused a void or delete with this text.
    static InvoiceActionRefusedException notAccepted(std::string refusal);

private:
    InvoiceActionRefusedException(std::string message, std::string title)
        : UserVisibleException("InvoiceActionRefusedException", std::move(message), std::move(title), true) {}
};

}  // namespace brelo
