#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelo {

class Clock;

// The VAT contained in a VAT-inclusive amount of cents at `ratePercent` (decimals allowed):
// amount / (100 + rate) * rate in floating point, rounded half away from zero. 0 for a rate
// of 0 or less. Throws std::invalid_argument for a rate that is not a finite number.
std::int64_t inclusiveVatMinor(std::int64_t amountCents, double ratePercent);

// The VAT of an amount of cents at a whole-percent rate, in integer arithmetic: contained in
// the amount when `inclusive`, else to be added to it. |amount * rate| / divisor rounded half
// up, with the sign of amount * rate; the divisor is 100 + rate when inclusive, else 100.
// Throws std::invalid_argument when the divisor would be zero or negative (an inclusive rate
// of -100 or below) and std::overflow_error when the result does not fit 64 bits.
std::int64_t chargeVatMinor(std::int64_t amountCents, std::int64_t ratePercent, bool inclusive);

// The notes of a voided line with "[VOID yyyy-MM-dd HH:mm] " and the reason appended on a
// new line (or alone when the notes are absent or empty), stamped with the clock's local time.
std::string appendVoidReason(const std::optional<std::string>& notes, std::string_view reason,
                             const Clock& clock);
std::string appendVoidReason(const std::optional<std::string>& notes, std::string_view reason);

}  // namespace brelo
