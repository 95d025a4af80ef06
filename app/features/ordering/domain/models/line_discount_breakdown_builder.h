#pragma once

// The per-line split of manual discounts that receipts and pre-bills show: the line's share
// of order-level discounts, what the line came to after its own line discount, and that line
// discount as entered.

#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/models/order_party_models.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class OrderableQuantityScale;

// One discount allocation to a line with what the builder reads of its parent application.
// The order read model builder makes these from the allocations it reads.
struct LineAllocationShare {
    std::string id;
    std::int64_t amount = 0;
    std::optional<std::int64_t> createdAt;  // µs since the epoch, UTC
    std::optional<db::DiscountTypeEnum> valueType;
    std::optional<db::DiscountTargetSelectionEnum> targetSelection;
    std::optional<std::int64_t> value;
};

class LineDiscountBreakdownBuilder {
public:
    explicit LineDiscountBreakdownBuilder(std::shared_ptr<const OrderableQuantityScale> scale);

    // None when the line took no order-level share (percentage or fixed-amount allocations
    // targeting all lines adding up to less than 1), whatever its own discount.
    std::optional<LineDiscountBreakdownDto> build(const std::vector<LineAllocationShare>& allocations,
                                                  const order_storage::OrderableModel& line) const;

private:
    std::shared_ptr<const OrderableQuantityScale> _scale;
};

}  // namespace brelo::ordering
