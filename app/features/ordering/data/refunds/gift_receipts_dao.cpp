#include "app/features/ordering/data/refunds/gift_receipts_dao.h"

#include "app/data/database_module.h"
#include "app/database/daos/dao_support.h"
#include "app/database/table.h"

#include <utility>

namespace brelo::ordering {

namespace {

// Voided receipts no longer cover their unit; a receipt without a state still does.
constexpr const char* kGiftReceiptCountsAsIssued = "(\"state\" IS NULL OR UPPER(\"state\") <> 'VOIDED')";

}  // namespace

GiftReceiptsDao::GiftReceiptsDao(std::shared_ptr<AppDatabase> database) : _database(std::move(database)) {}

QCoro::Task<std::optional<db::GiftReceipt>> GiftReceiptsDao::getByCode(std::string code) {
    std::optional<db::GiftReceipt> (*read)(db::Executor&, const std::string&) = &GiftReceiptsDao::getByCode;
    co_return co_await _database->read(read, std::move(code));
}

QCoro::Task<std::int64_t> GiftReceiptsDao::countBySourceOrderableId(std::string sourceOrderableId) {
    std::int64_t (*read)(db::Executor&, const std::string&) = &GiftReceiptsDao::countBySourceOrderableId;
    co_return co_await _database->read(read, std::move(sourceOrderableId));
}

QCoro::Task<std::map<std::string, std::int64_t>> GiftReceiptsDao::countsBySourceOrderableIds(
    std::vector<std::string> sourceOrderableIds) {
    std::map<std::string, std::int64_t> (*read)(db::Executor&, const std::vector<std::string>&) =
        &GiftReceiptsDao::countsBySourceOrderableIds;
    co_return co_await _database->read(read, std::move(sourceOrderableIds));
}

QCoro::Task<std::vector<db::GiftReceipt>> GiftReceiptsDao::getReprintableByOrderId(std::string orderId) {
    std::vector<db::GiftReceipt> (*read)(db::Executor&, const std::string&) = &GiftReceiptsDao::getReprintableByOrderId;
    co_return co_await _database->read(read, std::move(orderId));
}

std::optional<db::GiftReceipt> GiftReceiptsDao::getByCode(db::Executor& executor, const std::string& code) {
    auto rows = db::select<db::GiftReceiptsTable>(executor, "\"code\" = ?1 AND \"deleted_at\" IS NULL", {code},
                                                  "\"id\" ASC LIMIT 1");
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::int64_t GiftReceiptsDao::countBySourceOrderableId(db::Executor& executor, const std::string& sourceOrderableId) {
    const auto counts = countsBySourceOrderableIds(executor, {sourceOrderableId});
    const auto found = counts.find(sourceOrderableId);
    return found == counts.end() ? 0 : found->second;
}

std::map<std::string, std::int64_t> GiftReceiptsDao::countsBySourceOrderableIds(
    db::Executor& executor, const std::vector<std::string>& sourceOrderableIds) {
    std::map<std::string, std::int64_t> counts;
    db::daos::forEachIdChunk(sourceOrderableIds, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(
            "SELECT \"source_orderable_id\", COUNT(*) FROM \"gift_receipts\" WHERE \"source_orderable_id\" IN (" +
                db::daos::placeholders(chunk.size()) + ") AND \"deleted_at\" IS NULL AND " +
                kGiftReceiptCountsAsIssued + " GROUP BY \"source_orderable_id\"",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            // A line listed in two chunks is counted once: the same rows answer both times.
            counts[db::readText(row.at(0))] = db::readInteger(row.at(1));
        }
    });
    return counts;
}

std::vector<db::GiftReceipt> GiftReceiptsDao::getReprintableByOrderId(db::Executor& executor, const std::string& orderId) {
    return db::select<db::GiftReceiptsTable>(
        executor, "\"order_id\" = ?1 AND \"deleted_at\" IS NULL AND (\"state\" IS NULL OR UPPER(\"state\") = 'ISSUED')",
        {orderId}, "\"issued_at\" ASC, \"id\" ASC");
}

std::int64_t GiftReceiptsDao::insert(db::Executor& executor, const db::GiftReceiptsCompanion& row) {
    return db::insert(executor, row);
}

}  // namespace brelo::ordering
