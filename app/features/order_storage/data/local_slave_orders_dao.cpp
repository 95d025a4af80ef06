#include "app/features/order_storage/data/local_slave_orders_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/database.h"
#include "app/utils/clock.h"

#include <QtCore/QString>

#include <stdexcept>
#include <utility>

namespace brelo::db::daos {

namespace {

using ReplicaInt = std::optional<std::int64_t>;

std::int64_t updateReplicaOrder(Executor& executor, const LocalSlaveOrdersCompanion& change,
                                const std::string& orderId) {
    return update(executor, change, "\"id\" = ?", {orderId});
}

LocalSlaveOrdersCompanion stampedReplicaOrderChange(const Clock& clock) {
    LocalSlaveOrdersCompanion change;
    change.updatedAt = ReplicaInt(clock.nowMicros());
    return change;
}

ReplicaInt replicaStoredTime(const std::optional<MarkedTime>& time) {
    return time ? ReplicaInt(time->micros) : std::nullopt;
}

}  // namespace

LocalSlaveOrdersCompanion LocalSlaveOrdersDao::toCompanion(const Clock& clock,
                                                           const order_storage::OrderModel& order) {
    if (!order.id) throw std::invalid_argument("Order ID must not be null");
    if (!order.orderType) throw std::invalid_argument("Order orderType must not be null");
    if (!order.salesChannel) throw std::invalid_argument("Order salesChannel must not be null");
    if (!order.totalCurrency) throw std::invalid_argument("Order totalCurrency must not be null");
    auto c = LocalSlaveOrdersCompanion::insert(*order.id, *order.orderType, *order.salesChannel, *order.totalCurrency,
                                               order.subTotal.value_or(0), order.totalAmount.value_or(0));
    c.orderNo = order.orderNo;
    c.autoIncrement = order.autoIncrement;
    c.subscriptionId = order.subscriptionId;
    c.parentOrderId = order.parentOrderId;
    c.posDeviceId = order.posDeviceId;
    c.posLocationId = order.posLocationId;
    c.shopLocationId = order.shopLocationId;
    c.userId = order.userId;
    c.email = order.email;
    c.billingAddressId = order.billingAddressId;
    c.shippingAddressId = order.shippingAddressId;
    c.paymentStatus = order.paymentStatus;
    c.paymentType = order.paymentType;
    c.deliveryTypeId = order.deliveryTypeId;
    c.deliverySchedule = order.deliverySchedule;
    c.dispatchType = order.dispatchType;
    c.status = order.status;
    c.fulfilmentStatus = order.fulfilmentStatus;
    c.comment = order.comment;
    c.loyaltyAmount = order.loyaltyAmount;
    c.vatTotal = order.vatTotal;
    c.paidAmount = order.paidAmount;
    c.confirmedAt = replicaStoredTime(order.confirmedAt);
    c.externalId = order.externalId;
    c.loyaltyTransactionId = order.loyaltyTransactionId;
    c.placedById = order.placedById;
    c.parkedByUserId = order.parkedByUserId;
    c.notes = order.notes;
    c.vatNumber = order.vatNumber;
    c.tableId = order.tableId;
    c.invoiceId = order.invoiceId;
    c.companyId = order.companyId;
    c.contactPersonId = order.contactPersonId;
    c.unitPriceIncludesVat = order.unitPriceIncludesVat;
    c.shippingTotal = order.shippingTotal;
    c.shippingVatId = order.shippingVatId;
    c.shippingVatMinor = order.shippingVatMinor;
    c.adjustment = order.adjustment;
    c.adjustmentVatId = order.adjustmentVatId;
    c.adjustmentVatMinor = order.adjustmentVatMinor;
    c.dueAt = replicaStoredTime(order.dueAt);
    c.peopleServed = order.peopleServed;
    c.receiptPrintedAt = replicaStoredTime(order.receiptPrintedAt);
    c.preBillPrintedAt = replicaStoredTime(order.preBillPrintedAt);
    c.parkedAt = replicaStoredTime(order.parkedAt);
    c.posVersion = order.posVersion;
    c.digiReceiptId = order.digiReceiptId;
    c.digiReceiptIds = order.digiReceiptIds;
    c.updatedAt = ReplicaInt(order.updatedAt ? order.updatedAt->micros : clock.nowMicros());
    c.createdAt = replicaStoredTime(order.createdAt);
    c.deletedAt = replicaStoredTime(order.deletedAt);
    return c;
}

std::int64_t LocalSlaveOrdersDao::upsert(Executor& executor, const Clock& clock,
                                         const order_storage::OrderModel& order) {
    return insert(executor, toCompanion(clock, order), InsertMode::InsertOrReplace);
}

void LocalSlaveOrdersDao::upsertMultiple(Executor& executor, const Clock& clock,
                                         const std::vector<order_storage::OrderModel>& orders) {
    std::vector<LocalSlaveOrdersCompanion> rows;
    rows.reserve(orders.size());
    for (const auto& order : orders) rows.push_back(toCompanion(clock, order));
    if (rows.empty()) return;
    transaction(executor, [&rows](Executor& tx) {
        for (const auto& row : rows) insert(tx, row, InsertMode::InsertOrReplace);
    });
}

std::int64_t LocalSlaveOrdersDao::deleteByIds(Executor& executor, const std::vector<std::string>& orderIds) {
    std::int64_t deleted = 0;
    forEachIdChunk(orderIds, [&](const std::vector<std::string>& chunk) {
        SqlArgs args;
        bindAll(args, chunk);
        deleted += db::remove<LocalSlaveOrdersTable>(executor, "\"id\" IN (" + placeholders(chunk.size()) + ")", args);
    });
    return deleted;
}

std::int64_t LocalSlaveOrdersDao::deleteAll(Executor& executor) { return db::remove<LocalSlaveOrdersTable>(executor, std::string()); }

std::optional<LocalSlaveOrder> LocalSlaveOrdersDao::getById(Executor& executor, const std::string& orderId) {
    return singleOrNone(select<LocalSlaveOrdersTable>(executor, "\"id\" = ?1 LIMIT 1", {orderId}));
}

std::unique_ptr<WatchHandle> LocalSlaveOrdersDao::watchById(
    Database& database, const std::string& orderId,
    std::function<void(const std::optional<LocalSlaveOrder>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    std::function<std::optional<LocalSlaveOrder>(Executor&)> query = [orderId](Executor& executor) {
        return singleOrNone(select<LocalSlaveOrdersTable>(executor, "\"id\" = ?1 LIMIT 1", {orderId}));
    };
    return database.watch<std::optional<LocalSlaveOrder>>({"local_slave_orders"}, std::move(query),
                                                          std::move(onResult), std::move(onError));
}

std::vector<LocalSlaveOrder> LocalSlaveOrdersDao::getParkedSales(Executor& executor, std::int64_t locationId) {
    return select<LocalSlaveOrdersTable>(
        executor, "\"pos_location_id\" = ?1 AND \"status\" = 'PARKED' AND \"deleted_at\" IS NULL", {locationId},
        "\"parked_at\" DESC");
}

std::vector<LocalSlaveOrder> LocalSlaveOrdersDao::getOrdersByTableId(Executor& executor, const std::string& tableId) {
    return select<LocalSlaveOrdersTable>(executor,
                                         "\"table_id\" = ?1 AND NOT (\"payment_status\" = 'PAID')"
                                         " AND NOT (\"fulfilment_status\" = 'FULFILLED')"
                                         " AND \"deleted_at\" IS NULL AND \"parked_at\" IS NULL",
                                         {tableId}, "\"created_at\" DESC");
}

std::vector<LocalSlaveOrder> LocalSlaveOrdersDao::getAllTableOrdersByLocation(Executor& executor,
                                                                              std::int64_t locationId,
                                                                              bool withTrashed) {
    std::string sql =
        "SELECT o.* FROM local_slave_orders o INNER JOIN local_slave_tables t ON o.table_id = t.id"
        " INNER JOIN local_slave_table_groups g ON t.table_group_id = g.id"
        " WHERE g.location_id = ?1 AND NOT (o.payment_status = 'PAID') AND NOT (o.fulfilment_status = 'FULFILLED')";
    if (!withTrashed) sql += " AND o.deleted_at IS NULL";
    return mapRows(executor.runSelect(sql, {locationId}),
                   [](const RowView& row) { return LocalSlaveOrdersTable::map(row); });
}

std::vector<TableService> LocalSlaveOrdersDao::getTableServices(Executor& executor, std::int64_t start,
                                                                std::int64_t locationId, std::int64_t end) {
    const Rows rows = executor.runSelect(
        "SELECT o.table_id, o.created_at, o.updated_at, o.payment_status, o.total_amount,"
        " (SELECT MAX(t.created_at) FROM transactions t WHERE t.transaction_id = o.id"
        " AND t.transaction_type = 'order' AND t.deleted_at IS NULL"
        " AND (t.type IS NULL OR t.type != 'REFUND')) AS last_payment_at"
        " FROM local_slave_orders o INNER JOIN local_slave_tables tb ON o.table_id = tb.id"
        " INNER JOIN local_slave_table_groups g ON tb.table_group_id = g.id"
        " WHERE g.location_id = ?1 AND o.deleted_at IS NULL AND o.parked_at IS NULL"
        " AND o.created_at BETWEEN ?2 AND ?3",
        {locationId, start, end});
    std::vector<TableService> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView row(rows, i);
        if (isNull(row.at(0)) || isNull(row.at(1))) continue;
        TableService service;
        service.tableId = readText(row.at(0));
        service.openedAt = readInteger(row.at(1));
        const bool paid = !isNull(row.at(3)) && QString::fromStdString(readText(row.at(3))).toUpper() == u"PAID";
        if (paid) {
            service.total = readInteger(row.at(4));
            service.closedAt = !isNull(row.at(5))   ? readInteger(row.at(5))
                               : !isNull(row.at(2)) ? readInteger(row.at(2))
                                                    : service.openedAt;
        }
        out.push_back(std::move(service));
    }
    return out;
}

std::int64_t LocalSlaveOrdersDao::remove(Executor& executor, const Clock& clock, const std::string& orderId,
                                         const std::optional<std::string>& parentOrderId) {
    LocalSlaveOrdersCompanion change;
    change.deletedAt = ReplicaInt(clock.nowMicros());
    change.updatedAt = ReplicaInt(clock.nowMicros());
    change.parentOrderId = parentOrderId;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::parkSale(Executor& executor, const Clock& clock, const std::string& orderId,
                                           const std::optional<std::string>& note,
                                           const std::optional<std::string>& parkedByUserId,
                                           std::int64_t posLocationId) {
    auto change = stampedReplicaOrderChange(clock);
    change.status = std::optional<OrderStatusEnum>(OrderStatusEnum::parked);
    change.notes = note;
    change.parkedByUserId = parkedByUserId;
    change.posLocationId = ReplicaInt(posLocationId);
    change.parkedAt = ReplicaInt(clock.nowMicros());
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::unParkSale(Executor& executor, const Clock& clock, const std::string& orderId) {
    auto change = stampedReplicaOrderChange(clock);
    change.status = std::optional<OrderStatusEnum>(OrderStatusEnum::pending);
    change.parkedAt = ReplicaInt();
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderTotal(Executor& executor, const Clock& clock, const std::string& orderId,
                                                   std::int64_t subTotal, std::int64_t totalAmount,
                                                   std::int64_t loyaltyAmount, std::optional<std::int64_t> vatTotal) {
    auto change = stampedReplicaOrderChange(clock);
    change.subTotal = subTotal;
    change.totalAmount = totalAmount;
    change.loyaltyAmount = ReplicaInt(loyaltyAmount);
    if (vatTotal) change.vatTotal = vatTotal;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderStatus(Executor& executor, const std::string& orderId,
                                                    OrderStatusEnum status, std::int64_t updatedAt) {
    LocalSlaveOrdersCompanion change;
    change.updatedAt = ReplicaInt(updatedAt);
    change.status = std::optional<OrderStatusEnum>(status);
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderFulfilmentStatus(Executor& executor, const std::string& orderId,
                                                              FulfilmentStatusEnum status, std::int64_t updatedAt) {
    LocalSlaveOrdersCompanion change;
    change.updatedAt = ReplicaInt(updatedAt);
    change.fulfilmentStatus = std::optional<FulfilmentStatusEnum>(status);
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderPaymentStatus(Executor& executor, const Clock& clock,
                                                           const std::string& orderId, std::int64_t paidAmount,
                                                           PaymentStatusEnum paymentStatus,
                                                           std::optional<PaymentMethodEnum> paymentType,
                                                           std::optional<OrderStatusEnum> status) {
    auto change = stampedReplicaOrderChange(clock);
    change.paidAmount = ReplicaInt(paidAmount);
    change.paymentStatus = std::optional<PaymentStatusEnum>(paymentStatus);
    change.paymentType = paymentType;
    change.status = status;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updatePreBillPrintedAt(Executor& executor, const Clock& clock,
                                                         const std::string& orderId, std::int64_t printedAt) {
    auto change = stampedReplicaOrderChange(clock);
    change.preBillPrintedAt = ReplicaInt(printedAt);
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderNote(Executor& executor, const Clock& clock, const std::string& orderId,
                                                  const std::optional<std::string>& note) {
    auto change = stampedReplicaOrderChange(clock);
    change.notes = note;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderVat(Executor& executor, const Clock& clock, const std::string& orderId,
                                                 const std::optional<std::string>& vatNumber) {
    auto change = stampedReplicaOrderChange(clock);
    change.vatNumber = vatNumber;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderTableId(Executor& executor, const Clock& clock,
                                                     const std::string& orderId,
                                                     const std::optional<std::string>& tableId) {
    auto change = stampedReplicaOrderChange(clock);
    change.tableId = tableId;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderCovers(Executor& executor, const Clock& clock, const std::string& orderId,
                                                    std::optional<std::int64_t> covers) {
    auto change = stampedReplicaOrderChange(clock);
    change.peopleServed = covers;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderDeliveryTypeId(Executor& executor, const Clock& clock,
                                                            const std::string& orderId,
                                                            std::optional<std::int64_t> deliveryTypeId) {
    auto change = stampedReplicaOrderChange(clock);
    change.deliveryTypeId = deliveryTypeId;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderPickupAt(Executor& executor, const Clock& clock,
                                                      const std::string& orderId,
                                                      std::optional<std::int64_t> pickupAt) {
    auto change = stampedReplicaOrderChange(clock);
    change.dueAt = pickupAt;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateCustomer(Executor& executor, const Clock& clock, const std::string& orderId,
                                                 const std::optional<std::string>& userId) {
    auto change = stampedReplicaOrderChange(clock);
    change.userId = userId;
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateDigiReceiptIds(Executor& executor, const Clock& clock,
                                                       const std::string& orderId,
                                                       const std::vector<std::string>& receiptIds) {
    auto change = stampedReplicaOrderChange(clock);
    if (receiptIds.empty()) {
        change.digiReceiptId = std::optional<std::string>();
        change.digiReceiptIds = std::optional<std::vector<std::string>>();
    } else {
        change.digiReceiptId = std::optional<std::string>(receiptIds.front());
        change.digiReceiptIds = std::optional<std::vector<std::string>>(receiptIds);
    }
    return updateReplicaOrder(executor, change, orderId);
}

std::int64_t LocalSlaveOrdersDao::updateOrderFields(Executor& executor, const Clock& clock,
                                                    const std::string& orderId,
                                                    const std::optional<std::string>& notes,
                                                    const std::optional<std::string>& customerId,
                                                    const std::optional<std::string>& vatNumber) {
    auto change = stampedReplicaOrderChange(clock);
    if (notes) change.notes = notes;
    if (customerId) change.userId = customerId;
    if (vatNumber) change.vatNumber = vatNumber;
    return updateReplicaOrder(executor, change, orderId);
}

}  // namespace brelo::db::daos
