#include "app/features/ordering/data/lifecycle/stored_lifecycle_hooks.h"

#include "app/data/database_module.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/features/order_storage/data/tables_dao.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

namespace brelo::ordering {

namespace {

std::optional<db::TableEntry> liveTable(db::Executor& executor, const std::string& tableId) {
    std::vector<db::TableEntry> rows =
        db::select<db::TablesTable>(executor, "\"id\" = ? AND \"deleted_at\" IS NULL", {tableId});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// The table occupied by its first open order other than `excludeOrderId`, or unoccupied; a
// write only when that changes what is stored.
bool reconcileStoredTable(db::Executor& executor, const OrderDataProvider& orders, const Clock& clock,
                          const std::string& tableId, const std::optional<std::string>& excludeOrderId) {
    const std::optional<db::TableEntry> table = liveTable(executor, tableId);
    if (!table) return false;
    std::optional<std::string> ongoing;
    for (const OrderModel& order : orders.getOrdersByTableId(executor, tableId)) {
        if (excludeOrderId && order.id == *excludeOrderId) continue;
        ongoing = order.id;
        break;
    }
    const db::TableStatusEnum status = ongoing ? db::TableStatusEnum::occupied : db::TableStatusEnum::unoccupied;
    if (table->status == status && table->ongoingOrderId == ongoing) return false;
    db::daos::TablesDao::updateTableStatus(executor, clock, tableId, ongoing, status);
    return true;
}

}  // namespace

StoredTableStatusReconciler::StoredTableStatusReconciler(std::shared_ptr<AppDatabase> database,
                                                         std::shared_ptr<OrderDataProvider> orders,
                                                         std::shared_ptr<const Clock> clock,
                                                         std::shared_ptr<LogSink> log)
    : _database(std::move(database)), _orders(std::move(orders)), _clock(std::move(clock)), _log(std::move(log)) {}

bool StoredTableStatusReconciler::runIn(db::Executor& executor, const std::string& tableId,
                                        const std::optional<std::string>& excludeOrderId) const {
    return reconcileStoredTable(executor, *_orders, *_clock, tableId, excludeOrderId);
}

QCoro::Task<bool> StoredTableStatusReconciler::call(std::string tableId, std::optional<std::string> excludeOrderId) {
    _log->info("Reconciling table status for table: " + tableId);
    std::shared_ptr<OrderDataProvider> orders = _orders;
    std::shared_ptr<const Clock> clock = _clock;
    auto write = _database->write(
        [](db::Executor& executor, const std::shared_ptr<OrderDataProvider>& held,
           const std::shared_ptr<const Clock>& now, const std::string& table,
           const std::optional<std::string>& excluded) {
            return reconcileStoredTable(executor, *held, *now, table, excluded);
        },
        orders, clock, std::move(tableId), std::move(excludeOrderId));
    co_return co_await std::move(write);
}

StoredTableOccupier::StoredTableOccupier(std::shared_ptr<AppDatabase> database, std::shared_ptr<const Clock> clock)
    : _database(std::move(database)), _clock(std::move(clock)) {}

QCoro::Task<bool> StoredTableOccupier::call(std::string orderId, std::string tableId) {
    std::shared_ptr<const Clock> clock = _clock;
    auto job = [](db::Executor& executor, const std::shared_ptr<const Clock>& clock, const std::string& orderId,
                  const std::string& tableId) {
        const std::optional<db::TableEntry> table = liveTable(executor, tableId);
        if (!table) return false;
        if (table->status == db::TableStatusEnum::occupied && table->ongoingOrderId == orderId) return false;
        db::daos::TablesDao::updateTableStatus(executor, *clock, tableId, orderId, db::TableStatusEnum::occupied);
        return true;
    };
    auto write = _database->write(job, clock, std::move(orderId), std::move(tableId));
    co_return co_await std::move(write);
}

StoredInvoiceRepository::StoredInvoiceRepository(std::shared_ptr<const Clock> clock) : _clock(std::move(clock)) {}

void StoredInvoiceRepository::markInvoiceAsPaid(db::Executor& executor, const std::string& invoiceId) const {
    const std::optional<db::Invoice> invoice = InvoicesDao::getById(executor, invoiceId);
    if (!invoice || invoice->status == "VOID" || invoice->status == "PAID") return;
    db::InvoicesCompanion change;
    change.status = std::string("PAID");
    change.updatedAt = std::optional<std::int64_t>(_clock->nowMicros());
    db::update(executor, change, "\"id\" = ?", {invoiceId});
}

}  // namespace brelo::ordering
