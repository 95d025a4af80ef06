#pragma once

// "Any N of these for a fixed price" turned into concrete bundles: which units form each
// bundle, dearest first, and how each bundle's saving falls on its units. Stateless.

#include "app/features/ordering/domain/bxgy/bxgy_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace brelo::ordering {

// The part of a bundle's saving that falls on one of its units.
struct BxgyBundleShare {
    std::int64_t share = 0;
    BxgyCartUnitDto unit;
    bool operator==(const BxgyBundleShare&) const = default;
};

class BxgyBundlePlanner {
public:
    using Bundle = std::vector<BxgyBundleShare>;

    // Bundles of `setSize` units at `bundlePrice` each, at most `maxApplications` of them
    // (none: no cap), formed from the dearest units down (`dearestFirst`). Planning stops at
    // the first bundle that would not save anything. No bundle for a set size below 2 or a
    // price below 1.
    static std::vector<Bundle> plan(std::int64_t bundlePrice, std::optional<std::int64_t> maxApplications,
                                    const std::vector<BxgyCartUnitDto>& units, std::int64_t setSize);

    // The same plan over units held elsewhere: each pair is (share, position in `units`).
    using IndexedBundle = std::vector<std::pair<std::int64_t, std::size_t>>;
    static std::vector<IndexedBundle> planPositions(std::int64_t bundlePrice, std::optional<std::int64_t> maxApplications,
                                                    const std::vector<const BxgyCartUnitDto*>& units, std::int64_t setSize);

    // `saving` split over units in proportion to their list prices by largest remainders,
    // equal remainders to the lower position; the shares add up to the saving.
    static std::vector<std::int64_t> shareSaving(std::int64_t saving, const std::vector<std::int64_t>& listPrices);
    // `listPrice` descending, then `orderableRowId` ascending, then `unitIndexInOrderable`.
    static bool dearestFirst(const BxgyCartUnitDto& a, const BxgyCartUnitDto& b);
};

}  // namespace brelo::ordering
