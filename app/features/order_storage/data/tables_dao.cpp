#include "app/features/order_storage/data/tables_dao.h"

#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/features/order_storage/data/joined_rows.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/utils/clock.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace brelo::db::daos {

TableNotFoundException::TableNotFoundException(std::string id)
    : UserVisibleException("TableNotFoundException", "The selected table no longer exists. Please select another table.",
                           std::string("Table Not Found"), true),
      _id(std::move(id)) {
    setText("Table not found (id: " + _id + ")");
}

namespace {

SqlValue tableOptionalText(const std::optional<std::string>& value) { return value ? SqlValue(*value) : SqlValue(); }
SqlValue tableOptionalInteger(const std::optional<std::int64_t>& value) {
    return value ? SqlValue(*value) : SqlValue();
}

// Runs one UPDATE … RETURNING of the table `tableId` and answers the changed row. It runs in a
// transaction of its own (a savepoint inside the caller's): the outbox capture records an
// update of the id named by the statement even when no row had it, and throwing rolls that
// record back with the rest, so an unknown table leaves nothing written.
TableEntry updateTableReturning(Executor& executor, const std::string& set, SqlArgs args, const std::string& tableId) {
    args.emplace_back(tableId);
    return transaction(executor, [&](Executor& tx) {
        const Rows rows = tx.runSelect("UPDATE \"tables\" SET " + set + " WHERE \"id\" = ? RETURNING *", args);
        if (rows.empty()) throw TableNotFoundException(tableId);
        tx.notifyUpdates({{"tables", UpdateKind::Update}});
        return TablesTable::map(RowView(rows, 0));
    });
}

// The highest course fired on the ongoing order of the table "t".
constexpr const char* kNextCourseColumn =
    "(SELECT MAX(\"fired\".\"course\") FROM \"orderables\" AS \"fired\" WHERE \"fired\".\"order_id\" = "
    "\"t\".\"ongoing_order_id\" AND \"fired\".\"course\" IS NOT NULL AND \"fired\".\"fired_at\" IS NOT NULL)";

// The position of `group` in `grid`, adding it with an empty list when it is not there.
std::size_t gridGroupIndex(TableGrid& grid, const TableGroupEntry& group) {
    if (!grid.empty() && grid.back().first == group) return grid.size() - 1;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (grid[i].first == group) return i;
    }
    grid.emplace_back(group, std::vector<order_storage::TableEntryWithOrderDto>{});
    return grid.size() - 1;
}

std::optional<std::int64_t> gridIntegerAt(const Rows& rows, std::size_t row, std::size_t column) {
    const SqlValue& value = rows.values[row][column];
    if (isNull(value)) return std::nullopt;
    return readInteger(value);
}

}  // namespace

TableEntry TablesDao::edit(Executor& executor, const Clock& clock, const std::string& tableId,
                           const order_storage::TableModel& model) {
    const std::int64_t now = clock.nowMicros();
    const auto timeOr = [now](const std::optional<MarkedTime>& time) { return time ? time->micros : now; };
    SqlArgs args{model.id,
                 model.name,
                 model.seatingCapacity,
                 conv::TableStatusConverter::write(model.status),
                 tableOptionalText(model.servingStatus),
                 tableOptionalText(model.ongoingOrderId),
                 model.tableGroupId,
                 timeOr(model.createdAt),
                 timeOr(model.updatedAt),
                 model.deletedAt ? SqlValue(model.deletedAt->micros) : SqlValue(),
                 tableOptionalInteger(model.orderIndex)};
    return updateTableReturning(executor,
                                "\"id\" = ?, \"name\" = ?, \"seating_capacity\" = ?, \"status\" = ?, "
                                "\"serving_status\" = ?, \"ongoing_order_id\" = ?, \"table_group_id\" = ?, "
                                "\"created_at\" = ?, \"updated_at\" = ?, \"deleted_at\" = ?, \"order_index\" = ?",
                                std::move(args), tableId);
}

TableEntry TablesDao::updateTableStatus(Executor& executor, const Clock& clock, const std::string& tableId,
                                        const std::optional<std::string>& ongoingOrderId, TableStatusEnum status) {
    return updateTableReturning(executor, "\"status\" = ?, \"ongoing_order_id\" = ?, \"updated_at\" = ?",
                                {conv::TableStatusConverter::write(status), tableOptionalText(ongoingOrderId),
                                 clock.nowMicros()},
                                tableId);
}

std::pair<std::optional<TableGroupEntry>, std::optional<TableEntry>> TablesWithTableGroupsDao::getById(
    Executor& executor, const std::string& tableId) {
    const std::string sql = "SELECT " + joinedColumns(TablesTable::info(), "t") + ", " +
                            joinedColumns(TableGroupsTable::info(), "g") +
                            " FROM \"tables\" AS \"t\" INNER JOIN \"table_groups\" AS \"g\" ON \"g\".\"id\" = "
                            "\"t\".\"table_group_id\" WHERE \"t\".\"id\" = ? AND \"t\".\"deleted_at\" IS NULL LIMIT 1";
    Rows rows = executor.runSelect(sql, {tableId});
    if (rows.empty()) return {};
    const std::size_t groupAt = TablesTable::info().columns.size();
    return {joinedRow<TableGroupsTable>(rows, 0, groupAt), joinedRow<TablesTable>(rows, 0, 0)};
}

