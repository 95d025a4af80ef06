#include "app/features/ordering/domain/discount/bxgy_row_math.h"

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>

namespace brelo::ordering {

using Int128 = DiscountMath::Int128;

namespace {
std::int64_t bxgyLineUnitPrice(const order_storage::OrderableModel& line) {
    return line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
}
}  // namespace

std::int64_t BxgyDiscountedRowMath::discountedUnitPrice(std::int64_t discountTotal, std::int64_t quantity, std::int64_t unitPrice) {
    if (quantity < 1) return unitPrice;
    return DiscountMath::narrow(
        DiscountMath::roundHalfAwayFromZero(static_cast<Int128>(quantity) * unitPrice - discountTotal, quantity));
}

std::int64_t BxgyDiscountedRowMath::discountAmount(std::int64_t discountTotal, std::int64_t quantity, std::int64_t unitPrice) {
    return DiscountMath::narrow(static_cast<Int128>(unitPrice) - discountedUnitPrice(discountTotal, quantity, unitPrice));
}

BxgyFixedLineDiscountSplit::BuyRowPrice BxgyFixedLineDiscountSplit::buyRowPrice(const CalculateDiscountUseCase& calculate,
                                                                               std::int64_t quantity, std::int64_t fixedAmount,
                                                                               const order_storage::OrderableModel& line) {
    const std::int64_t unit = bxgyLineUnitPrice(line);
    const Int128 ceiling = static_cast<Int128>(quantity) * unit;
    const std::int64_t used = DiscountMath::narrow(std::max<Int128>(0, std::min<Int128>(fixedAmount, ceiling)));
    const std::int64_t reference = line.originalUnitPrice.value_or(unit);
    const auto priced = calculate.call(DiscountEntity::fromDiscountTypeAndAmount(
        DiscountTypeEnum::fixedAmount, used, Money::fromInt(reference), quantity, Money::fromInt(unit)));
    return BuyRowPrice{
        .amountUsed = used,
        .discountedUnitPrice = priced.discountedUnitPrice.minorUnitsAsInt(),
        .discountedTotal = priced.discountedTotalPrice.minorUnitsAsInt(),
    };
}

std::int64_t BxgyFixedLineDiscountSplit::leftoverShare(std::int64_t units, const order_storage::OrderableModel& line) {
    if (units < 1) return 0;
    const std::int64_t unit = bxgyLineUnitPrice(line);
    const std::int64_t discounted = line.discountedUnitPrice.value_or(line.unitPrice.value_or(0));
    return DiscountMath::narrow(static_cast<Int128>(units) * (static_cast<Int128>(unit) - discounted));
}

}  // namespace brelo::ordering
