#pragma once

// The columns an order line's model gives its row, the same in the till's own "orderables" and
// a satellite's "local_slave_orderables": one writer for the companion of either table.

#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/utils/clock.h"

#include <cstdint>
#include <optional>

namespace brelo::db::daos {

template <typename LineCompanion>
void fillLineColumns(LineCompanion& c, const Clock& clock, const order_storage::OrderableModel& line) {
    const auto storedTime = [](const std::optional<MarkedTime>& time) -> std::optional<std::int64_t> {
        return time ? std::optional<std::int64_t>(time->micros) : std::nullopt;
    };
    const auto stampOrNow = [&clock](const std::optional<MarkedTime>& time) -> std::optional<std::int64_t> {
        return time ? time->micros : clock.nowMicros();
    };
    if (line.salesChannel != SalesChannelEnum::unknown) c.salesChannel = line.salesChannel;
    c.parentOrderableId = line.parentOrderableId;
    c.orderableType = line.orderableType;
    c.orderableId = line.orderableId;
    c.quantity = line.quantity;
    c.quantityUnitId = line.quantityUnitId;
    c.quantityUnitFactor = line.quantityUnitFactor;
    c.quantityBaseUnitId = line.quantityBaseUnitId;
    c.quantityPrecision = line.quantityPrecision;
    c.unitCurrency = line.unitCurrency;
    c.unitPrice = line.unitPrice;
    c.originalUnitPrice = line.originalUnitPrice ? line.originalUnitPrice : line.unitPrice;
    c.priceListId = line.priceListId;
    c.discountId = line.discountId;
    c.discountType = line.discountType;
    c.discountPrecision = line.discountPrecision;
    c.discountAmount = line.discountAmount;
    c.productName = line.productName;
    c.description = line.description;
    c.vatId = line.vatId;
    c.vatAmount = line.vatAmount;
    c.unitId = line.unitId;
    c.totalCurrency = line.totalCurrency;
    c.totalAmount = line.totalAmount;
    c.discountedUnitPrice = line.discountedUnitPrice ? line.discountedUnitPrice : line.unitPrice;
    c.undiscountedTotal = line.undiscountedTotal;
    c.discountTotal = line.discountTotal;
    c.notes = line.notes;
    c.isRefund = std::int64_t{line.isRefund.value_or(0)};
    c.refundedOrderableId = line.refundedOrderableId;
    c.compositionId = line.compositionId;
    c.barcode = line.barcode;
    c.course = line.course;
    c.isProcessed = std::int64_t{line.isProcessed.value_or(0)};
    c.processedAt = storedTime(line.processedAt);
    c.addons = line.addons;
    c.defaultAddons = line.defaultAddons;
    c.posDeviceId = line.posDeviceId;
    c.createdAt = stampOrNow(line.createdAt);
    c.updatedAt = stampOrNow(line.updatedAt);
    c.deletedAt = storedTime(line.deletedAt);
    c.firedAt = storedTime(line.firedAt);
}

}  // namespace brelo::db::daos
