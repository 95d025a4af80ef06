#include "app/features/ordering/data/gift_receipts/gift_receipt_rows.h"

#include "app/database/table.h"

namespace brelo::ordering {

namespace {
constexpr const char* kHoldsAUnit =
    "\"deleted_at\" IS NULL AND (\"state\" IS NULL OR \"state\" <> 'VOIDED')";
}

std::map<std::string, std::int64_t> GiftReceiptRows::countsBySourceOrderableIds(db::Executor& executor,
                                                                                const std::vector<std::string>& lineIds) {
    std::map<std::string, std::int64_t> counts;
    if (lineIds.empty()) return counts;
    std::string placeholders;
    db::SqlArgs args;
    for (const auto& id : lineIds) {
        placeholders += placeholders.empty() ? "?" : ", ?";
        args.push_back(id);
    }
    const auto rows = executor.runSelect(
        std::string("SELECT \"source_orderable_id\", COUNT(*) FROM \"gift_receipts\" WHERE ") + kHoldsAUnit +
            " AND \"source_orderable_id\" IN (" + placeholders + ") GROUP BY \"source_orderable_id\"",
        args);
    for (const auto& row : rows.values) counts[db::readText(row.at(0))] = db::readInteger(row.at(1));
    return counts;
}

std::int64_t GiftReceiptRows::countBySourceOrderableId(db::Executor& executor, const std::string& lineId) {
    const auto rows = executor.runSelect(std::string("SELECT COUNT(*) FROM \"gift_receipts\" WHERE ") + kHoldsAUnit +
                                             " AND \"source_orderable_id\" = ?",
                                         {lineId});
    return db::readInteger(rows.values.at(0).at(0));
}

std::vector<db::GiftReceipt> GiftReceiptRows::getReprintableByOrderId(db::Executor& executor, const std::string& orderId) {
    return db::select<db::GiftReceiptsTable>(
        executor,
        "\"order_id\" = ? AND \"deleted_at\" IS NULL AND (\"state\" IS NULL OR \"state\" = 'ISSUED') "
        "ORDER BY \"issued_at\", \"id\"",
        {orderId});
}

}  // namespace brelo::ordering
