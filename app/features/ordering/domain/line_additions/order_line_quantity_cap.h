#pragma once

// The configured maximum quantity of one order line ("pos.register.order.line_item.quantity.max").

#include <cstdint>
#include <functional>
#include <optional>

namespace brelo::ordering {

struct CalculatedDiscountEntity;

class OrderLineQuantityCap {
public:
    // The configured maximum at the moment of a check; none (no configuration, or a maximum
    // below 1) means no cap.
    using MaximumSource = std::function<std::optional<std::int64_t>()>;

    explicit OrderLineQuantityCap(MaximumSource maximum);

    // Passes without a maximum, when the line's quantity (in stored units) is within the maximum
    // times the line's divisor, or when `current` is given and is at least as large in magnitude
    // (an edit that lowers or keeps an over-cap quantity). Otherwise throws
    // OrderLineQuantityCapExceededException.
    void check(const CalculatedDiscountEntity& line, std::optional<std::int64_t> current = std::nullopt) const;

    // A cap holding the maximum configured now, for a check made later on another thread.
    OrderLineQuantityCap now() const;

private:
    MaximumSource _maximum;
};

}  // namespace brelo::ordering