TableGrid TablesWithTableGroupsDao::getTableWithGroups(Executor& executor, std::int64_t locationId, bool withTrashed) {
    std::string sql = "SELECT " + joinedColumns(TablesTable::info(), "t") + ", " +
                      joinedColumns(TableGroupsTable::info(), "g") + ", " + joinedColumns(OrdersTable::info(), "o") +
                      ", " + kNextCourseColumn +
                      " FROM \"tables\" AS \"t\" INNER JOIN \"table_groups\" AS \"g\" ON \"g\".\"id\" = "
                      "\"t\".\"table_group_id\" LEFT OUTER JOIN \"orders\" AS \"o\" ON \"t\".\"ongoing_order_id\" = "
                      "\"o\".\"id\" WHERE \"g\".\"location_id\" = ?";
    if (!withTrashed) sql += " AND \"g\".\"deleted_at\" IS NULL AND \"t\".\"deleted_at\" IS NULL";
    sql += " ORDER BY \"g\".\"order_index\" ASC, \"t\".\"order_index\" ASC";
    Rows rows = executor.runSelect(sql, {locationId});
    const std::size_t groupAt = TablesTable::info().columns.size();
    const std::size_t orderAt = groupAt + TableGroupsTable::info().columns.size();
    const std::size_t courseAt = orderAt + OrdersTable::info().columns.size();
    TableGrid grid;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto group = joinedRow<TableGroupsTable>(rows, i, groupAt);
        order_storage::TableEntryWithOrderDto entry;
        entry.table = *joinedRow<TablesTable>(rows, i, 0);
        entry.order = joinedRow<OrdersTable>(rows, i, orderAt);
        entry.nextCourse = gridIntegerAt(rows, i, courseAt);
        grid[gridGroupIndex(grid, *group)].second.push_back(std::move(entry));
    }
    return grid;
}

TableGrid TablesWithTableGroupsDao::watchedTableWithGroups(Executor& executor, std::int64_t locationId) {
    const std::string sql =
        "SELECT " + joinedColumns(TablesTable::info(), "t") + ", " + joinedColumns(TableGroupsTable::info(), "g") +
        ", " + joinedColumns(OrdersTable::info(), "ongoing") + ", " + joinedColumns(OrdersTable::info(), "table_orders") +
        ", " + kNextCourseColumn +
        " FROM \"tables\" AS \"t\" INNER JOIN \"table_groups\" AS \"g\" ON \"g\".\"id\" = \"t\".\"table_group_id\""
        " LEFT OUTER JOIN \"orders\" AS \"ongoing\" ON \"t\".\"ongoing_order_id\" = \"ongoing\".\"id\""
        " LEFT OUTER JOIN \"orders\" AS \"table_orders\" ON \"t\".\"id\" = \"table_orders\".\"table_id\""
        " AND NOT (\"table_orders\".\"payment_status\" = ?) AND NOT (\"table_orders\".\"fulfilment_status\" = ?)"
        " AND \"table_orders\".\"deleted_at\" IS NULL"
        " WHERE \"g\".\"location_id\" = ? AND \"g\".\"deleted_at\" IS NULL AND \"t\".\"deleted_at\" IS NULL"
        " ORDER BY \"g\".\"order_index\" ASC, \"t\".\"order_index\" ASC, \"table_orders\".\"created_at\" DESC";
    Rows rows = executor.runSelect(sql, {std::string(enumCode(PaymentStatusEnum::paid)),
                                               std::string(enumCode(FulfilmentStatusEnum::fulfilled)), locationId});
    const std::size_t groupAt = TablesTable::info().columns.size();
    const std::size_t ongoingAt = groupAt + TableGroupsTable::info().columns.size();
    const std::size_t pendingAt = ongoingAt + OrdersTable::info().columns.size();
    const std::size_t courseAt = pendingAt + OrdersTable::info().columns.size();
    TableGrid grid;
    // Per group of the grid, the position of each table id in its list.
    std::vector<std::unordered_map<std::string, std::size_t>> tablePositions;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t g = gridGroupIndex(grid, *joinedRow<TableGroupsTable>(rows, i, groupAt));
        if (tablePositions.size() < grid.size()) tablePositions.resize(grid.size());
        auto& tables = grid[g].second;
        const std::string tableId = readText(rows.values[i][0]);
        auto [position, added] = tablePositions[g].try_emplace(tableId, tables.size());
        if (added) {
            order_storage::TableEntryWithOrderDto entry;
            entry.table = *joinedRow<TablesTable>(rows, i, 0);
            entry.order = joinedRow<OrdersTable>(rows, i, ongoingAt);
            entry.nextCourse = gridIntegerAt(rows, i, courseAt);
            tables.push_back(std::move(entry));
        }
        if (auto pending = joinedRow<OrdersTable>(rows, i, pendingAt)) {
            tables[position->second].pendingOrders.push_back(std::move(*pending));
        }
    }
    return grid;
}

std::unique_ptr<WatchHandle> TablesWithTableGroupsDao::watchTableWithGroups(
    Database& database, std::int64_t locationId, std::function<void(const TableGrid&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    std::function<TableGrid(Executor&)> query = [locationId](Executor& executor) {
        return watchedTableWithGroups(executor, locationId);
    };
    return database.watch<TableGrid>({"tables", "table_groups", "orders", "orderables"}, std::move(query),
                                     std::move(onResult), std::move(onError));
}

}  // namespace brelo::db::daos
