#include "app/features/pricing_storage/domain/discount_limit_rules.h"

#include <limits>
#include <stdexcept>

namespace brelo::pricing_storage {

namespace {
__extension__ typedef __int128 DiscountLimitWide;
}  // namespace

std::string_view checkpointCode(DiscountLimitCheckpoint checkpoint) {
    switch (checkpoint) {
        case DiscountLimitCheckpoint::apply: return "apply";
        case DiscountLimitCheckpoint::payment: return "payment";
    }
    throw std::invalid_argument("Unknown discount limit checkpoint");
}

std::optional<DiscountLimitCheckpoint> checkpointFromCode(std::string_view code) {
    if (code == "apply") return DiscountLimitCheckpoint::apply;
    if (code == "payment") return DiscountLimitCheckpoint::payment;
    return std::nullopt;
}

std::int64_t DiscountLimitRules::cashierCeiling(std::int64_t bill, std::int64_t limitBps) {
    constexpr DiscountLimitWide kWhole = 10000;
    const DiscountLimitWide product = static_cast<DiscountLimitWide>(bill) * limitBps;
    DiscountLimitWide ceiling = product / kWhole;
    // Division truncates toward zero: only a positive remainder lies below the ceiling.
    if (product % kWhole > 0) ceiling += 1;
    if (ceiling > std::numeric_limits<std::int64_t>::max() || ceiling < std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("The discount ceiling of this bill does not fit 64 bits");
    }
    return static_cast<std::int64_t>(ceiling);
}

bool DiscountLimitRules::covers(const db::DiscountLimitApproval& approval, std::int64_t billNow,
                                std::int64_t cashierDiscountsNow) {
    return static_cast<DiscountLimitWide>(approval.cashierDiscountAmount) * billNow >=
           static_cast<DiscountLimitWide>(cashierDiscountsNow) * approval.basisAmount;
}

}  // namespace brelo::pricing_storage
