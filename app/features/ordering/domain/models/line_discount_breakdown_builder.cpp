#include "app/features/ordering/domain/models/line_discount_breakdown_builder.h"

#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <algorithm>
#include <cmath>

namespace brelo::ordering {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;

LineDiscountBreakdownBuilder::LineDiscountBreakdownBuilder(std::shared_ptr<const OrderableQuantityScale> scale)
    : _scale(std::move(scale)) {}

std::optional<LineDiscountBreakdownDto> LineDiscountBreakdownBuilder::build(
    const std::vector<LineAllocationShare>& allocations, const order_storage::OrderableModel& line) const {
    std::vector<const LineAllocationShare*> orderLevel;
    std::vector<const LineAllocationShare*> manual;
    for (const auto& allocation : allocations) {
        if (allocation.valueType != DiscountTypeEnum::percentage && allocation.valueType != DiscountTypeEnum::fixedAmount) {
            continue;
        }
        (allocation.targetSelection == DiscountTargetSelectionEnum::all ? orderLevel : manual).push_back(&allocation);
    }
    std::int64_t orderLevelMinor = 0;
    for (const auto* allocation : orderLevel) orderLevelMinor += allocation->amount;
    if (orderLevelMinor < 1) return std::nullopt;

    const std::int64_t unitPrice = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
    const std::int64_t quantity = line.quantity.value_or(1);
    const std::int64_t undiscounted =
        line.undiscountedTotal ? *line.undiscountedTotal : _scale->lineSubtotal(quantity, line.quantityUnitId, unitPrice);
    std::int64_t manualSum = 0;
    for (const auto* allocation : manual) manualSum += allocation->amount;

    LineDiscountBreakdownDto breakdown;
    breakdown.orderLevelMinor = orderLevelMinor;
    breakdown.manualTotalAmount = line.discountType == DiscountTypeEnum::buyXGetY && line.totalAmount
                                      ? *line.totalAmount + orderLevelMinor
                                      : undiscounted - manualSum;
    if (manualSum < 1) return breakdown;

    // The newest manual allocation decides the kind: by creation time (none counts as the
    // epoch), then by id as text.
    const auto newest = *std::max_element(manual.begin(), manual.end(), [](const auto* a, const auto* b) {
        const std::int64_t at = a->createdAt.value_or(0);
        const std::int64_t bt = b->createdAt.value_or(0);
        return at != bt ? at < bt : a->id < b->id;
    });
    breakdown.manualValueType = newest->valueType;
    if (newest->valueType == DiscountTypeEnum::percentage) {
        const std::int64_t subtotal = roundedShare(quantity, unitPrice, _scale->forUnitIdentifier(line.quantityUnitId));
        breakdown.manualDiscountAmount =
            subtotal < 1 ? 0
                         : static_cast<std::int64_t>(std::round(static_cast<double>(manualSum) * 100.0 /
                                                                static_cast<double>(subtotal)));
    } else {
        breakdown.manualDiscountAmount = manualSum;
    }
    return breakdown;
}

}  // namespace brelo::ordering
