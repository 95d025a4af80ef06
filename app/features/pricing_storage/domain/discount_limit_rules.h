#pragma once

// The two integer rules of a cashier's discount limit. Limits are shares of the bill in basis
// points (10000 is 100 %); amounts are minor units. Products are taken in 128 bits, so no
// bill or discount of the till's range overflows them.

#include "app/database/generated/tables_pricing.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace brelo::pricing_storage {

// Where in the sale an approval was given; stored in `checkpoint` as one fixed lower-case word
// per member, the same on every till and at the back office.
enum class DiscountLimitCheckpoint {
    apply,    // a discount applied in the cart, naming an approver other than the cashier
    payment,  // the cashier going to payment with discounts beyond the limit
};

std::string_view checkpointCode(DiscountLimitCheckpoint checkpoint);
// The member of a stored code, exactly as written; none for any other text.
std::optional<DiscountLimitCheckpoint> checkpointFromCode(std::string_view code);

class DiscountLimitRules {
public:
    DiscountLimitRules() = delete;

    // The most a cashier may take off `bill` alone: bill × limitBps / 10000, raised to the
    // next whole minor unit when it is not whole (1500 bp of 1999 is 300). Throws
    // std::overflow_error when the ceiling does not fit 64 bits.
    static std::int64_t cashierCeiling(std::int64_t bill, std::int64_t limitBps);

    // Whether a stored approval still covers the order as it is now: the approved discount ×
    // the bill now is at least the cashier's discounts now × the bill the approval was given
    // on, so any later bill whose discount share is no larger stays approved.
    static bool covers(const db::DiscountLimitApproval& approval, std::int64_t billNow,
                       std::int64_t cashierDiscountsNow);
};

}  // namespace brelo::pricing_storage
