#include "app/features/ordering/data/refunds/stored_refund_window_sources.h"

#include "app/database/daos/dao_support.h"
#include "app/database/executor.h"

namespace brelo::ordering {

std::string StoredRefundWindowSources::zNumberToken(std::int64_t posDeviceId) {
    return "pos.fiscal.z_number." + std::to_string(posDeviceId);
}

std::vector<RefundWindowPayment> StoredRefundWindowSources::getTransactionsByOrder(db::Executor& executor,
                                                                                  const std::string& orderId) const {
    const db::Rows rows = executor.runSelect(
        "SELECT t.id, t.parent_id, t.z_window_id, t.deleted_at, f.id, f.pos_device_id, f.z_report_number, f.deleted_at"
        " FROM transactions t"
        " LEFT OUTER JOIN transaction_fiscal_receipt l ON l.transaction_id = t.id AND l.deleted_at IS NULL"
        " LEFT OUTER JOIN fiscal_receipts f ON f.id = l.fiscal_receipt_id"
        " WHERE t.transaction_id = ?1 AND t.transaction_type = 'order'"
        " AND (t.type IS NULL OR UPPER(t.type) <> 'ADJUSTMENT')"
        " ORDER BY t.created_at IS NULL, t.created_at, t.id, f.created_at, f.id",
        {orderId});
    std::vector<RefundWindowPayment> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const db::RowView row(rows, i);
        RefundWindowPayment payment;
        payment.transactionId = db::readText(row.at(0));
        if (!db::isNull(row.at(1))) payment.parentId = db::readText(row.at(1));
        if (!db::isNull(row.at(2))) payment.zWindowId = db::readText(row.at(2));
        payment.deleted = !db::isNull(row.at(3));
        if (!db::isNull(row.at(4))) {
            RefundWindowFiscalReceipt receipt;
            receipt.id = db::readText(row.at(4));
            if (!db::isNull(row.at(5))) receipt.posDeviceId = db::readInteger(row.at(5));
            if (!db::isNull(row.at(6))) receipt.zReportNumber = db::readInteger(row.at(6));
            receipt.deleted = !db::isNull(row.at(7));
            payment.fiscalReceipt = std::move(receipt);
        }
        out.push_back(std::move(payment));
    }
    return out;
}

bool StoredRefundWindowSources::isZWindowSealed(db::Executor& executor, const std::string& transactionId) const {
    const db::Rows rows = executor.runSelect(
        "SELECT t.z_window_id,"
        " (SELECT COUNT(*) FROM z_windows w WHERE w.id = t.z_window_id AND w.deleted_at IS NULL AND w.closed_at IS NULL)"
        " FROM transactions t WHERE t.id = ?1 LIMIT 1",
        {transactionId});
    if (rows.empty()) return false;
    const db::RowView row(rows, 0);
    if (db::isNull(row.at(0)) || db::readText(row.at(0)).empty()) return false;
    return db::readInteger(row.at(1)) == 0;
}

std::int64_t StoredRefundWindowSources::openZReportNumber(db::Executor& executor, std::int64_t posDeviceId) const {
    const db::Rows rows = executor.runSelect(
        "SELECT c.current_value FROM sequences s JOIN sequence_counters c ON c.sequence_id = s.id"
        " WHERE s.token = ?1"
        " ORDER BY s.created_at IS NULL, s.created_at, s.id, c.created_at IS NULL, c.created_at, c.id LIMIT 1",
        {zNumberToken(posDeviceId)});
    if (rows.empty()) return 1;
    const db::RowView row(rows, 0);
    return (db::isNull(row.at(0)) ? 0 : db::readInteger(row.at(0))) + 1;
}

}  // namespace brelo::ordering
