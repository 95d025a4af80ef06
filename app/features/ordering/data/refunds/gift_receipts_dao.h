#pragma once

// The gift-receipt rows of this till (`gift_receipts`): looked up by code, counted per sold
// line, and the reprintable receipts of an order. Voided receipts never count; deleted rows
// are never read.

#include "app/database/generated/tables_fiscal.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
}

namespace brelo::ordering {

class GiftReceiptsDaoContract {
public:
    virtual ~GiftReceiptsDaoContract() = default;
    virtual QCoro::Task<std::optional<db::GiftReceipt>> getByCode(std::string code) = 0;
    virtual QCoro::Task<std::int64_t> countBySourceOrderableId(std::string sourceOrderableId) = 0;
    virtual QCoro::Task<std::map<std::string, std::int64_t>> countsBySourceOrderableIds(
        std::vector<std::string> sourceOrderableIds) = 0;
    virtual QCoro::Task<std::vector<db::GiftReceipt>> getReprintableByOrderId(std::string orderId) = 0;
};

class GiftReceiptsDao final : public GiftReceiptsDaoContract {
public:
    explicit GiftReceiptsDao(std::shared_ptr<AppDatabase> database);

    QCoro::Task<std::optional<db::GiftReceipt>> getByCode(std::string code) override;
    QCoro::Task<std::int64_t> countBySourceOrderableId(std::string sourceOrderableId) override;
    QCoro::Task<std::map<std::string, std::int64_t>> countsBySourceOrderableIds(
        std::vector<std::string> sourceOrderableIds) override;
    QCoro::Task<std::vector<db::GiftReceipt>> getReprintableByOrderId(std::string orderId) override;

    // The synchronous forms, inside a job.
    // The undeleted receipt holding the code, or none.
    static std::optional<db::GiftReceipt> getByCode(db::Executor& executor, const std::string& code);
    // The line's undeleted receipts whose state is not "VOIDED" (0 when none).
    static std::int64_t countBySourceOrderableId(db::Executor& executor, const std::string& sourceOrderableId);
    // The same per line; lines without any have no key; no ids give an empty map.
    static std::map<std::string, std::int64_t> countsBySourceOrderableIds(
        db::Executor& executor, const std::vector<std::string>& sourceOrderableIds);
    // The order's undeleted receipts in state "ISSUED" (any case) or none, by `issued_at` then `id`.
    static std::vector<db::GiftReceipt> getReprintableByOrderId(db::Executor& executor, const std::string& orderId);
    // Inserts the row; an absent id takes a new ULID. Answers the row id.
    static std::int64_t insert(db::Executor& executor, const db::GiftReceiptsCompanion& row);

private:
    std::shared_ptr<AppDatabase> _database;
};

}  // namespace brelo::ordering
