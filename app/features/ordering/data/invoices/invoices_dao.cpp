#include "app/features/ordering/data/invoices/invoices_dao.h"

#include "app/data/database_module.h"
#include "app/database/daos/dao_support.h"

namespace brelo::ordering {

InvoicesDao::InvoicesDao(std::shared_ptr<AppDatabase> database) : _database(std::move(database)) {}

QCoro::Task<std::optional<db::Invoice>> InvoicesDao::getById(std::string id) {
    std::optional<db::Invoice> (*read)(db::Executor&, const std::string&) = &InvoicesDao::getById;
    co_return co_await _database->read(read, std::move(id));
}

std::optional<db::Invoice> InvoicesDao::getById(db::Executor& executor, const std::string& id) {
    const auto rows = db::daos::mapRows(
        executor.runSelect("SELECT * FROM \"invoices\" WHERE \"id\" = ? AND \"deleted_at\" IS NULL LIMIT 1", {id}),
        [](const db::RowView& row) { return db::InvoicesTable::map(row); });
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

}  // namespace brelo::ordering
