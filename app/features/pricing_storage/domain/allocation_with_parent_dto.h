#pragma once

// One discount allocation with the facts of its application that tell how to read its
// amount: percentage, fixed amount or buy-X-get-Y, explicitly chosen lines or order-wide.

#include "app/database/generated/tables_pricing.h"

#include <cstdint>
#include <optional>

namespace brelo::pricing_storage {

// A plain carrier of one joined row: the allocation as stored, and its application's
// `value_type`, `target_selection` and `value` (each none when the application holds NULL or
// a code no value matches).
struct AllocationWithParentDto {
    db::DiscountAllocation allocation;
    std::optional<db::DiscountTypeEnum> valueType;
    std::optional<db::DiscountTargetSelectionEnum> targetSelection;
    std::optional<std::int64_t> value;
};

}  // namespace brelo::pricing_storage
