// The declared members of the table, delivery-board and payment-link records; the records
// themselves are generated from order_side_models.def.
#include "app/features/order_storage/domain/order_side_models.h"

namespace brelo::order_storage {

namespace {

std::optional<MarkedTime> sideModelUtcTime(const std::optional<std::int64_t>& micros) {
    if (!micros) return std::nullopt;
    return MarkedTime::utcAt(*micros);
}

}  // namespace

TablePendingOrdersDto TablePendingOrdersDto::fromOrderModel(const OrderModel& order) {
    TablePendingOrdersDto out;
    out.order = order;
    out.posDeviceId = order.posDeviceId.value_or(0);
    out.createdAt = order.createdAt.value_or(MarkedTime::utcAt(0));
    out.totalAmount = order.totalAmount.value_or(0);
    return out;
}

DeliveryOrderModels DeliveryOrderModels::fromOrdersWatcherDto(const OrdersWatcherDto& row) {
    DeliveryOrderModels out;
    out.order = OrderModel::fromOrder(row.order);
    if (row.table) out.table = TableModel::fromTableEntry(*row.table);
    out.deliveryType = row.deliveryType;
    out.orderablesQty = row.orderablesQty;
    out.hasUnprocessedItems = row.hasUnprocessedItems;
    out.hasPrintedReceipt = row.hasPrintedReceipt;
    out.transactionsTotal = row.transactionsTotal;
    if (row.customer) out.customer = UserModel::fromUser(*row.customer);
    return out;
}

TransactionOrderableModel TransactionOrderableModel::fromTransactionOrderable(
    const brelo::db::TransactionOrderable& row) {
    TransactionOrderableModel out;
    out.id = row.id;
    out.orderableId = row.orderableId;
    out.transactionId = row.transactionId;
    out.quantity = row.quantity;
    out.createdAt = sideModelUtcTime(row.createdAt);
    out.updatedAt = sideModelUtcTime(row.updatedAt);
    return out;
}

}  // namespace brelo::order_storage
