#pragma once

// A line of an earlier, paid order offered for refund, with the money arithmetic that gives
// each refunded unit exactly its share of what was paid, and the refund lines made from it.
// Each share is the difference of two running totals, so successive refunds of one line add
// up to what was paid once every unit is back, without a cent lost or counted twice.

#include "app/features/order_storage/domain/order_models.h"
#include "app/kernel/marked_time.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

using order_storage::OrderableModel;

// The part of `amount` (paid for `quantity` units) that belongs to the `refundQuantity` units
// following the `taken` units already gone: amount × (taken + refund) ÷ quantity − amount ×
// taken ÷ quantity, each division dropping the fraction. 0 when either count is below 1.
std::int64_t refundShare(std::int64_t taken, std::int64_t quantity, std::int64_t refundQuantity, std::int64_t amount);

// `total` ÷ `units` to the nearest cent, halves away from zero; the total itself below 1 unit.
std::int64_t refundUnitAmount(std::int64_t total, std::int64_t units);

class RefundablePastOrderLine {
public:
    RefundablePastOrderLine(OrderableModel line, std::vector<OrderableModel> children, std::int64_t takenQuantity,
                            std::int64_t giftReceiptHeldQuantity, bool wholeLineOnly, std::string name,
                            std::optional<std::string> options, std::optional<std::string> measuredQuantity,
                            std::vector<std::string> childNames);

    const OrderableModel& line() const { return _line; }
    const std::vector<OrderableModel>& children() const { return _children; }
    std::int64_t takenQuantity() const { return _takenQuantity; }
    std::int64_t giftReceiptHeldQuantity() const { return _giftReceiptHeldQuantity; }
    bool wholeLineOnly() const { return _wholeLineOnly; }
    const std::string& name() const { return _name; }
    const std::optional<std::string>& options() const { return _options; }
    const std::optional<std::string>& measuredQuantity() const { return _measuredQuantity; }
    const std::vector<std::string>& childNames() const { return _childNames; }

    // Whole-line-only: the line's quantity while nothing is taken, else 0. Otherwise what is
    // left after the taken units, never below 0. Units on gift receipts do not enter.
    std::int64_t refundableQuantity() const;
    bool isRefundable() const { return refundableQuantity() > 0; }
    // What was paid for the line and its children.
    std::int64_t paidTotal() const;
    // The money of refunding `quantity` units now: the line's share and each child's.
    std::int64_t refundTotalFor(std::int64_t quantity) const;
    std::int64_t fullRefundTotal() const { return refundTotalFor(refundableQuantity()); }

    // "RefundablePastOrderLine(line: ..., children: [...], takenQuantity: 1, ...)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const RefundablePastOrderLine&) const;

private:
    OrderableModel _line;
    std::vector<OrderableModel> _children;
    std::int64_t _takenQuantity;
    std::int64_t _giftReceiptHeldQuantity;
    bool _wholeLineOnly;
    std::string _name;
    std::optional<std::string> _options;
    std::optional<std::string> _measuredQuantity;
    std::vector<std::string> _childNames;
};

// The refund lines of `units` units of the line: the line's refund first, then each child's
// under the new line of its parent (a pack's parts under the new pack line, a part's add-ons
// under the part's new line). A child whose share of units comes to 0 is refunded as 1 unit,
// and left out when its share of money is 0 too.
std::vector<OrderableModel> buildPastOrderRefundRows(const RefundablePastOrderLine& refundable,
                                                     const std::function<std::string()>& newId, MarkedTime timestamp,
                                                     const std::string& orderId, std::int64_t units);

}  // namespace brelo::ordering
