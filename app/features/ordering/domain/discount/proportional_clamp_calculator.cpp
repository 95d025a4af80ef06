#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"

#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <cstddef>

namespace brelo::ordering {

std::vector<ClampedAllocation> ProportionalClampCalculator::clamp(const std::vector<RawAllocation>& allocations,
                                                                  std::int64_t cap) const {
    std::vector<ClampedAllocation> out;
    out.reserve(allocations.size());
    if (cap < 1) {
        for (const auto& a : allocations) out.push_back({a.key, 0});
        return out;
    }
    std::vector<RawAllocation> sorted = allocations;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RawAllocation& a, const RawAllocation& b) { return a.key < b.key; });
    DiscountMath::Int128 sum = 0;
    std::vector<std::int64_t> amounts;
    amounts.reserve(sorted.size());
    for (const auto& a : sorted) {
        sum += a.amount;
        amounts.push_back(a.amount);
    }
    if (cap >= sum) {
        for (const auto& a : sorted) out.push_back({a.key, a.amount});
        return out;
    }
    const auto shares = DiscountMath::distributeLastAbsorbs(cap, amounts);
    for (std::size_t i = 0; i < sorted.size(); ++i) out.push_back({sorted[i].key, shares[i]});
    return out;
}

std::map<std::string, std::int64_t> ProportionalClampCalculator::spreadShortfall(const std::map<std::string, std::int64_t>& roomLeft,
                                                                                std::int64_t shortfall,
                                                                                const KeyedAmounts& requested) const {
    std::map<std::string, std::int64_t> extra;
    std::map<std::string, std::int64_t> room = roomLeft;
    const auto roomOf = [&room](const std::string& key) {
        const auto it = room.find(key);
        return it == room.end() ? std::int64_t{0} : it->second;
    };
    while (shortfall > 0) {
        std::vector<const std::pair<std::string, std::int64_t>*> open;
        std::vector<std::int64_t> weights;
        for (const auto& entry : requested) {
            if (roomOf(entry.first) > 0) {
                open.push_back(&entry);
                weights.push_back(entry.second);
            }
        }
        if (open.empty()) break;
        const auto shares = DiscountMath::distributeLastAbsorbs(shortfall, weights);
        for (std::size_t i = 0; i < open.size(); ++i) {
            const std::string& key = open[i]->first;
            // Never more than is still short: a negative request can push another key's share
            // above the shortfall.
            const std::int64_t give = std::min({shares[i], roomOf(key), shortfall});
            if (give <= 0) continue;
            extra[key] += give;
            room[key] -= give;
            shortfall -= give;
        }
    }
    return extra;
}

}  // namespace brelo::ordering
