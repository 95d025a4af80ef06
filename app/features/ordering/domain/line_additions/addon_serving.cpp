#include "app/features/ordering/domain/line_additions/addon_serving.h"

namespace brelo::ordering {

std::optional<std::int64_t> AddonServingPricing::selectedMultiplier(
    const std::vector<catalogue::AddonGroupItemModel>& items) {
    std::optional<std::int64_t> found;
    int choices = 0;
    for (const auto& item : items) {
        const std::int64_t multiplier = item.servingMultiplier.value_or(0);
        if (multiplier > 1) {
            ++choices;
            found = multiplier;
        }
    }
    if (choices != 1) return std::nullopt;
    return found;
}

std::optional<std::int64_t> AddonServingPricing::appliedMultiplier(const catalogue::AddonGroupItemModel& item,
                                                                   std::optional<std::int64_t> multiplier) {
    if (!multiplier) return std::nullopt;
    if (item.servingMultiplier.value_or(0) < 2 && item.isScaledByServing) return multiplier;
    return std::nullopt;
}

std::int64_t AddonServingPricing::unitPrice(const catalogue::AddonGroupItemModel& item,
                                            std::optional<std::int64_t> multiplier) {
    const std::int64_t price = item.price.value_or(0);
    const auto applied = appliedMultiplier(item, multiplier);
    return applied ? price * *applied : price;
}

std::string AddonServingLabel::of(const std::string& name, std::optional<std::int64_t> multiplier) {
    if (!multiplier || *multiplier < 2) return name;
    if (*multiplier == 2) return "Double " + name;
    if (*multiplier == 3) return "Triple " + name;
    return std::to_string(*multiplier) + "\u00d7 " + name;
}

}  // namespace brelo::ordering
