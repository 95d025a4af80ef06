// The buy-X-get-Y bookkeeping writes of order lines.
#include "app/database/table.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/utils/clock.h"

namespace brelo::db::daos {

namespace {

std::int64_t updateBxgyLine(Executor& executor, const OrderablesCompanion& change, const std::string& id) {
    return update(executor, change, "\"id\" = ?", {id});
}

OrderablesCompanion bxgyStampedChange(const Clock& clock) {
    OrderablesCompanion change;
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return change;
}

}  // namespace

OrderablesCompanion OrderablesDao::bxgyRestoreCompanion(const Clock& clock, std::int64_t quantity,
                                                        std::int64_t unitPrice, std::int64_t discountedUnitPrice,
                                                        std::int64_t vatAmount) {
    OrderablesCompanion change = bxgyStampedChange(clock);
    const std::int64_t total = quantity * discountedUnitPrice;
    const std::int64_t undiscounted = quantity * unitPrice;
    change.quantity = std::optional<std::int64_t>(quantity);
    change.totalAmount = std::optional<std::int64_t>(total);
    change.undiscountedTotal = std::optional<std::int64_t>(undiscounted);
    change.discountTotal = std::optional<std::int64_t>(undiscounted - total);
    change.vatAmount = std::optional<std::int64_t>(vatAmount);
    change.deletedAt = std::optional<std::int64_t>();
    return change;
}

std::int64_t OrderablesDao::bxgySetQuantityAndRestore(Executor& executor, const Clock& clock, const std::string& id,
                                                      std::int64_t quantity, std::int64_t unitPrice,
                                                      std::int64_t discountedUnitPrice, std::int64_t vatAmount) {
    return updateBxgyLine(executor, bxgyRestoreCompanion(clock, quantity, unitPrice, discountedUnitPrice, vatAmount),
                          id);
}

std::int64_t OrderablesDao::bxgySettleVoidedRow(Executor& executor, const Clock& clock, const std::string& id,
                                                std::int64_t total, std::int64_t unitPrice, std::int64_t vatAmount) {
    OrderablesCompanion change = bxgyStampedChange(clock);
    change.unitPrice = std::optional<std::int64_t>(unitPrice);
    change.discountedUnitPrice = std::optional<std::int64_t>(unitPrice);
    change.totalAmount = std::optional<std::int64_t>(total);
    change.undiscountedTotal = std::optional<std::int64_t>(total);
    change.vatAmount = std::optional<std::int64_t>(vatAmount);
    change.discountId = std::optional<std::int64_t>();
    change.discountType = std::optional<DiscountTypeEnum>();
    change.discountAmount = std::optional<std::int64_t>();
    change.discountTotal = std::optional<std::int64_t>(0);
    return updateBxgyLine(executor, change, id);
}

std::int64_t OrderablesDao::bxgyClearOfferDiscountId(Executor& executor, const Clock& clock, const std::string& id) {
    OrderablesCompanion change = bxgyStampedChange(clock);
    change.discountId = std::optional<std::int64_t>();
    return updateBxgyLine(executor, change, id);
}

std::int64_t OrderablesDao::bxgySetKitchenState(Executor& executor, const Clock& clock,
                                                std::optional<std::int64_t> firedAt, const std::string& id,
                                                std::int64_t isProcessed, std::optional<std::int64_t> processedAt) {
    OrderablesCompanion change = bxgyStampedChange(clock);
    change.isProcessed = isProcessed;
    change.processedAt = processedAt;
    change.firedAt = firedAt;
    return updateBxgyLine(executor, change, id);
}

}  // namespace brelo::db::daos
