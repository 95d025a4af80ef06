#pragma once

// Id lists cut into chunks that each fit one statement, and the distinct ids of a list in
// their first order.

#include "app/database/daos/sync/sql_lists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace brelo::pricing_storage::detail {

// Calls `fn(chunk)` for consecutive chunks of at most `size` ids (none for an empty list).
template <typename F>
void forEachDiscountIdChunk(const std::vector<std::int64_t>& ids, F&& fn,
                            std::size_t size = db::maxIdsPerStatement) {
    for (std::size_t start = 0; start < ids.size(); start += size) {
        const std::size_t count = std::min(size, ids.size() - start);
        fn(std::vector<std::int64_t>(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                     ids.begin() + static_cast<std::ptrdiff_t>(start + count)));
    }
}

inline std::vector<std::int64_t> distinctDiscountIds(const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> out;
    std::set<std::int64_t> seen;
    for (const auto id : ids) {
        if (seen.insert(id).second) out.push_back(id);
    }
    return out;
}

}  // namespace brelo::pricing_storage::detail
