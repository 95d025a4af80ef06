#include "app/features/ordering/domain/discount/discount_write_request.h"

#include "app/features/ordering/domain/discount/discount_math.h"

#include <fmt/format.h>

#include <cstddef>

namespace brelo::ordering {

namespace {
std::string writeRequestOptionalText(const std::optional<std::string>& value) { return value.value_or("null"); }
std::string writeRequestOptionalInt(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}
}  // namespace

std::string DiscountTargetUnitDto::toString() const {
    return fmt::format("DiscountTargetUnitDto(orderableId: {}, amount: {})", orderableId, amount);
}

std::string DiscountWriteRequestDto::toString() const {
    std::string targetsText = "[";
    for (std::size_t i = 0; i < _fields.targets.size(); ++i) {
        if (i > 0) targetsText.append(", ");
        targetsText.append(_fields.targets[i].toString());
    }
    targetsText.append("]");
    return fmt::format(
        "DiscountWriteRequestDto(orderId: {}, title: {}, type: {}, valueType: {}, value: {}, targetType: {}, "
        "targetSelection: {}, allocationMethod: {}, targets: {}, currency: {}, discountId: {}, code: {}, "
        "description: {}, salesChannel: {}, attribution: {})",
        _fields.orderId, writeRequestOptionalText(_fields.title), db::enumText(_fields.type), db::enumText(_fields.valueType),
        _fields.value, db::enumText(targetType), db::enumText(_fields.targetSelection), db::enumText(_fields.allocationMethod),
        targetsText, currency, writeRequestOptionalInt(_fields.discountId), writeRequestOptionalText(_fields.code),
        writeRequestOptionalText(_fields.description), _fields.salesChannel,
        _fields.attribution ? _fields.attribution->toString() : std::string("null"));
}

LineDiscountSummaryDto LineDiscountSummaryDto::compute(std::int64_t discountTotal, std::int64_t quantity, std::int64_t quantityDivisor,
                                                       std::int64_t unitPrice, std::optional<db::DiscountTypeEnum> valueType) {
    using Int128 = DiscountMath::Int128;
    const std::int64_t perUnit =
        quantity < 1 ? 0 : DiscountMath::narrow(DiscountMath::floorDiv(static_cast<Int128>(discountTotal) * quantityDivisor, quantity));
    const std::int64_t undiscounted = DiscountMath::roundedShare(quantity, unitPrice, quantityDivisor);
    std::int64_t shown = discountTotal;
    if (valueType == db::DiscountTypeEnum::percentage) {
        shown = undiscounted < 1 ? 0
                                 : DiscountMath::narrow(DiscountMath::roundHalfAwayFromZero(static_cast<Int128>(discountTotal) * 100, undiscounted));
    }
    return LineDiscountSummaryDto{
        .discountAmount = shown,
        .discountTotal = discountTotal,
        .discountedUnitPrice = DiscountMath::narrow(static_cast<Int128>(unitPrice) - perUnit),
        .undiscountedTotal = undiscounted,
        .totalAmount = DiscountMath::narrow(static_cast<Int128>(undiscounted) - discountTotal),
    };
}

std::string DiscountAllocationMismatchDto::toString() const {
    return fmt::format("{}: discount_total {}, allocated {}", orderableId, discountTotal, allocated);
}

}  // namespace brelo::ordering
