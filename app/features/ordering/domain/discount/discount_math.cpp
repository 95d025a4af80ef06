#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace brelo::ordering {

using Int128 = DiscountMath::Int128;

std::int64_t DiscountMath::narrow(Int128 value) {
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("discount amount beyond the range of 64-bit minor units");
    }
    return static_cast<std::int64_t>(value);
}

Int128 DiscountMath::roundHalfAwayFromZero(Int128 numerator, Int128 denominator) {
    if (denominator == 0) throw std::domain_error("division by zero");
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Int128 magnitude = numerator < 0 ? -numerator : numerator;
    Int128 quotient = magnitude / denominator;
    const Int128 remainder = magnitude % denominator;
    if (2 * remainder >= denominator) ++quotient;
    return numerator < 0 ? -quotient : quotient;
}

Int128 DiscountMath::floorDiv(Int128 numerator, Int128 denominator) {
    if (denominator <= 0) throw std::domain_error("floor division by a denominator below 1");
    Int128 quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return quotient;
}

std::int64_t DiscountMath::roundedShare(std::int64_t amount, std::int64_t factor, std::int64_t divisor) {
    if (divisor <= 0) return 0;
    return narrow(roundHalfAwayFromZero(static_cast<Int128>(amount) * factor, divisor));
}

std::int64_t DiscountMath::netAfterPercentage(std::int64_t percentage, std::int64_t amount) {
    const std::int64_t p = std::clamp<std::int64_t>(percentage, 0, 10000);
    return narrow(roundHalfAwayFromZero(static_cast<Int128>(amount) * (10000 - p), 10000));
}

std::int64_t DiscountMath::percentageSaving(std::int64_t percentage, std::int64_t amount) {
    return narrow(static_cast<Int128>(amount) - netAfterPercentage(percentage, amount));
}

namespace {
Int128 discountMathWeightSum(const std::vector<std::int64_t>& weights) {
    return std::accumulate(weights.begin(), weights.end(), Int128{0}, [](Int128 sum, std::int64_t w) { return sum + w; });
}
}  // namespace

std::vector<std::int64_t> DiscountMath::distributeLargestRemainder(std::int64_t total, const std::vector<std::int64_t>& weights) {
    if (weights.empty()) return {};
    const Int128 sum = discountMathWeightSum(weights);
    std::vector<std::int64_t> shares(weights.size(), 0);
    if (sum < 1) {
        shares.front() = total;
        return shares;
    }
    std::vector<Int128> remainders(weights.size());
    Int128 handedOut = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const Int128 exact = static_cast<Int128>(total) * weights[i];
        const Int128 base = floorDiv(exact, sum);
        shares[i] = narrow(base);
        remainders[i] = exact - base * sum;  // 0 ≤ remainder < sum
        handedOut += base;
    }
    std::vector<std::size_t> order(weights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    // The remainders add up to (total − handedOut) × sum, so fewer than n units are left.
    const Int128 left = static_cast<Int128>(total) - handedOut;
    for (std::size_t i = 0; i < order.size() && static_cast<Int128>(i) < left; ++i) ++shares[order[i]];
    return shares;
}

std::vector<std::int64_t> DiscountMath::distributeLastAbsorbs(std::int64_t total, const std::vector<std::int64_t>& weights) {
    if (weights.empty()) return {};
    const Int128 sum = discountMathWeightSum(weights);
    std::vector<std::int64_t> shares(weights.size(), 0);
    if (sum <= 0) {
        shares.back() = total;
        return shares;
    }
    Int128 handedOut = 0;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        const Int128 base = floorDiv(static_cast<Int128>(total) * weights[i], sum);
        shares[i] = narrow(base);
        handedOut += base;
    }
    shares.back() = narrow(static_cast<Int128>(total) - handedOut);
    return shares;
}

}  // namespace brelo::ordering
