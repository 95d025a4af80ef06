#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_orders.h"
#include "app/kernel/user_visible_exception.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::order_storage {
struct TableModel;
struct TableEntryWithOrderDto;
}  // namespace brelo::order_storage

namespace brelo::db {
class Database;
class WatchHandle;
}  // namespace brelo::db

namespace brelo::db::daos {

// A table write found no row: the table has gone.
class TableNotFoundException : public UserVisibleException {
public:
    explicit TableNotFoundException(std::string id);
    const std::string& id() const { return _id; }

private:
    std::string _id;
};

// The till's writes of restaurant tables: it never inserts one and never changes a table's
// type (that comes from the back office only). Each write is one UPDATE … RETURNING of the row
// with the given id, captured into the outbox; no row throws TableNotFoundException and
// writes nothing.
class TablesDao {
public:
    TablesDao() = delete;

    // Every column from the model but `type`; an empty value writes NULL, except that an empty
    // `createdAt` or `updatedAt` writes now.
    static TableEntry edit(Executor& executor, const Clock& clock, const std::string& tableId,
                           const order_storage::TableModel& model);
    // `status`, `ongoing_order_id` (none clears it) and `updated_at` now.
    static TableEntry updateTableStatus(Executor& executor, const Clock& clock, const std::string& tableId,
                                        const std::optional<std::string>& ongoingOrderId, TableStatusEnum status);
};

// The grid of a location: each group row with its tables in order.
using TableGrid = std::vector<std::pair<TableGroupEntry, std::vector<order_storage::TableEntryWithOrderDto>>>;

// Tables with their groups and orders. Each grid read is one query, grouped in one pass.
class TablesWithTableGroupsDao {
public:
    TablesWithTableGroupsDao() = delete;

    // The live table with its group (whose own deletion is not looked at); both empty when
    // there is no such table.
    static std::pair<std::optional<TableGroupEntry>, std::optional<TableEntry>> getById(Executor& executor,
                                                                                         const std::string& tableId);
    // The location's groups by `order_index`, each with its tables by `order_index` (NULL
    // first), each with its ongoing order and the highest fired course of that order.
    // `pendingOrders` stay empty. Deleted groups and tables come only `withTrashed`.
    static TableGrid getTableWithGroups(Executor& executor, std::int64_t locationId, bool withTrashed);
    // The live grid as getTableWithGroups, each table also with its open orders (not deleted,
    // not paid, not fulfilled; an empty payment or fulfilment status is not open), newest
    // first. One query.
    static TableGrid watchedTableWithGroups(Executor& executor, std::int64_t locationId);
    // watchedTableWithGroups now and again after every change of "tables", "table_groups",
    // "orders" or "orderables".
    static std::unique_ptr<WatchHandle> watchTableWithGroups(Database& database, std::int64_t locationId,
                                                             std::function<void(const TableGrid&)> onResult,
                                                             std::function<void(std::exception_ptr)> onError = {});
};

}  // namespace brelo::db::daos
