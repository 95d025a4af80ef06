#pragma once

// The refusals of the payment step's refund rules, and the outcome of removing a line the
// kitchen has already processed. The refusals of past-order refunds themselves live with the
// other order refusals (PastOrderRefundException, PastOrderRefundWindowException,
// RefundDeniedException, RefundExceedsProcessedQuantityException).

#include "app/kernel/user_visible_exception.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

// A refund paid out as a voucher that could not be made. Text form
// "RefundVoucherPayoutException: <message> (orderId: <id>)".
class RefundVoucherPayoutException : public UserVisibleException {
public:
    RefundVoucherPayoutException(std::string message, std::optional<std::string> title, std::string orderId);
    const std::string& orderId() const { return _orderId; }

private:
    std::string _orderId;
};

// More redeemed than is left to pay: "<asked> is more than the <due> left to pay on this
// order. Nothing was taken.", both as euro prices; titled "Payment Not Taken".
class RedemptionExceedsDueException : public UserVisibleException {
public:
    RedemptionExceedsDueException(std::int64_t dueMinor, std::int64_t askedMinor);
};

// Removing a line already processed: go ahead as a negative line, refuse for want of the
// refund permission on a till with fiscal receipts, or refuse for want of the permission to
// remove processed items.
enum class ProcessedVoidDecision { allow, denyRefundExo, denyDelete };

// "ProcessedVoidDecision.allow" ...
std::string toString(ProcessedVoidDecision value);

}  // namespace brelo::ordering
