#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"

#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>

namespace brelo::ordering {

std::int64_t CalculateDiscountUseCase::perTypedUnit(std::int64_t total, std::int64_t quantityDivisor, std::int64_t quantity) {
    return DiscountMath::roundedShare(total, quantityDivisor, quantity);
}

CalculatedDiscountEntity CalculateDiscountUseCase::call(const DiscountEntity& entity) const {
    const std::int64_t q = DiscountMath::narrow(entity.quantity < 0 ? -static_cast<DiscountMath::Int128>(entity.quantity) : entity.quantity);
    const std::int64_t d = entity.quantityDivisor;
    const Money unit = entity.computedUnitPrice();
    const std::int64_t u = unit.minorUnitsAsInt();

    CalculatedDiscountEntity out{
        .quantity = entity.quantity,
        .quantityDivisor = d,
        .originalUnitPrice = entity.originalUnitPrice,
        .unitPrice = unit,
        .discountedUnitPrice = unit,
        .discountedTotalPrice = Money::zero(),
        .discountEntity = entity,
        .discountAmount = Money::zero(),
        .discountPercentage = 0,
        .isFreeItemDiscountType = entity.isFreeItemDiscountType,
    };
    if (q == 0) {
        out.quantity = 0;
        return out;
    }
    if (u == 0) return out;

    const std::int64_t subtotal = DiscountMath::roundedShare(q, u, d);
    std::int64_t total = subtotal;
    std::int64_t discountedUnit = u;
    const auto type = entity.discountType();
    if (type == DiscountTypeEnum::fixedAmount) {
        total = DiscountMath::narrow(static_cast<DiscountMath::Int128>(subtotal) - entity.discountAmount->minorUnitsAsInt());
        discountedUnit = perTypedUnit(total, d, q);
    } else if (type == DiscountTypeEnum::percentage) {
        const std::int64_t percent = std::clamp<std::int64_t>(*entity.discountPercentage, 0, 100);
        total = DiscountMath::netAfterPercentage(percent * 100, subtotal);
        discountedUnit = perTypedUnit(total, d, q);
    }
    const std::int64_t saving = std::max<std::int64_t>(DiscountMath::narrow(static_cast<DiscountMath::Int128>(u) - discountedUnit), 0);

    out.discountedUnitPrice = Money::fromInt(discountedUnit);
    out.discountedTotalPrice = Money::fromInt(total);
    out.discountAmount = entity.discountAmount.value_or(Money::fromInt(saving));
    // Whole percent of the unit price, in integers: 29 off 100 is 29, where a real division
    // (0.29 × 100 = 28.999…) truncates to 28.
    out.discountPercentage = entity.discountPercentage.value_or(
        DiscountMath::narrow(static_cast<DiscountMath::Int128>(saving) * 100 / u));
    out.isFreeItemDiscountType = false;
    return out;
}

}  // namespace brelo::ordering
