#include "app/features/ordering/domain/totals/totals_math.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace brelo::ordering::totals_math {

namespace {

__extension__ typedef __int128 Wide;

std::int64_t narrowTotalsValue(Wide value) {
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("totals: an amount does not fit 64 bits");
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::int64_t roundedFraction(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    const Wide product = static_cast<Wide>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const Wide magnitude = product < 0 ? -product : product;
    const Wide divisor = c < 0 ? -static_cast<Wide>(c) : static_cast<Wide>(c);
    Wide quotient = magnitude / divisor;
    if (2 * (magnitude % divisor) >= divisor) ++quotient;
    return narrowTotalsValue(negative && product != 0 ? -quotient : quotient);
}

std::vector<std::int64_t> distributeLargestRemainder(std::int64_t total, const std::vector<std::int64_t>& weights) {
    std::vector<std::int64_t> shares(weights.size(), 0);
    if (weights.empty()) return shares;
    Wide sum = 0;
    for (const auto weight : weights) sum += weight;
    if (sum < 1) {
        shares.front() = total;
        return shares;
    }
    std::vector<Wide> remainders(weights.size(), 0);
    Wide given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const Wide exact = static_cast<Wide>(total) * weights[i];
        shares[i] = narrowTotalsValue(exact / sum);
        remainders[i] = exact % sum;
        given += shares[i];
    }
    std::vector<std::size_t> order(weights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&remainders](std::size_t l, std::size_t r) { return remainders[l] > remainders[r]; });
    Wide left = static_cast<Wide>(total) - given;
    for (std::size_t i = 0; left > 0 && i < order.size(); ++i, --left) ++shares[order[i]];
    return shares;
}

}  // namespace brelo::ordering::totals_math
