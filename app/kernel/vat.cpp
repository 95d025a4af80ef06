#include "app/kernel/vat.h"

#include "app/utils/clock.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace brelo {

std::int64_t inclusiveVatMinor(std::int64_t amountCents, double ratePercent) {
    if (!std::isfinite(ratePercent)) throw std::invalid_argument("The VAT rate must be a finite number");
    if (ratePercent <= 0) return 0;
    const double vat = std::round(static_cast<double>(amountCents) / (100.0 + ratePercent) * ratePercent);
    // |vat| stays within |amount| but may round up to 2^63 for the largest amounts.
    if (std::fabs(vat) >= 9223372036854775807.0) throw std::overflow_error("The VAT amount does not fit 64 bits");
    return static_cast<std::int64_t>(vat);
}

std::int64_t chargeVatMinor(std::int64_t amountCents, std::int64_t ratePercent, bool inclusive) {
    __extension__ typedef __int128 Int128;
    const Int128 divisor = inclusive ? Int128(100) + ratePercent : Int128(100);
    if (divisor <= 0) {
        throw std::invalid_argument(fmt::format(
            "A VAT rate of {}% cannot be contained in an amount: the rate must be above -100%", ratePercent));
    }
    const Int128 product = Int128(amountCents) * ratePercent;
    const Int128 magnitude = product < 0 ? -product : product;
    const Int128 result = (2 * magnitude + divisor) / (2 * divisor);
    if (result > std::numeric_limits<std::int64_t>::max()) {
        throw std::overflow_error("The VAT amount does not fit a 64-bit count of cents");
    }
    return static_cast<std::int64_t>(product < 0 ? -result : result);
}

std::string appendVoidReason(const std::optional<std::string>& notes, std::string_view reason,
                             const Clock& clock) {
    const QDateTime now = clock.nowLocal();
    const QDate date = now.date();
    const QTime time = now.time();
    const std::string stamp =
        fmt::format("[VOID {}-{:02}-{:02} {:02}:{:02}] ", date.year(), date.month(), date.day(), time.hour(), time.minute());
    if (notes && !notes->empty()) return *notes + "\n" + stamp + std::string(reason);
    return stamp + std::string(reason);
}

std::string appendVoidReason(const std::optional<std::string>& notes, std::string_view reason) {
    return appendVoidReason(notes, reason, systemClock());
}

}  // namespace brelo
