#pragma once

// The integer rules behind every discount amount: rounding half away from zero, percentage
// savings and the two ways of sharing an amount over weighted lines. Amounts are minor units
// (cents); percentages are hundredths of a percent (10000 is 100 %). Products and quotients
// are formed in 128 bits, so no intermediate wraps; a result that does not fit 64 bits throws
// std::overflow_error.

#include <cstdint>
#include <vector>

namespace brelo::ordering {

class DiscountMath {
public:
    __extension__ typedef __int128 Int128;

    // a × b ÷ d rounded half away from zero; 0 when d ≤ 0.
    static std::int64_t roundedShare(std::int64_t amount, std::int64_t factor, std::int64_t divisor);
    // numerator ÷ denominator rounded half away from zero (5/2 → 3, −5/2 → −3, 7/3 → 2).
    // Throws std::domain_error for a zero denominator; a negative one flips both signs.
    static Int128 roundHalfAwayFromZero(Int128 numerator, Int128 denominator);
    // numerator ÷ denominator rounded toward minus infinity; denominator > 0.
    static Int128 floorDiv(Int128 numerator, Int128 denominator);
    // The 64-bit value of `value`, or std::overflow_error.
    static std::int64_t narrow(Int128 value);

    // What is left of `amount` once `percentage` (clamped to 0..10000) is taken off, rounded.
    static std::int64_t netAfterPercentage(std::int64_t percentage, std::int64_t amount);
    // The part taken off: amount − netAfterPercentage (10 % of 15 → 15 − 14 = 1).
    static std::int64_t percentageSaving(std::int64_t percentage, std::int64_t amount);

    // Shares of `total` proportional to `weights` that add up to `total`. Each share is the
    // floor of total × w ÷ S; the units left over go one each to the shares with the largest
    // exact remainders (total × w mod S), equal remainders in index order. When S < 1 the
    // first share takes the whole total.
    static std::vector<std::int64_t> distributeLargestRemainder(std::int64_t total, const std::vector<std::int64_t>& weights);
    // Every share but the last is the floor of total × w ÷ S; the last takes what remains
    // (1, 1, 1 sharing 2 gives 0, 0, 2). When S ≤ 0 the last share takes the whole total.
    static std::vector<std::int64_t> distributeLastAbsorbs(std::int64_t total, const std::vector<std::int64_t>& weights);
};

}  // namespace brelo::ordering
