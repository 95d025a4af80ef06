#pragma once

// What the line edits of the sale state machine ask of features that are not built yet.
// Past-order refunds supply the refund lines; until then a sale holds none. Whether the till
// issues fiscal receipts follows the device configuration; without a source it does not.

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace brelo::ordering {

struct OrderWithDetails;

class PastOrderRefundLines {
public:
    virtual ~PastOrderRefundLines() = default;
    // The ids of the lines that refund lines of a past order (top lines and the lines under them).
    virtual std::set<std::string> pastOrderRefundOrderableIds(const OrderWithDetails&) const { return {}; }
    // The top line of each past-order refund.
    virtual std::set<std::string> pastOrderRefundSourceLineIds(const OrderWithDetails&) const { return {}; }
};

class FiscalReceiptSwitch {
public:
    explicit FiscalReceiptSwitch(std::function<bool()> enabled = {}) : _enabled(std::move(enabled)) {}
    bool isFiscalReceiptEnabled() const { return _enabled && _enabled(); }

private:
    std::function<bool()> _enabled;
};

}  // namespace brelo::ordering
