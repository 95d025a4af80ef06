#include "app/features/order_storage/data/orders_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/database.h"
#include "app/kernel/money.h"
#include "app/utils/clock.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

namespace brelo::db::daos {

namespace {

// Writes the present slots of `change` into the order's row.
std::int64_t updateOrderRow(Executor& executor, const OrdersCompanion& change, const std::string& orderId) {
    return update(executor, change, "\"id\" = ?", {orderId});
}

// An update of the order stamped with the clock's current time.
OrdersCompanion stampedOrderChange(const Clock& clock) {
    OrdersCompanion change;
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return change;
}

// An ISO-8601 date or date-time as µs since the epoch: UTC when it ends in "Z" or carries an
// offset, a local time of `localZone` when it carries neither. Throws FormatError otherwise.
std::int64_t orderTimeMicros(const std::string& text, const QTimeZone& localZone) {
    static const QRegularExpression form(
        QStringLiteral(R"(^([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d{1,9}))?)?)?)?)"
                       R"((?:(Z)|([+-])(\d{2})(?::?(\d{2}))?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto fail = [&text]() -> std::int64_t { throw FormatError("Invalid date format: " + text); };
    const auto match = form.match(QString::fromStdString(text));
    if (!match.hasMatch()) return fail();
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid()) return fail();
    QDateTime dateTime;
    if (match.hasCaptured(8)) {
        dateTime = QDateTime(date, time, QTimeZone::utc());
    } else if (match.hasCaptured(9)) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) return fail();
        const int sign = match.captured(9) == QStringLiteral("-") ? -1 : 1;
        dateTime = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    } else {
        dateTime = QDateTime(date, time, localZone);
    }
    if (!dateTime.isValid()) return fail();
    std::int64_t micros = dateTime.toSecsSinceEpoch() * 1'000'000;
    const QString fraction = match.captured(7);
    if (!fraction.isEmpty()) micros += fraction.left(6).leftJustified(6, u'0').toLongLong();
    return micros;
}

// A model time as stored: µs of the UTC instant.
std::optional<std::int64_t> orderStoredTime(const std::optional<MarkedTime>& time) {
    return time ? std::optional<std::int64_t>(time->micros) : std::nullopt;
}

}  // namespace

