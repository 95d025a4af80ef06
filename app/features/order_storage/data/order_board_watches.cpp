// The watched reads of the delivery board and of the venue ordering feature.
#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/database/generated/tables_users.h"
#include "app/features/order_storage/data/joined_rows.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include <unordered_map>
#include <utility>

namespace brelo::db::daos {

namespace {

std::string boardCode(PaymentStatusEnum value) { return std::string(enumCode(value)); }
std::string boardCode(FulfilmentStatusEnum value) { return std::string(enumCode(value)); }
std::string boardCode(OrderStatusEnum value) { return std::string(enumCode(value)); }
std::string boardCode(SalesChannelEnum value) { return std::string(enumCode(value)); }

std::optional<std::int64_t> boardOptionalInteger(const SqlValue& value) {
    if (isNull(value)) return std::nullopt;
    return readInteger(value);
}

std::optional<std::string> boardOptionalText(const SqlValue& value) {
    if (isNull(value)) return std::nullopt;
    return readText(value);
}

}  // namespace

std::vector<order_storage::OrdersWatcherDto> OrdersDao::deliveryOrders(Executor& executor, std::int64_t locationId) {
    static const std::string sql =
        "SELECT " + joinedColumns(OrdersTable::info(), "o") + ", " + joinedColumns(UsersTable::info(), "u") + ", " +
        joinedColumns(TablesTable::info(), "t") + ", " + joinedColumns(DeliveryTypesTable::info(), "d") +
        ", (SELECT SUM(\"l\".\"quantity\") FROM \"orderables\" AS \"l\" WHERE \"l\".\"order_id\" = \"o\".\"id\""
        " AND \"l\".\"parent_orderable_id\" IS NULL AND \"l\".\"deleted_at\" IS NULL)"
        ", (SELECT 1 FROM \"orderables\" AS \"l\" WHERE \"l\".\"order_id\" = \"o\".\"id\" AND \"l\".\"is_processed\" = 0"
        " LIMIT 1)"
        ", (SELECT MAX(\"f\".\"created_at\") FROM \"transactions\" AS \"tr\" INNER JOIN \"transaction_fiscal_receipt\""
        " AS \"tf\" ON \"tf\".\"transaction_id\" = \"tr\".\"id\" INNER JOIN \"fiscal_receipts\" AS \"f\" ON \"f\".\"id\" ="
        " \"tf\".\"fiscal_receipt_id\" WHERE \"tr\".\"transaction_id\" = \"o\".\"id\" AND \"tr\".\"transaction_type\" = ?1)"
        ", (SELECT SUM(\"tr\".\"amount\") FROM \"transactions\" AS \"tr\" WHERE \"tr\".\"transaction_id\" = \"o\".\"id\""
        " AND \"tr\".\"transaction_type\" = ?1 AND \"tr\".\"deleted_at\" IS NULL"
        " AND (\"tr\".\"type\" IS NULL OR \"tr\".\"type\" NOT IN (?2, ?3)))"
        " FROM \"orders\" AS \"o\""
        " LEFT OUTER JOIN \"users\" AS \"u\" ON \"u\".\"id\" = \"o\".\"user_id\""
        " LEFT OUTER JOIN \"tables\" AS \"t\" ON \"t\".\"id\" = \"o\".\"table_id\""
        " LEFT OUTER JOIN \"delivery_types\" AS \"d\" ON \"d\".\"id\" = \"o\".\"delivery_type_id\""
        " WHERE \"o\".\"deleted_at\" IS NULL AND \"o\".\"pos_location_id\" = ?4 AND \"o\".\"parked_at\" IS NULL"
        " ORDER BY \"o\".\"updated_at\" DESC";
    Rows rows = executor.runSelect(sql, {std::string(enumCode(TransactionTransactionTypeEnum::order)),
                                               std::string(enumCode(TransactionTypeEnum::refund)),
                                               std::string(enumCode(TransactionTypeEnum::adjustment)), locationId});
    const std::size_t userAt = OrdersTable::info().columns.size();
    const std::size_t tableAt = userAt + UsersTable::info().columns.size();
    const std::size_t typeAt = tableAt + TablesTable::info().columns.size();
    const std::size_t figuresAt = typeAt + DeliveryTypesTable::info().columns.size();
    std::vector<order_storage::OrdersWatcherDto> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& values = rows.values[i];
        order_storage::OrdersWatcherDto dto;
        dto.order = *joinedRow<OrdersTable>(rows, i, 0);
        dto.customer = joinedRow<UsersTable>(rows, i, userAt);
        dto.table = joinedRow<TablesTable>(rows, i, tableAt);
        dto.deliveryType = joinedRow<DeliveryTypesTable>(rows, i, typeAt);
        dto.orderablesQty = boardOptionalInteger(values[figuresAt]).value_or(0);
        dto.hasUnprocessedItems = !isNull(values[figuresAt + 1]);
        // The stored receipt time is never shown: only a fiscal receipt's time is.
        dto.order.receiptPrintedAt = boardOptionalInteger(values[figuresAt + 2]);
        dto.hasPrintedReceipt = dto.order.receiptPrintedAt.has_value();
        dto.transactionsTotal = boardOptionalInteger(values[figuresAt + 3]);
        out.push_back(std::move(dto));
    }
    return out;
}

