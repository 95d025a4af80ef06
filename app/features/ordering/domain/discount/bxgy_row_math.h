#pragma once

// Price arithmetic of buy-X-get-Y offer rows and of lines split into buy rows, in integer
// minor units, shared by every place that builds or compares such rows.

#include <cstdint>

namespace brelo::order_storage {
struct OrderableModel;
}

namespace brelo::ordering {

class CalculateDiscountUseCase;

// A row's discount total turned into per-unit figures.
class BxgyDiscountedRowMath {
public:
    // The unit price below one unit; else (quantity × unit price − discount total) ÷ quantity,
    // rounded half away from zero.
    static std::int64_t discountedUnitPrice(std::int64_t discountTotal, std::int64_t quantity, std::int64_t unitPrice);
    // The per-unit discount shown on the row: unit price − discountedUnitPrice.
    static std::int64_t discountAmount(std::int64_t discountTotal, std::int64_t quantity, std::int64_t unitPrice);
};

// A line's fixed-amount discount divided between the units moved into a buy row and the units
// left on the line.
class BxgyFixedLineDiscountSplit {
public:
    struct BuyRowPrice {
        std::int64_t amountUsed = 0;
        std::int64_t discountedUnitPrice = 0;
        std::int64_t discountedTotal = 0;
        bool operator==(const BuyRowPrice&) const = default;
    };

    // A buy row of `quantity` units taken from `line`: the fixed amount held within 0 and
    // quantity × unit price (the line's unit price, else its original price, else 0), priced
    // as a fixed-amount discount against the line's original price.
    static BuyRowPrice buyRowPrice(const CalculateDiscountUseCase& calculate, std::int64_t quantity, std::int64_t fixedAmount,
                                   const order_storage::OrderableModel& line);
    // The part of the line's fixed discount that stays with `units` left on it:
    // units × (unit price − discounted unit price); 0 below one unit.
    static std::int64_t leftoverShare(std::int64_t units, const order_storage::OrderableModel& line);
};

}  // namespace brelo::ordering