std::int64_t OrdersDao::updateOrderNote(Executor& executor, const Clock& clock, const std::string& orderId,
                                        const std::optional<std::string>& note) {
    auto change = stampedOrderChange(clock);
    change.notes = note;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderVat(Executor& executor, const Clock& clock, const std::string& orderId,
                                       const std::optional<std::string>& vatNumber) {
    auto change = stampedOrderChange(clock);
    change.vatNumber = vatNumber;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderTableId(Executor& executor, const Clock& clock, const std::string& orderId,
                                           const std::optional<std::string>& tableId) {
    auto change = stampedOrderChange(clock);
    change.tableId = tableId;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderCovers(Executor& executor, const Clock& clock, const std::string& orderId,
                                          std::optional<std::int64_t> covers) {
    auto change = stampedOrderChange(clock);
    change.peopleServed = covers;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderDeliveryTypeId(Executor& executor, const Clock& clock,
                                                  const std::string& orderId,
                                                  std::optional<std::int64_t> deliveryTypeId) {
    auto change = stampedOrderChange(clock);
    change.deliveryTypeId = deliveryTypeId;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderPickupAt(Executor& executor, const Clock& clock, const std::string& orderId,
                                            std::optional<std::int64_t> pickupAt) {
    auto change = stampedOrderChange(clock);
    change.dueAt = pickupAt;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateCustomer(Executor& executor, const Clock& clock, const std::string& orderId,
                                       const std::optional<std::string>& userId) {
    auto change = stampedOrderChange(clock);
    change.userId = userId;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updatePreBillPrintedAt(Executor& executor, const Clock& clock, const std::string& orderId,
                                               const std::string& printedAt) {
    const std::int64_t printed = orderTimeMicros(printedAt, clock.localZone());
    auto change = stampedOrderChange(clock);
    change.preBillPrintedAt = std::optional<std::int64_t>(printed);
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateDigiReceiptIds(Executor& executor, const Clock& clock, const std::string& orderId,
                                             const std::vector<std::string>& receiptIds) {
    auto change = stampedOrderChange(clock);
    if (receiptIds.empty()) {
        change.digiReceiptId = std::optional<std::string>();
        change.digiReceiptIds = std::optional<std::vector<std::string>>();
    } else {
        change.digiReceiptId = std::optional<std::string>(receiptIds.front());
        change.digiReceiptIds = std::optional<std::vector<std::string>>(receiptIds);
    }
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderPaymentStatus(Executor& executor, const Clock& clock, const std::string& orderId,
                                                 std::int64_t paidAmount, PaymentStatusEnum paymentStatus,
                                                 std::optional<PaymentMethodEnum> paymentType,
                                                 std::optional<OrderStatusEnum> status) {
    auto change = stampedOrderChange(clock);
    change.paidAmount = std::optional<std::int64_t>(paidAmount);
    change.paymentStatus = std::optional<PaymentStatusEnum>(paymentStatus);
    change.paymentType = paymentType;
    change.status = status;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderTotal(Executor& executor, const Clock& clock, const std::string& orderId,
                                         std::int64_t subTotal, std::int64_t totalAmount, std::int64_t loyaltyAmount,
                                         std::optional<std::int64_t> vatTotal) {
    auto change = stampedOrderChange(clock);
    change.subTotal = subTotal;
    change.totalAmount = totalAmount;
    change.loyaltyAmount = std::optional<std::int64_t>(loyaltyAmount);
    if (vatTotal) change.vatTotal = vatTotal;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderFields(Executor& executor, const Clock& clock, const std::string& orderId,
                                          const std::optional<std::string>& notes,
                                          const std::optional<std::string>& customerId,
                                          const std::optional<std::string>& vatNumber) {
    auto change = stampedOrderChange(clock);
    if (notes) change.notes = notes;
    if (customerId) change.userId = customerId;
    if (vatNumber) change.vatNumber = vatNumber;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::parkSale(Executor& executor, const Clock& clock, const std::string& orderId,
                                 const std::optional<std::string>& note,
                                 const std::optional<std::string>& parkedByUserId, std::int64_t posLocationId) {
    OrdersCompanion change;
    change.status = std::optional<OrderStatusEnum>(OrderStatusEnum::parked);
    change.notes = note;
    change.parkedByUserId = parkedByUserId;
    change.posLocationId = std::optional<std::int64_t>(posLocationId);
    change.parkedAt = std::optional<std::int64_t>(clock.nowMicros());
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::unParkSale(Executor& executor, const Clock& clock, const std::string& orderId) {
    auto change = stampedOrderChange(clock);
    change.status = std::optional<OrderStatusEnum>(OrderStatusEnum::pending);
    change.parkedAt = std::optional<std::int64_t>();
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderStatus(Executor& executor, const Clock& clock, const std::string& orderId,
                                          OrderStatusEnum status, const std::string& updatedAt) {
    OrdersCompanion change;
    change.updatedAt = std::optional<std::int64_t>(orderTimeMicros(updatedAt, clock.localZone()));
    change.status = std::optional<OrderStatusEnum>(status);
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateOrderFulfilmentStatus(Executor& executor, const Clock& clock,
                                                    const std::string& orderId, FulfilmentStatusEnum status,
                                                    const std::string& updatedAt) {
    OrdersCompanion change;
    change.updatedAt = std::optional<std::int64_t>(orderTimeMicros(updatedAt, clock.localZone()));
    change.fulfilmentStatus = std::optional<FulfilmentStatusEnum>(status);
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::replaceInvoiceDetails(Executor& executor, const Clock& clock, const std::string& orderId,
                                              const InvoiceDetails& details) {
    auto change = stampedOrderChange(clock);
    if (details.customer) {
        change.billingAddressId = details.customer->billingAddressId;
        change.companyId = details.customer->companyId;
        change.email = details.customer->email;
        change.userId = details.customer->userId;
        change.vatNumber = details.customer->vatNumber;
    }
    change.contactPersonId = details.contactPersonId;
    change.posLocationId = std::optional<std::int64_t>(details.posLocationId);
    change.unitPriceIncludesVat = std::optional<bool>(details.unitPriceIncludesVat);
    change.shippingTotal = std::optional<std::int64_t>(details.shippingTotal);
    change.shippingVatId = details.shippingVatId;
    change.shippingVatMinor = details.shippingVatMinor;
    change.adjustment = std::optional<std::int64_t>(details.adjustment);
    change.adjustmentVatId = details.adjustmentVatId;
    change.adjustmentVatMinor = details.adjustmentVatMinor;
    change.notes = details.notes;
    change.dueAt = details.dueAt;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::updateInvoiceFields(Executor& executor, const Clock& clock,
                                            const std::optional<std::string>& billingAddressId,
                                            const std::string& orderId, const InvoiceFieldsPatch& patch) {
    auto change = stampedOrderChange(clock);
    if (patch.invoiceId) change.invoiceId = patch.invoiceId;
    if (patch.companyId) change.companyId = patch.companyId;
    if (patch.userId) change.userId = patch.userId;
    if (patch.contactPersonId) change.contactPersonId = patch.contactPersonId;
    if (billingAddressId) change.billingAddressId = billingAddressId;
    if (patch.posLocationId) change.posLocationId = patch.posLocationId;
    if (patch.unitPriceIncludesVat) change.unitPriceIncludesVat = patch.unitPriceIncludesVat;
    if (patch.shippingTotal) {
        change.shippingTotal = patch.shippingTotal;
        change.shippingVatId = patch.shippingVatId;
        change.shippingVatMinor = patch.shippingVatMinor;
    }
    if (patch.adjustment) {
        change.adjustment = patch.adjustment;
        change.adjustmentVatId = patch.adjustmentVatId;
        change.adjustmentVatMinor = patch.adjustmentVatMinor;
    }
    if (patch.notes) change.notes = patch.notes;
    if (patch.vatNumber) change.vatNumber = patch.vatNumber;
    if (patch.email) change.email = patch.email;
    if (patch.dueAt) change.dueAt = patch.dueAt;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::remove(Executor& executor, const Clock& clock, const std::string& orderId,
                               const std::optional<std::string>& parentOrderId) {
    OrdersCompanion change;
    change.deletedAt = std::optional<std::int64_t>(clock.nowMicros());
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    change.parentOrderId = parentOrderId;
    return updateOrderRow(executor, change, orderId);
}

std::int64_t OrdersDao::deleteByIds(Executor& /*executor*/, const std::vector<std::string>& /*orderIds*/) {
    throw UnsupportedOperationError("deleteByIds is not permitted on this table");
}

std::unique_ptr<WatchHandle> OrdersDao::watchById(Database& database, const std::string& orderId,
                                                  std::function<void(const std::optional<Order>&)> onResult,
                                                  std::function<void(std::exception_ptr)> onError) {
    std::function<std::optional<Order>(Executor&)> query = [orderId](Executor& executor) {
        return singleOrNone(select<OrdersTable>(executor, "\"id\" = ?1 LIMIT 1", {orderId}));
    };
    return database.watch<std::optional<Order>>({"orders"}, std::move(query), std::move(onResult),
                                                std::move(onError));
}

OrdersCompanion OrdersDao::toCompanion(const Clock& clock, const order_storage::OrderModel& order) {
    if (!order.id) throw std::invalid_argument("Order ID must not be null");
    if (!order.orderType) throw std::invalid_argument("Order orderType must not be null");
    if (!order.salesChannel) throw std::invalid_argument("Order salesChannel must not be null");
    if (!order.totalCurrency) throw std::invalid_argument("Order totalCurrency must not be null");
    auto c = OrdersCompanion::insert(*order.id, *order.orderType, *order.salesChannel, *order.totalCurrency,
                                     order.subTotal.value_or(0), order.totalAmount.value_or(0));
    c.autoIncrement = order.autoIncrement;
    c.orderNo = order.orderNo;
    c.subscriptionId = order.subscriptionId;
    c.parentOrderId = order.parentOrderId;
    c.posDeviceId = order.posDeviceId;
    c.posLocationId = order.posLocationId;
    c.shopLocationId = order.shopLocationId;
    c.userId = order.userId;
    c.companyId = order.companyId;
    c.contactPersonId = order.contactPersonId;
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
    c.vatTotal = order.vatTotal;
    c.shippingTotal = order.shippingTotal;
    c.shippingVatId = order.shippingVatId;
    c.shippingVatMinor = order.shippingVatMinor;
    c.adjustment = order.adjustment;
    c.adjustmentVatId = order.adjustmentVatId;
    c.adjustmentVatMinor = order.adjustmentVatMinor;
    if (order.unitPriceIncludesVat) c.unitPriceIncludesVat = order.unitPriceIncludesVat;
    c.loyaltyAmount = order.loyaltyAmount;
    c.paidAmount = order.paidAmount;
    c.confirmedAt = orderStoredTime(order.confirmedAt);
    c.invoiceId = order.invoiceId;
    c.externalId = order.externalId;
    c.loyaltyTransactionId = order.loyaltyTransactionId;
    c.placedById = order.placedById;
    c.parkedByUserId = order.parkedByUserId;
    c.notes = order.notes;
    c.vatNumber = order.vatNumber;
    c.tableId = order.tableId;
    c.dueAt = orderStoredTime(order.dueAt);
    c.peopleServed = order.peopleServed;
    c.preBillPrintedAt = orderStoredTime(order.preBillPrintedAt);
    c.posVersion = order.posVersion;
    c.digiReceiptId = order.digiReceiptId;
    c.digiReceiptIds = order.digiReceiptIds;
    c.parkedAt = orderStoredTime(order.parkedAt);
    c.updatedAt = std::optional<std::int64_t>(order.updatedAt ? order.updatedAt->micros : clock.nowMicros());
    c.createdAt = orderStoredTime(order.createdAt);
    c.deletedAt = orderStoredTime(order.deletedAt);
    return c;
}

std::int64_t OrdersDao::upsert(Executor& executor, const Clock& clock, const order_storage::OrderModel& order) {
    auto values = toCompanion(clock, order);
    // A replaced row leaves no column as it was but the two only the cloud sync writes
    // (discount_total, receipt_printed_at), so an absent flag is written as its default.
    if (!values.unitPriceIncludesVat.present()) values.unitPriceIncludesVat = std::optional<bool>(true);
    const auto write = [&values, &order](Executor& ex) {
        db::upsert(ex, values);
        // The upsert's update path leaves SQLite's last insert row id as it was.
        const Rows rows = ex.runSelect("SELECT rowid FROM orders WHERE id = ?", {*order.id});
        return readInteger(rows.values.at(0).at(0));
    };
    if (*order.salesChannel != SalesChannelEnum::unknown) return write(executor);
    return transaction(executor, [&](Executor& tx) {
        const auto stored = optionalTexts(tx.runSelect("SELECT sales_channel FROM orders WHERE id = ?", {*order.id}));
        const std::int64_t rowId = write(tx);
        if (!stored.empty() && stored.front()) {
            tx.runUpdate("UPDATE orders SET sales_channel = ? WHERE id = ?", {*stored.front(), *order.id});
            tx.notifyUpdates({{"orders", UpdateKind::Update}});
        }
        return rowId;
    });
}

std::optional<Order> OrdersDao::getById(Executor& executor, const std::string& orderId) {
    return singleOrNone(select<OrdersTable>(executor, "\"id\" = ?1 LIMIT 1", {orderId}));
}

std::vector<RecentOrder> OrdersDao::getRecentOrders(Executor& executor, std::int64_t limit,
                                                    std::optional<std::int64_t> locationId) {
    std::string sql = "SELECT " + prefixedColumns(OrdersTable::info(), "o") + ", " +
                      prefixedColumns(UsersTable::info(), "u") +
                      " FROM orders o LEFT OUTER JOIN users u ON o.user_id = u.id"
                      " WHERE o.deleted_at IS NULL AND o.parked_at IS NULL";
    SqlArgs args;
    if (locationId) {
        sql += " AND o.pos_location_id = ?";
        args.push_back(*locationId);
    }
    sql += " ORDER BY o.created_at DESC LIMIT ?";
    args.push_back(limit);
    const Rows rows = executor.runSelect(sql, args);
    return mapRows(rows, [](const RowView& row) {
        RecentOrder out{std::nullopt, order_storage::OrderModel::fromOrder(OrdersTable::map(row, "o"))};
        if (!isNull(row["u.id"])) out.customer = UsersTable::map(row, "u");
        return out;
    });
}

std::vector<order_storage::OrderableModel> OrdersDao::getRecentOrderLines(Executor& executor,
                                                                          const std::vector<std::string>& orderIds) {
    std::vector<order_storage::OrderableModel> out;
    std::vector<Orderable> lines;
    forEachIdChunk(orderIds, [&](const std::vector<std::string>& chunk) {
        SqlArgs args;
        bindAll(args, chunk);
        auto found = select<OrderablesTable>(
            executor,
            "\"order_id\" IN (" + placeholders(chunk.size()) +
                ") AND \"deleted_at\" IS NULL AND \"parent_orderable_id\" IS NULL"
                " AND \"orderable_type\" IN ('variant', 'restaurant_menu_item')",
            args, "\"created_at\" ASC");
        lines.insert(lines.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    });
    // Chunks of a long list come one after another: order the whole list once more.
    if (orderIds.size() > maxIdsPerStatement) {
        std::stable_sort(lines.begin(), lines.end(), [](const Orderable& a, const Orderable& b) {
            return a.createdAt.value_or(std::numeric_limits<std::int64_t>::min()) < b.createdAt.value_or(std::numeric_limits<std::int64_t>::min());
        });
    }
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(order_storage::OrderableModel::fromOrderable(line));
    return out;
}

std::vector<Order> OrdersDao::getParkedSales(Executor& executor, std::int64_t locationId) {
    return select<OrdersTable>(executor,
                               "\"pos_location_id\" = ?1 AND \"status\" = 'PARKED' AND \"deleted_at\" IS NULL",
                               {locationId}, "\"parked_at\" DESC");
}

std::vector<Order> OrdersDao::getOrdersByTableId(Executor& executor, const std::string& tableId) {
    return select<OrdersTable>(executor,
                               "\"table_id\" = ?1 AND NOT (\"payment_status\" = 'PAID')"
                               " AND NOT (\"fulfilment_status\" = 'FULFILLED')"
                               " AND \"deleted_at\" IS NULL AND \"parked_at\" IS NULL",
                               {tableId}, "\"created_at\" DESC");
}

std::vector<Order> OrdersDao::getAllTableOrdersByLocation(Executor& executor, std::int64_t locationId,
                                                          bool withTrashed) {
    std::string sql = "SELECT o.* FROM orders o INNER JOIN tables t ON o.table_id = t.id"
                      " INNER JOIN table_groups g ON t.table_group_id = g.id"
                      " WHERE g.location_id = ?1 AND NOT (o.payment_status = 'PAID')"
                      " AND NOT (o.fulfilment_status = 'FULFILLED')";
    if (!withTrashed) sql += " AND o.deleted_at IS NULL";
    return mapRows(executor.runSelect(sql, {locationId}), [](const RowView& row) { return OrdersTable::map(row); });
}

std::vector<TableService> OrdersDao::getTableServices(Executor& executor, std::int64_t start,
                                                      std::int64_t locationId, std::int64_t end) {
    const Rows rows = executor.runSelect(
        "SELECT o.table_id, o.created_at, o.updated_at, o.payment_status, o.total_amount,"
        " (SELECT MAX(t.created_at) FROM transactions t WHERE t.transaction_id = o.id"
        " AND t.transaction_type = 'order' AND t.deleted_at IS NULL"
        " AND (t.type IS NULL OR t.type != 'REFUND')) AS last_payment_at"
        " FROM orders o INNER JOIN tables tb ON o.table_id = tb.id"
        " INNER JOIN table_groups g ON tb.table_group_id = g.id"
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
        // The stored code as its reader takes it: upper-cased.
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

}  // namespace brelo::db::daos
