#pragma once

// Prices one order line under its discount. Pure and synchronous; keeps no state.

#include "app/features/ordering/domain/discount/discount_entities.h"

#include <cstdint>

namespace brelo::ordering {

class CalculateDiscountUseCase {
public:
    // With q = |quantity|, d the divisor and u the computed unit price: the subtotal
    // S = q × u ÷ d; the discounted total (S − the fixed amount, unclamped; S less the
    // percentage; or S); the discounted price per typed unit; the saving per unit
    // D = u − that price (not below 0); and the percentage, the entity's own or D × 100 ÷ u
    // truncated. A line without quantity or without a price is priced at 0.
    CalculatedDiscountEntity call(const DiscountEntity& entity) const;

    // A line total back as a price per typed unit: total × divisor ÷ quantity, rounded.
    static std::int64_t perTypedUnit(std::int64_t total, std::int64_t quantityDivisor, std::int64_t quantity);
};

}  // namespace brelo::ordering
