#pragma once

#include "app/features/catalogue/domain/addon_models.h"

#include <cstdint>
#include <optional>

// How many units of an add-on go on a sale. An add-on has its own quantity when it is
// quantity-editable and its `maxQuantity` is empty or at least 1; otherwise every add-on row
// follows the item's quantity.

namespace brelo::catalogue {

// True when staff choose the add-on's own quantity (editable, and no `maxQuantity` below 1).
bool hasOwnQuantity(const AddonGroupItemModel& addon);

// `quantity` bounded to 1 … `maxQuantity` (no upper bound without one); unchanged when the
// add-on is not editable or its `maxQuantity` is below 1.
std::int64_t clampQuantity(const AddonGroupItemModel& addon, std::int64_t quantity);

// The unit count an add-on row starts at for an item quantity: the item quantity without an
// own quantity, else the clamped item quantity when the add-on defaults to it, else 1.
std::int64_t startQuantity(const AddonGroupItemModel& addon, std::int64_t itemQuantity);

// The unit count of an add-on row: the item quantity without an own quantity (the choice is
// ignored), the start quantity when nothing was chosen, else the clamped choice.
std::int64_t rowQuantity(const AddonGroupItemModel& addon, std::optional<std::int64_t> chosenQuantity,
                         std::int64_t itemQuantity);

}  // namespace brelo::catalogue
