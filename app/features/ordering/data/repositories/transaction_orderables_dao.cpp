#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/utils/clock.h"

namespace brelo::ordering {

namespace {
TransactionOrderableModel transactionOrderableModelOf(const db::TransactionOrderable& row) {
    TransactionOrderableModel model;
    model.id = row.id;
    model.orderableId = row.orderableId;
    model.transactionId = row.transactionId;
    model.quantity = row.quantity;
    model.createdAt = row.createdAt;
    model.updatedAt = row.updatedAt;
    return model;
}

std::vector<TransactionOrderableModel> liveTransactionOrderables(db::Executor& executor, const std::string& where,
                                                                 const db::SqlArgs& args) {
    std::vector<TransactionOrderableModel> out;
    for (const auto& row : db::select<db::TransactionOrderablesTable>(executor, where + " AND \"deleted_at\" IS NULL", args,
                                                                      "\"rowid\""))
        out.push_back(transactionOrderableModelOf(row));
    return out;
}
}  // namespace

std::int64_t TransactionOrderablesDao::addTransactionOrderable(db::Executor& executor, const Clock& clock,
                                                               const std::string& id, const std::string& orderableId,
                                                               const std::string& transactionId, double quantity) {
    const std::int64_t now = clock.nowMicros();
    db::insert(executor, db::TransactionOrderablesCompanion::insert(id, orderableId, transactionId, quantity,
                                                                    std::optional<std::int64_t>(now),
                                                                    std::optional<std::int64_t>(now)));
    return 1;
}

std::int64_t TransactionOrderablesDao::updateTransactionOrderableQuantity(db::Executor& executor, const Clock& clock,
                                                                          const std::string& id, double quantity) {
    db::TransactionOrderablesCompanion change;
    change.quantity = quantity;
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return db::update(executor, change, "\"id\" = ?", {id});
}

std::optional<TransactionOrderableModel> TransactionOrderablesDao::getByOrderableAndTransactionId(
    db::Executor& executor, const std::string& orderableId, const std::string& transactionId) {
    auto rows = liveTransactionOrderables(executor, "\"orderable_id\" = ? AND \"transaction_id\" = ?",
                                          {orderableId, transactionId});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::vector<TransactionOrderableModel> TransactionOrderablesDao::getByTransactionId(db::Executor& executor,
                                                                                    const std::string& transactionId) {
    return liveTransactionOrderables(executor, "\"transaction_id\" = ?", {transactionId});
}

std::vector<TransactionOrderableModel> TransactionOrderablesDao::getByOrderableId(db::Executor& executor,
                                                                                  const std::string& orderableId) {
    return liveTransactionOrderables(executor, "\"orderable_id\" = ?", {orderableId});
}

std::set<std::string> TransactionOrderablesDao::getPaidOrderableIds(db::Executor& executor,
                                                                    const std::vector<std::string>& orderableIds) {
    std::set<std::string> paid;
    db::daos::forEachIdChunk(orderableIds, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(
            "SELECT DISTINCT \"orderable_id\" FROM \"transaction_orderables\" WHERE \"deleted_at\" IS NULL AND"
            " \"orderable_id\" IN (" + db::daos::placeholders(chunk.size()) + ")",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i)
            paid.insert(db::daos::requiredText(db::RowView(rows, i), "orderable_id"));
    });
    return paid;
}

}  // namespace brelo::ordering
