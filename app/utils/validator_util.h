#pragma once

#include <optional>
#include <string>

namespace brelo {

struct ValidatorUtil {
    // The message an amount field shows for the typed text, or nullopt when it is valid.
    // Group separators "," are allowed; at most two decimals; a leading "€" reads as 0.
    static std::optional<std::string> validateAmount(const std::optional<std::string>& text,
                                                     std::optional<double> minAmount = std::nullopt,
                                                     std::optional<double> maxAmount = std::nullopt);
};

}  // namespace brelo
