// The line rows a sale writes for each kind of thing sold.

#include "app/features/ordering/domain/repositories/orderable_repository.h"

#include "app/utils/ulid.h"

#include <string>

namespace brelo::ordering::order_lines {

namespace {

using db::CurrencyEnum;
using db::OrderableTypeEnum;

std::string newLineId() { return ulidToUuid(newUlid()); }

void setLineUnit(OrderableModel& line, const LineQuantityUnit& unit) {
    line.quantityUnitId = unit.quantityUnitId;
    line.quantityBaseUnitId = unit.quantityBaseUnitId;
    line.quantityUnitFactor = unit.quantityUnitFactor;
    line.quantityPrecision = unit.quantityPrecision;
}

void setLineDiscount(OrderableModel& line, const std::optional<AppliedDiscountModel>& discount) {
    if (!discount) return;
    line.discountId = discount->discountId;
    line.discountType = discount->discountType;
    line.discountAmount = discount->amount;
}

}  // namespace

OrderableModel menuItemLine(const MenuItemLineInput& input, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = input.id;
    line.orderId = input.orderId;
    line.orderableType = OrderableTypeEnum::menuItem;
    line.orderableId = std::to_string(input.menuItemId);
    line.quantity = input.quantity;
    setLineUnit(line, input.unit);
    line.unitCurrency = CurrencyEnum::euro;
    line.totalCurrency = CurrencyEnum::euro;
    line.unitPrice = input.unitPrice;
    line.originalUnitPrice = input.originalUnitPrice;
    line.priceListId = input.priceListId;
    setLineDiscount(line, input.appliedDiscount);
    line.discountPrecision = 2;
    line.productName = input.productName;
    line.vatId = input.vatId;
    line.vatAmount = input.vatAmount;
    line.unitId = input.unitId;
    line.totalAmount = input.totalAmount;
    line.discountedUnitPrice = input.discountedUnitPrice;
    line.undiscountedTotal = input.undiscountedTotal;
    line.discountTotal = input.undiscountedTotal - input.totalAmount;
    line.notes = input.notes;
    line.isRefund = 0;
    line.course = input.course;
    line.addons = input.addons;
    line.defaultAddons = input.defaultAddons;
    line.posDeviceId = posDeviceId;
    return line;
}

OrderableModel variantLine(const VariantLineInput& input, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = input.id;
    line.orderId = input.orderId;
    line.orderableType = OrderableTypeEnum::variant;
    line.orderableId = std::to_string(input.productVariantId);
    line.quantity = input.quantity;
    setLineUnit(line, input.unit);
    line.unitCurrency = CurrencyEnum::euro;
    line.totalCurrency = CurrencyEnum::euro;
    line.unitPrice = input.unitPrice;
    line.originalUnitPrice = input.originalUnitPrice;
    line.priceListId = input.priceListId;
    setLineDiscount(line, input.appliedDiscount);
    line.discountPrecision = 2;
    line.productName = input.productName;
    line.vatId = input.vatId;
    line.vatAmount = input.vatAmount;
    line.unitId = input.unitId;
    line.totalAmount = input.totalAmount;
    line.discountedUnitPrice = input.discountedUnitPrice;
    line.undiscountedTotal = input.undiscountedTotal;
    line.discountTotal = input.undiscountedTotal - input.totalAmount;
    line.notes = input.notes;
    line.isRefund = input.isRefund.value_or(false) ? 1 : 0;
    line.compositionId = input.compositionId;
    line.barcode = input.barcode;
    line.posDeviceId = posDeviceId;
    return line;
}

OrderableModel addonLine(const AddonLineInput& input, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = newLineId();
    line.orderId = input.orderId;
    line.orderableType = OrderableTypeEnum::addon;
    line.orderableId = input.addonGroupItemId;
    line.parentOrderableId = input.parentOrderableId;
    line.quantity = input.quantity;
    line.unitCurrency = CurrencyEnum::euro;
    line.totalCurrency = CurrencyEnum::euro;
    line.unitPrice = input.unitPrice;
    line.originalUnitPrice = input.unitPrice;
    line.productName = input.productName;
    line.vatId = input.vatId;
    line.vatAmount = input.vatAmount;
    line.totalAmount = input.totalAmount;
    line.discountedUnitPrice = input.discountedUnitPrice;
    line.isRefund = 0;
    line.posDeviceId = posDeviceId;
    return line;
}

OrderableModel packPartLine(const PackPartLineInput& input, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = input.id;
    line.orderId = input.orderId;
    line.orderableType = OrderableTypeEnum::variant;
    line.orderableId = std::to_string(input.productVariantId);
    line.parentOrderableId = input.parentOrderableId;
    line.quantity = input.quantity;
    setLineUnit(line, input.unit);
    line.unitCurrency = CurrencyEnum::euro;
    line.totalCurrency = CurrencyEnum::euro;
    line.unitPrice = 0;
    line.originalUnitPrice = input.originalUnitPrice;
    line.discountPrecision = 2;
    line.productName = input.productName;
    line.vatId = input.vatId;
    line.vatAmount = 0;
    line.unitId = input.unitId;
    line.totalAmount = 0;
    line.discountedUnitPrice = 0;
    line.undiscountedTotal = 0;
    line.discountTotal = 0;
    line.isRefund = input.isRefund.value_or(false) ? 1 : 0;
    line.posDeviceId = posDeviceId;
    return line;
}

OrderableModel productionMessageLine(const ProductionMessageLineInput& input, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = newLineId();
    line.orderId = input.orderId;
    line.orderableType = OrderableTypeEnum::productionMessage;
    line.orderableId = input.productionMessageId;
    line.parentOrderableId = input.parentOrderableId;
    line.quantity = 1;
    line.unitCurrency = input.unitCurrency;
    line.totalCurrency = input.totalCurrency;
    line.unitPrice = 0;
    line.originalUnitPrice = 0;
    line.productName = input.productName;
    line.description = input.description;
    line.vatAmount = 0;
    line.totalAmount = 0;
    line.isRefund = 0;
    line.posDeviceId = posDeviceId;
    return line;
}

OrderableModel tipLine(const TipLineInput& input, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = newLineId();
    line.orderId = input.orderId;
    line.orderableType = OrderableTypeEnum::tip;
    line.quantity = 1;
    line.unitCurrency = CurrencyEnum::euro;
    line.totalCurrency = CurrencyEnum::euro;
    line.unitPrice = input.amount;
    line.vatId = input.vatId;
    line.vatAmount = 0;
    line.totalAmount = input.amount;
    line.isRefund = 0;
    line.posDeviceId = posDeviceId;
    return line;
}

}  // namespace brelo::ordering::order_lines
