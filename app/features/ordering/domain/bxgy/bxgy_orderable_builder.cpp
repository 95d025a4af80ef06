#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"

#include "app/features/ordering/domain/discount/bxgy_row_math.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/kernel/money.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <utility>

namespace brelo::ordering {

namespace {

using db::DiscountTypeEnum;

// The fields a new row copies from the line it is cut from.
OrderableModel bxgyRowCopiedFrom(const OrderableModel& line, const std::string& orderId, std::int64_t quantity,
                                 std::int64_t createdAtMicros, std::int64_t nowMicros) {
    OrderableModel row;
    row.id = BxgyOrderableBuilder::newRowId();
    row.orderId = orderId;
    row.orderableType = line.orderableType;
    row.orderableId = line.orderableId;
    row.quantityUnitId = line.quantityUnitId;
    row.quantityBaseUnitId = line.quantityBaseUnitId;
    row.quantityUnitFactor = line.quantityUnitFactor;
    row.quantityPrecision = line.quantityPrecision;
    row.unitCurrency = line.unitCurrency;
    row.priceListId = line.priceListId;
    row.productName = line.productName;
    row.description = line.description;
    row.vatId = line.vatId;
    row.unitId = line.unitId;
    row.totalCurrency = line.totalCurrency;
    row.notes = line.notes;
    row.processedAt = line.processedAt;
    row.course = line.course;
    row.posDeviceId = line.posDeviceId;
    row.firedAt = line.firedAt;
    row.defaultAddons = line.defaultAddons;
    row.quantity = quantity;
    row.isRefund = 0;
    row.isProcessed = line.isProcessed.value_or(0);
    row.createdAt = MarkedTime::utcAt(createdAtMicros);
    row.updatedAt = MarkedTime::utcAt(nowMicros);
    return row;
}

std::int64_t bxgyTimes(std::int64_t a, std::int64_t b) {
    return DiscountMath::narrow(static_cast<DiscountMath::Int128>(a) * b);
}

}  // namespace

BxgyOrderableBuilder::BxgyOrderableBuilder(std::shared_ptr<const CalculateVatUseCase> vat,
                                           std::shared_ptr<const CalculateDiscountUseCase> calculate)
    : _vat(std::move(vat)), _calculate(std::move(calculate)) {}

std::string BxgyOrderableBuilder::newRowId() { return ulidToUuid(newUlid()); }

std::int64_t BxgyOrderableBuilder::listPriceOf(const OrderableModel& line) {
    return line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
}

std::int64_t BxgyOrderableBuilder::discountedPriceOf(const OrderableModel& line) {
    return line.discountedUnitPrice.value_or(line.unitPrice.value_or(0));
}

std::int64_t BxgyOrderableBuilder::vatFor(std::int64_t amount, std::optional<std::int64_t> vatId,
                                          const BxgyVatRates& rates) const {
    std::optional<VatModel> rate;
    if (vatId) {
        const auto found = rates.find(*vatId);
        if (found != rates.end()) rate = found->second;
    }
    return _vat->call(rate, Money::fromInt(amount));
}

OrderableModel BxgyOrderableBuilder::buildQualifying(std::int64_t createdAtMicros, std::int64_t nowMicros,
                                                     std::int64_t discountId, std::optional<std::int64_t> fixedAmount,
                                                     const std::string& orderId, std::int64_t quantity,
                                                     const OrderableModel& tmpl, const BxgyVatRates& rates) const {
    const std::int64_t p = listPriceOf(tmpl);
    std::int64_t unitAfter = 0;
    std::int64_t total = 0;
    std::optional<std::int64_t> discountAmount = tmpl.discountAmount;
    if (tmpl.discountType == DiscountTypeEnum::fixedAmount) {
        const auto priced = BxgyFixedLineDiscountSplit::buyRowPrice(*_calculate, quantity,
                                                                    fixedAmount.value_or(tmpl.discountAmount.value_or(0)), tmpl);
        unitAfter = priced.discountedUnitPrice;
        total = priced.discountedTotal;
        discountAmount = priced.amountUsed;
    } else if (tmpl.discountType == DiscountTypeEnum::percentage) {
        const auto priced = _calculate->call(DiscountEntity::fromDiscountTypeAndAmount(
            DiscountTypeEnum::percentage, tmpl.discountAmount, Money::fromInt(tmpl.originalUnitPrice.value_or(p)), quantity,
            Money::fromInt(p)));
        unitAfter = priced.discountedUnitPrice.minorUnitsAsInt();
        total = priced.discountedTotalPrice.minorUnitsAsInt();
    } else {
        unitAfter = tmpl.discountedUnitPrice.value_or(p);
        total = bxgyTimes(quantity, unitAfter);
    }

    OrderableModel row = bxgyRowCopiedFrom(tmpl, orderId, quantity, createdAtMicros, nowMicros);
    row.unitPrice = p;
    row.originalUnitPrice = tmpl.originalUnitPrice.value_or(p);
    row.discountId = discountId;
    row.discountType = tmpl.discountType;
    row.discountPrecision = tmpl.discountPrecision;
    row.discountAmount = discountAmount;
    row.discountedUnitPrice = unitAfter;
    row.totalAmount = total;
    row.undiscountedTotal = bxgyTimes(quantity, p);
    row.discountTotal = bxgyTimes(quantity, p) - total;
    row.vatAmount = vatFor(total, tmpl.vatId, rates);
    return row;
}

OrderableModel BxgyOrderableBuilder::buildDiscounted(std::int64_t createdAtMicros, std::int64_t nowMicros,
                                                     std::int64_t discountId, const std::string& orderId,
                                                     std::int64_t quantity, const OrderableModel& source,
                                                     std::int64_t totalDiscount, const BxgyVatRates& rates) const {
    const std::int64_t p = listPriceOf(source);
    const std::int64_t gross = bxgyTimes(quantity, p);
    const std::int64_t t = std::clamp<std::int64_t>(totalDiscount, 0, std::max<std::int64_t>(gross, 0));

    OrderableModel row = bxgyRowCopiedFrom(source, orderId, quantity, createdAtMicros, nowMicros);
    row.unitPrice = p;
    row.originalUnitPrice = source.originalUnitPrice.value_or(p);
    row.discountId = discountId;
    row.discountType = DiscountTypeEnum::buyXGetY;
    row.discountPrecision = source.discountPrecision.value_or(2);
    row.discountAmount = BxgyDiscountedRowMath::discountAmount(t, quantity, p);
    row.discountedUnitPrice = BxgyDiscountedRowMath::discountedUnitPrice(t, quantity, p);
    row.totalAmount = gross - t;
    row.undiscountedTotal = gross;
    row.discountTotal = t;
    row.vatAmount = vatFor(gross - t, source.vatId, rates);
    return row;
}

}  // namespace brelo::ordering