std::unique_ptr<WatchHandle> OrdersDao::watchDeliveryOrders(
    Database& database, std::int64_t locationId,
    std::function<void(const std::vector<order_storage::OrdersWatcherDto>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    std::function<std::vector<order_storage::OrdersWatcherDto>(Executor&)> query =
        [locationId](Executor& executor) { return deliveryOrders(executor, locationId); };
    return database.watch<std::vector<order_storage::OrdersWatcherDto>>(
        {"orders", "users", "tables", "delivery_types", "orderables", "transactions", "transaction_fiscal_receipt",
         "fiscal_receipts"},
        std::move(query), std::move(onResult), std::move(onError));
}

OrdersDao::WebDineInItemCounts OrdersDao::webDineInItemCountsByTable(Executor& executor) {
    const Rows rows = executor.runSelect(
        "SELECT \"o\".\"table_id\" FROM \"orderables\" AS \"l\" INNER JOIN \"orders\" AS \"o\" ON \"o\".\"id\" ="
        " \"l\".\"order_id\" WHERE \"l\".\"sales_channel\" = ? AND \"l\".\"parent_orderable_id\" IS NULL"
        " AND \"l\".\"deleted_at\" IS NULL AND \"l\".\"is_refund\" = 0 AND \"o\".\"table_id\" IS NOT NULL"
        " AND \"o\".\"deleted_at\" IS NULL AND \"o\".\"parked_at\" IS NULL AND NOT (\"o\".\"payment_status\" = ?)"
        " AND NOT (\"o\".\"fulfilment_status\" = ?) AND NOT (\"o\".\"status\" = ?) AND NOT (\"o\".\"status\" = ?)",
        {boardCode(SalesChannelEnum::zelvik), boardCode(PaymentStatusEnum::paid),
         boardCode(FulfilmentStatusEnum::fulfilled), boardCode(OrderStatusEnum::cancelled),
         boardCode(OrderStatusEnum::completed)});
    WebDineInItemCounts counts;
    std::unordered_map<std::string, std::size_t> positions;
    for (const auto& row : rows.values) {
        std::string tableId = readText(row[0]);
        auto [position, added] = positions.try_emplace(tableId, counts.size());
        if (added) counts.emplace_back(std::move(tableId), 0);
        ++counts[position->second].second;
    }
    return counts;
}

std::unique_ptr<WatchHandle> OrdersDao::watchWebDineInItemCountsByTable(
    Database& database, std::function<void(const WebDineInItemCounts&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    std::function<WebDineInItemCounts(Executor&)> query = [](Executor& executor) {
        return webDineInItemCountsByTable(executor);
    };
    return database.watch<WebDineInItemCounts>({"orderables", "orders"}, std::move(query), std::move(onResult),
                                               std::move(onError));
}

std::vector<order_storage::UnprintedWebDineInLine> OrdersDao::unprintedWebDineInLines(Executor& executor) {
    const Rows rows = executor.runSelect(
        "SELECT \"l\".\"parent_orderable_id\" IS NULL, \"l\".\"order_id\", \"l\".\"id\", \"t\".\"id\", \"t\".\"name\""
        " FROM \"orderables\" AS \"l\" INNER JOIN \"orders\" AS \"o\" ON \"o\".\"id\" = \"l\".\"order_id\""
        " LEFT OUTER JOIN \"tables\" AS \"t\" ON \"t\".\"id\" = \"o\".\"table_id\""
        " WHERE \"l\".\"is_processed\" = 0 AND \"l\".\"sales_channel\" = ? AND \"l\".\"deleted_at\" IS NULL"
        " AND \"l\".\"is_refund\" = 0 AND \"o\".\"table_id\" IS NOT NULL AND \"o\".\"deleted_at\" IS NULL"
        " AND \"o\".\"parked_at\" IS NULL AND NOT (\"o\".\"status\" = ?) AND NOT (\"o\".\"status\" = ?)",
        {boardCode(SalesChannelEnum::zelvik), boardCode(OrderStatusEnum::cancelled),
         boardCode(OrderStatusEnum::completed)});
    std::vector<order_storage::UnprintedWebDineInLine> out;
    out.reserve(rows.size());
    for (const auto& row : rows.values) {
        order_storage::UnprintedWebDineInLine line;
        line.isParentLine = readInteger(row[0]) != 0;
        line.orderId = readText(row[1]);
        line.orderableId = readText(row[2]);
        line.tableId = boardOptionalText(row[3]);
        line.tableName = boardOptionalText(row[4]);
        out.push_back(std::move(line));
    }
    return out;
}

std::unique_ptr<WatchHandle> OrdersDao::watchUnprintedWebDineInLines(
    Database& database, std::function<void(const std::vector<order_storage::UnprintedWebDineInLine>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    std::function<std::vector<order_storage::UnprintedWebDineInLine>(Executor&)> query = [](Executor& executor) {
        return unprintedWebDineInLines(executor);
    };
    return database.watch<std::vector<order_storage::UnprintedWebDineInLine>>(
        {"orderables", "orders", "tables"}, std::move(query), std::move(onResult), std::move(onError));
}

}  // namespace brelo::db::daos
