#include "app/features/ordering/domain/bxgy/bxgy_bundle_planner.h"

#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <numeric>

namespace brelo::ordering {

bool BxgyBundlePlanner::dearestFirst(const BxgyCartUnitDto& a, const BxgyCartUnitDto& b) {
    if (a.listPrice != b.listPrice) return a.listPrice > b.listPrice;
    if (a.orderableRowId != b.orderableRowId) return a.orderableRowId < b.orderableRowId;
    return a.unitIndexInOrderable < b.unitIndexInOrderable;
}

std::vector<std::int64_t> BxgyBundlePlanner::shareSaving(std::int64_t saving, const std::vector<std::int64_t>& listPrices) {
    return DiscountMath::distributeLargestRemainder(saving, listPrices);
}

std::vector<BxgyBundlePlanner::IndexedBundle> BxgyBundlePlanner::planPositions(
    std::int64_t bundlePrice, std::optional<std::int64_t> maxApplications, const std::vector<const BxgyCartUnitDto*>& units,
    std::int64_t setSize) {
    std::vector<IndexedBundle> bundles;
    if (setSize <= 1 || bundlePrice <= 0) return bundles;
    std::int64_t count = static_cast<std::int64_t>(units.size()) / setSize;
    if (maxApplications && *maxApplications < count) count = *maxApplications;
    if (count <= 0) return bundles;

    std::vector<std::size_t> order(units.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&units](std::size_t a, std::size_t b) { return dearestFirst(*units[a], *units[b]); });

    const auto size = static_cast<std::size_t>(setSize);
    std::vector<std::int64_t> prices(size);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t first = static_cast<std::size_t>(i) * size;
        DiscountMath::Int128 listTotal = 0;
        for (std::size_t j = 0; j < size; ++j) {
            prices[j] = units[order[first + j]]->listPrice;
            listTotal += prices[j];
        }
        if (bundlePrice >= listTotal) break;
        const auto total = DiscountMath::narrow(listTotal);
        const auto shares = shareSaving(total - bundlePrice, prices);
        IndexedBundle bundle;
        bundle.reserve(size);
        for (std::size_t j = 0; j < size; ++j) bundle.emplace_back(shares[j], order[first + j]);
        bundles.push_back(std::move(bundle));
    }
    return bundles;
}

std::vector<BxgyBundlePlanner::Bundle> BxgyBundlePlanner::plan(std::int64_t bundlePrice,
                                                               std::optional<std::int64_t> maxApplications,
                                                               const std::vector<BxgyCartUnitDto>& units,
                                                               std::int64_t setSize) {
    std::vector<const BxgyCartUnitDto*> pointers;
    pointers.reserve(units.size());
    for (const auto& unit : units) pointers.push_back(&unit);
    std::vector<Bundle> bundles;
    for (const auto& indexed : planPositions(bundlePrice, maxApplications, pointers, setSize)) {
        Bundle bundle;
        bundle.reserve(indexed.size());
        for (const auto& [share, position] : indexed) bundle.push_back({share, units[position]});
        bundles.push_back(std::move(bundle));
    }
    return bundles;
}

}  // namespace brelo::ordering
