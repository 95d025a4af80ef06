#include "app/features/ordering/data/refunds/refund_rows_reader.h"

#include "app/data/database_module.h"
#include "app/database/daos/dao_support.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/domain/refunds/gift_receipt_return_note.h"

#include <set>
#include <utility>

namespace brelo::ordering {

namespace {

// The replica's live refund lines of live (or missing) replica orders that answer one of the
// listed lines, by `refunded_orderable_id` or else by their notes.
std::vector<StoredRefundRow> replicaRefundsOfSourceLines(db::Executor& executor, const std::vector<std::string>& sourceIds) {
    const std::set<std::string> listed(sourceIds.begin(), sourceIds.end());
    std::vector<StoredRefundRow> out;
    db::daos::forEachIdChunk(
        sourceIds,
        [&](const std::vector<std::string>& chunk) {
            db::SqlArgs args;
            db::daos::bindAll(args, chunk);
            db::daos::bindAll(args, chunk);
            const std::string in = db::daos::placeholders(chunk.size());
            const db::Rows rows = executor.runSelect(
                "SELECT o.id, o.notes, o.quantity, o.refunded_orderable_id FROM local_slave_orderables o"
                " LEFT OUTER JOIN local_slave_orders r ON r.id = o.order_id"
                " WHERE o.is_refund = 1 AND o.deleted_at IS NULL"
                " AND (o.refunded_orderable_id IN (" + in + ") OR o.notes IN (" + in + "))"
                " AND r.deleted_at IS NULL",
                args);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const db::RowView row(rows, i);
                StoredRefundRow refund;
                refund.id = db::readText(row.at(0));
                if (!db::isNull(row.at(1))) refund.notes = db::readText(row.at(1));
                refund.quantity = db::isNull(row.at(2)) ? 0 : db::readInteger(row.at(2));
                const bool byLink = !db::isNull(row.at(3)) && listed.count(db::readText(row.at(3))) > 0;
                refund.sourceId = byLink ? db::readText(row.at(3)) : refund.notes.value_or("");
                out.push_back(std::move(refund));
            }
        },
        db::maxIdsPerStatement / 2);
    return out;
}

}  // namespace

RefundRowsReader::RefundRowsReader(std::shared_ptr<AppDatabase> database) : _database(std::move(database)) {}

QCoro::Task<std::vector<StoredRefundRow>> RefundRowsReader::call(std::vector<std::string> sourceIds) {
    if (sourceIds.empty()) co_return std::vector<StoredRefundRow>{};
    co_return co_await _database->read(&RefundRowsReader::read, std::move(sourceIds));
}

std::vector<StoredRefundRow> RefundRowsReader::read(db::Executor& executor, const std::vector<std::string>& sourceIds) {
    if (sourceIds.empty()) return {};
    std::vector<StoredRefundRow> rows;
    for (auto& found : db::daos::OrderablesDao::getRefundsOfSourceLines(executor, sourceIds)) {
        rows.push_back(StoredRefundRow{std::move(found.id), std::move(found.notes), found.quantity, std::move(found.sourceId)});
    }
    for (auto& found : replicaRefundsOfSourceLines(executor, sourceIds)) rows.push_back(std::move(found));

    std::vector<StoredRefundRow> kept;
    std::set<std::string> seen;
    for (auto& row : rows) {
        if (isGiftReceiptReturnNote(row.notes)) continue;
        if (!seen.insert(row.id).second) continue;
        kept.push_back(std::move(row));
    }
    return kept;
}

}  // namespace brelo::ordering
