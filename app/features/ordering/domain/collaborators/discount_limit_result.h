#pragma once

// The discount-limit check of a bill for one cashier: the limit, the bill it was taken of, the
// cashier discount the change would leave and the one the bill has now.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

struct DiscountLimitResult {
    std::optional<std::int64_t> limitBps;  // hundredths of a percent; none: no limit configured
    std::int64_t bill = 0;                 // minor units
    std::int64_t projectedTotal = 0;       // cashier discount after the change
    std::int64_t currentTotal = 0;         // cashier discount now
    std::int64_t allocationCount = 0;
    std::optional<std::string> standingApproverId;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const DiscountLimitResult&) const = default;
};

}  // namespace brelo::ordering
