#include "app/features/catalogue/domain/addon_quantity.h"

namespace brelo::catalogue {

bool hasOwnQuantity(const AddonGroupItemModel& addon) {
    return addon.isQuantityEditable && (!addon.maxQuantity || *addon.maxQuantity >= 1);
}

std::int64_t clampQuantity(const AddonGroupItemModel& addon, std::int64_t quantity) {
    if (!hasOwnQuantity(addon)) return quantity;
    if (quantity < 1) quantity = 1;
    if (addon.maxQuantity && quantity > *addon.maxQuantity) quantity = *addon.maxQuantity;
    return quantity;
}

std::int64_t startQuantity(const AddonGroupItemModel& addon, std::int64_t itemQuantity) {
    if (!hasOwnQuantity(addon)) return itemQuantity;
    return addon.isDefaultedToItemQuantity ? clampQuantity(addon, itemQuantity) : 1;
}

std::int64_t rowQuantity(const AddonGroupItemModel& addon, std::optional<std::int64_t> chosenQuantity,
                         std::int64_t itemQuantity) {
    if (!hasOwnQuantity(addon)) return itemQuantity;
    if (!chosenQuantity) return startQuantity(addon, itemQuantity);
    return clampQuantity(addon, *chosenQuantity);
}

}  // namespace brelo::catalogue
