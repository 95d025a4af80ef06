#pragma once

// Refusals raised by the order-line use cases and shown to the cashier. The sale state
// machine's edit guard turns several of them into refusal states by their exact class.
// TillSessionRequiredException and PaidAmountViolationException live in the kernel,
// NonMaltaVatException beside the Malta VAT check.

#include "app/kernel/user_visible_exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelo::ordering {

// A refund or void of more units than the refunded line holds.
class RefundExceedsProcessedQuantityException : public UserVisibleException {
public:
    explicit RefundExceedsProcessedQuantityException(std::string message);
    // "Cannot refund more than the processed item quantity (<quantity>)."
    static RefundExceedsProcessedQuantityException forQuantity(std::int64_t processedQuantity);
};

// "You don't have permission to refund items. Ask a manager to apply the refund."
class RefundDeniedException : public UserVisibleException {
public:
    RefundDeniedException();
};

// "Quantity cannot be more than <maximum>."; no title of its own.
class OrderLineQuantityCapExceededException : public UserVisibleException {
public:
    explicit OrderLineQuantityCapExceededException(std::int64_t maximum);
    std::int64_t maximum() const { return _maximum; }

private:
    std::int64_t _maximum;
};

// An expired gift receipt accepted by a user without the override permission.
class ExpiredGiftReceiptOverrideDeniedException : public UserVisibleException {
public:
    ExpiredGiftReceiptOverrideDeniedException();
};

// Whether this till may refund a past order now; every value but `open` is a refusal.
enum class PastOrderRefundWindow { open, notPaid, noReceipt, otherTill, sealed, unknown };

// "PastOrderRefundWindow.open" ...
std::string toString(PastOrderRefundWindow value);
// The refusal text of a window; empty for `open`.
std::string pastOrderRefundWindowMessage(PastOrderRefundWindow value);
inline bool isOpen(PastOrderRefundWindow value) { return value == PastOrderRefundWindow::open; }

// A past order (or one of its lines) that cannot be refunded here; the message says why.
class PastOrderRefundException : public UserVisibleException {
public:
    explicit PastOrderRefundException(std::string message);

protected:
    PastOrderRefundException(std::string_view typeName, std::string message);
};

// A past-order refund refused by the refund window; the message is the window's.
class PastOrderRefundWindowException : public PastOrderRefundException {
public:
    explicit PastOrderRefundWindowException(PastOrderRefundWindow window);
    PastOrderRefundWindow window() const { return _window; }

private:
    PastOrderRefundWindow _window;
};

// An edited unit price the user may not set. Text form:
// "UnitPriceChangeDeniedException: <message> (orderableId: <id>)".
class UnitPriceChangeDeniedException : public UserVisibleException {
public:
    UnitPriceChangeDeniedException(std::string message, std::string orderableId);
    const std::string& orderableId() const { return _orderableId; }

private:
    std::string _orderableId;
};

// "This item is on a price list that takes no discount."; no title.
class PriceListTakesNoDiscountException : public UserVisibleException {
public:
    explicit PriceListTakesNoDiscountException(std::string orderableId);
    const std::string& orderableId() const { return _orderableId; }

private:
    std::string _orderableId;
};

// A refused change of a pack's parts or quantity. Its message is for the cashier, but it is
// deliberately not a UserVisibleException: the pack handlers catch it before the generic
// user-visible refusals and show the saved order with it.
class PackChangeDeniedException : public std::exception, public UserVisibleExceptionMixin {
public:
    explicit PackChangeDeniedException(std::string message);
    // "You do not have permission to change prices."
    static PackChangeDeniedException noPricePermission();
    // "A pack with changed parts is added on its own, as 1."
    static PackChangeDeniedException changedPackNotSingle();

    const std::string& message() const override { return _message; }
    const std::optional<std::string>& title() const override { return _title; }
    bool showToast() const override { return true; }
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _message;
    std::optional<std::string> _title;
    std::string _text;
};

// Part of a buy-X-get-Y offer row would have to be split off a line whose option has its own
// quantity. Text form "OfferRowVoidSplitException: <message> (orderableId: <id>)".
class OfferRowVoidSplitException : public UserVisibleException {
public:
    static constexpr const char* kMessage =
        "This item is part of an offer and has an option with its own quantity, so it can only be voided as a whole "
        "row.";
    explicit OfferRowVoidSplitException(std::string orderableId);
    const std::string& orderableId() const { return _orderableId; }

private:
    std::string _orderableId;
};

// "This dish is sold by weight or volume, so it can only be moved as a whole line."
class MeasuredDishSplitException : public UserVisibleException {
public:
    MeasuredDishSplitException();
};

// "This item has an option with its own quantity, so it can only be moved as a whole line."
class EditableAddonSplitException : public UserVisibleException {
public:
    EditableAddonSplitException();
};

// "Unable to split item. Please try again." Text form
// "SplitOrderableException: <message> (orderableId: <id>)".
class SplitOrderableException : public UserVisibleException {
public:
    explicit SplitOrderableException(std::string orderableId);
    const std::string& orderableId() const { return _orderableId; }

private:
    std::string _orderableId;
};

}  // namespace brelo::ordering
