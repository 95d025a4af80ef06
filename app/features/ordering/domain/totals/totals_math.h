#pragma once

// Exact integer rounding for the totals, the VAT rows and the loyalty amount: every fraction
// of minor units is computed on 128-bit integers and rounded half away from zero, never through
// a floating-point ratio (169.5 cents must become 170, not whatever a double makes of it).

#include <cstdint>
#include <vector>

namespace brelo::ordering::totals_math {

// a × b ÷ c rounded half away from zero, the sign following the signs of a, b and c.
// 0 when c is 0. Throws std::overflow_error when the result does not fit 64 bits.
std::int64_t roundedFraction(std::int64_t a, std::int64_t b, std::int64_t c);

// `total` (0 or more) split over the weights (each 0 or more) in proportion: each entry gets
// the floor of its exact share and the units left over go one each to the entries with the
// largest remainders, earlier entries first among equal remainders. Weights adding up to less
// than 1 give the whole total to the first entry. An empty list gives an empty list.
std::vector<std::int64_t> distributeLargestRemainder(std::int64_t total, const std::vector<std::int64_t>& weights);

}  // namespace brelo::ordering::totals_math
