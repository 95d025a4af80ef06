#pragma once

// Keeps the allocations on one line within what the line can carry, and hands the part of an
// order discount that did not fit on some lines to the lines that still have room.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

// One allocation before clamping; the key is an allocation id or the id of the application
// being written.
struct RawAllocation {
    std::string key;
    std::int64_t amount = 0;
    bool operator==(const RawAllocation&) const = default;
};

// The same allocation after clamping.
struct ClampedAllocation {
    std::string key;
    std::int64_t amount = 0;
    bool operator==(const ClampedAllocation&) const = default;
};

// Amounts by key in the order they were added.
using KeyedAmounts = std::vector<std::pair<std::string, std::int64_t>>;

// Stateless; created once and handed to the discount writers.
class ProportionalClampCalculator {
public:
    // The allocations in key order (text order; with time-ordered ids the oldest first), cut
    // down in proportion when they add up to more than `cap`: the newest absorbs the rounding
    // remainder. A cap below 1 gives every allocation 0, in input order.
    std::vector<ClampedAllocation> clamp(const std::vector<RawAllocation>& allocations, std::int64_t cap) const;

    // Spreads `shortfall` over the keys of `requested` that have room left, in proportion to
    // their requested amounts, pass after pass until it is placed or no room is left. No key
    // receives more than its room, nor all together more than the shortfall; keys that receive
    // nothing are absent from the result.
    std::map<std::string, std::int64_t> spreadShortfall(const std::map<std::string, std::int64_t>& roomLeft,
                                                        std::int64_t shortfall, const KeyedAmounts& requested) const;
};

}  // namespace brelo::ordering
