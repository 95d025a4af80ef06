#include "app/features/ordering/domain/refunds/refund_exceptions.h"

#include "app/kernel/price_util.h"

#include <utility>

namespace brelo::ordering {

RefundVoucherPayoutException::RefundVoucherPayoutException(std::string message, std::optional<std::string> title,
                                                           std::string orderId)
    : UserVisibleException("RefundVoucherPayoutException", std::move(message), std::move(title), true),
      _orderId(std::move(orderId)) {
    setText("RefundVoucherPayoutException: " + this->message() + " (orderId: " + _orderId + ")");
}

RedemptionExceedsDueException::RedemptionExceedsDueException(std::int64_t dueMinor, std::int64_t askedMinor)
    : UserVisibleException("RedemptionExceedsDueException",
                           IntPriceFormatExtension::toDoubleFormattedStringX(askedMinor) + " is more than the " +
                               IntPriceFormatExtension::toDoubleFormattedStringX(dueMinor) +
                               " left to pay on this order. Nothing was taken.",
                           std::string("Payment Not Taken"), true) {}

std::string toString(ProcessedVoidDecision value) {
    switch (value) {
    case ProcessedVoidDecision::allow: return "ProcessedVoidDecision.allow";
    case ProcessedVoidDecision::denyRefundExo: return "ProcessedVoidDecision.denyRefundExo";
    case ProcessedVoidDecision::denyDelete: return "ProcessedVoidDecision.denyDelete";
    }
    return "ProcessedVoidDecision.unknown";
}

}  // namespace brelo::ordering
