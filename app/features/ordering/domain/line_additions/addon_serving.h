#pragma once

// Serving choices among a menu item's add-ons: an add-on whose serving multiplier is above 1
// is a serving choice (2 reads as a double serving); an add-on scaled by serving (and not a
// serving choice itself) takes the chosen multiplier on its price and its name.

#include "app/features/catalogue/domain/addon_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

struct AddonServingPricing {
    // The multiplier of the one serving choice among the items; none when there is none or
    // there are several.
    static std::optional<std::int64_t> selectedMultiplier(const std::vector<catalogue::AddonGroupItemModel>& items);
    // The multiplier that applies to the item: `multiplier` for an item scaled by serving whose
    // own multiplier is below 2; none otherwise.
    static std::optional<std::int64_t> appliedMultiplier(const catalogue::AddonGroupItemModel& item,
                                                         std::optional<std::int64_t> multiplier);
    // The item's price (0 when absent) times the applied multiplier, or alone without one.
    static std::int64_t unitPrice(const catalogue::AddonGroupItemModel& item, std::optional<std::int64_t> multiplier);
};

struct AddonServingLabel {
    // The name unchanged without a multiplier or below 2; "Double " / "Triple " + name for 2
    // and 3; otherwise "<k>× " + name.
    static std::string of(const std::string& name, std::optional<std::int64_t> multiplier);
};

}  // namespace brelo::ordering
