#pragma once

// The distinct ids of a list in their first order (chunks: db::daos::forEachIdChunk).

#include <cstdint>
#include <set>
#include <vector>

namespace brelo::pricing_storage::detail {

inline std::vector<std::int64_t> distinctDiscountIds(const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> out;
    std::set<std::int64_t> seen;
    for (const auto id : ids) {
        if (seen.insert(id).second) out.push_back(id);
    }
    return out;
}

}  // namespace brelo::pricing_storage::detail
