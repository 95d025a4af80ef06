#pragma once

// Turns one order-level discount value into per-line amounts.

#include "app/database/generated/enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brelo::ordering {

// An order line and its undiscounted subtotal (minor units).
struct LineSubtotal {
    std::string orderableId;
    std::int64_t subtotal = 0;
    bool operator==(const LineSubtotal&) const = default;
};

// The share of a discount that falls on one line (minor units).
struct LineAllocation {
    std::string orderableId;
    std::int64_t amount = 0;
    bool operator==(const LineAllocation&) const = default;
};

// Stateless; created once and handed to the discount writers.
class AcrossDiscountAllocator {
public:
    // One allocation per line, in input order. A percentage (hundredths of a percent) takes
    // its saving off each subtotal; a fixed amount, cut down to the lines' total, is shared in
    // proportion to the subtotals with the last line absorbing the remainder (no lines or a
    // zero total give no allocations). Free items and buy-X-get-Y throw std::invalid_argument.
    std::vector<LineAllocation> allocate(const std::vector<LineSubtotal>& lines, std::int64_t value,
                                         db::DiscountTypeEnum valueType) const;
};

}  // namespace brelo::ordering
