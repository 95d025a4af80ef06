#include "app/features/ordering/domain/order_exceptions.h"

namespace brelo::ordering {

namespace {

std::string withOrderableId(std::string_view typeName, const std::string& message, const std::string& orderableId) {
    return std::string(typeName) + ": " + message + " (orderableId: " + orderableId + ")";
}

}  // namespace

RefundExceedsProcessedQuantityException::RefundExceedsProcessedQuantityException(std::string message)
    : UserVisibleException("RefundExceedsProcessedQuantityException", std::move(message), std::nullopt, true) {}

RefundExceedsProcessedQuantityException RefundExceedsProcessedQuantityException::forQuantity(std::int64_t processedQuantity) {
    return RefundExceedsProcessedQuantityException("Cannot refund more than the processed item quantity (" +
                                                   std::to_string(processedQuantity) + ").");
}

RefundDeniedException::RefundDeniedException()
    : UserVisibleException("RefundDeniedException",
                           "You don't have permission to refund items. Ask a manager to apply the refund.", std::nullopt,
                           true) {}

OrderLineQuantityCapExceededException::OrderLineQuantityCapExceededException(std::int64_t maximum)
    : UserVisibleException("OrderLineQuantityCapExceededException",
                           "Quantity cannot be more than " + std::to_string(maximum) + ".", std::nullopt, true),
      _maximum(maximum) {}

ExpiredGiftReceiptOverrideDeniedException::ExpiredGiftReceiptOverrideDeniedException()
    : UserVisibleException("ExpiredGiftReceiptOverrideDeniedException",
                           "This gift receipt has expired, and you don't have permission to accept an expired gift "
                           "receipt. Ask a manager to take the return.",
                           "Gift receipt expired", true) {}

std::string toString(PastOrderRefundWindow value) {
    switch (value) {
    case PastOrderRefundWindow::open: return "PastOrderRefundWindow.open";
    case PastOrderRefundWindow::notPaid: return "PastOrderRefundWindow.notPaid";
    case PastOrderRefundWindow::noReceipt: return "PastOrderRefundWindow.noReceipt";
    case PastOrderRefundWindow::otherTill: return "PastOrderRefundWindow.otherTill";
    case PastOrderRefundWindow::sealed: return "PastOrderRefundWindow.sealed";
    case PastOrderRefundWindow::unknown: return "PastOrderRefundWindow.unknown";
    }
    return "PastOrderRefundWindow.unknown";
}

std::string pastOrderRefundWindowMessage(PastOrderRefundWindow value) {
    switch (value) {
    case PastOrderRefundWindow::open: return "";
    case PastOrderRefundWindow::notPaid: return "This order has no payment, so there is nothing to refund.";
    case PastOrderRefundWindow::noReceipt: return "This sale has no receipt yet. Issue its receipt first, then refund.";
    case PastOrderRefundWindow::otherTill: return "This sale was receipted on another till. Refund it on that till.";
    case PastOrderRefundWindow::sealed:
        return "The Z for this sale is closed. Its items can no longer be refunded from the order.";
    case PastOrderRefundWindow::unknown:
        return "This till's Z could not be read, so the refund was stopped. Try again.";
    }
    return "";
}

PastOrderRefundException::PastOrderRefundException(std::string message)
    : PastOrderRefundException("PastOrderRefundException", std::move(message)) {}

PastOrderRefundException::PastOrderRefundException(std::string_view typeName, std::string message)
    : UserVisibleException(typeName, std::move(message), std::nullopt, true) {}

PastOrderRefundWindowException::PastOrderRefundWindowException(PastOrderRefundWindow window)
    : PastOrderRefundException("PastOrderRefundWindowException", pastOrderRefundWindowMessage(window)),
      _window(window) {}

UnitPriceChangeDeniedException::UnitPriceChangeDeniedException(std::string message, std::string orderableId)
    : UserVisibleException("UnitPriceChangeDeniedException", std::move(message), std::nullopt, true),
      _orderableId(std::move(orderableId)) {
    setText(withOrderableId("UnitPriceChangeDeniedException", this->message(), _orderableId));
}

PriceListTakesNoDiscountException::PriceListTakesNoDiscountException(std::string orderableId)
    : UserVisibleException("PriceListTakesNoDiscountException", "This item is on a price list that takes no discount.",
                           std::nullopt, true),
      _orderableId(std::move(orderableId)) {
    setText(withOrderableId("PriceListTakesNoDiscountException", message(), _orderableId));
}

PackChangeDeniedException::PackChangeDeniedException(std::string message)
    : _message(std::move(message)), _text("PackChangeDeniedException: " + _message) {}

PackChangeDeniedException PackChangeDeniedException::noPricePermission() {
    return PackChangeDeniedException("You do not have permission to change prices.");
}

PackChangeDeniedException PackChangeDeniedException::changedPackNotSingle() {
    return PackChangeDeniedException("A pack with changed parts is added on its own, as 1.");
}

OfferRowVoidSplitException::OfferRowVoidSplitException(std::string orderableId)
    : UserVisibleException("OfferRowVoidSplitException", kMessage, std::nullopt, true),
      _orderableId(std::move(orderableId)) {
    setText(withOrderableId("OfferRowVoidSplitException", message(), _orderableId));
}

MeasuredDishSplitException::MeasuredDishSplitException()
    : UserVisibleException("MeasuredDishSplitException",
                           "This dish is sold by weight or volume, so it can only be moved as a whole line.", std::nullopt,
                           true) {}

EditableAddonSplitException::EditableAddonSplitException()
    : UserVisibleException("EditableAddonSplitException",
                           "This item has an option with its own quantity, so it can only be moved as a whole line.",
                           std::nullopt, true) {}

SplitOrderableException::SplitOrderableException(std::string orderableId)
    : UserVisibleException("SplitOrderableException", "Unable to split item. Please try again.", std::nullopt, true),
      _orderableId(std::move(orderableId)) {
    setText(withOrderableId("SplitOrderableException", message(), _orderableId));
}

}  // namespace brelo::ordering
