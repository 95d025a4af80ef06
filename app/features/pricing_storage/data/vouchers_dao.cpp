#include "app/features/pricing_storage/data/vouchers_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/table.h"
#include "app/features/pricing_storage/domain/voucher_code.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brelo::pricing_storage {

namespace {

// The stored code's match key in SQL: "-", then " ", then "/" removed, upper-cased (ASCII).
constexpr const char* kStoredCodeMatchKey = "upper(replace(replace(replace(code, '-', ''), ' ', ''), '/', ''))";
// The longest match key turned into a LIKE pattern (SQLite refuses patterns beyond 50,000 bytes).
constexpr std::size_t kMaxPrefilteredMatchKey = 1000;

std::vector<VoucherModel> voucherModelsOf(const std::vector<db::Voucher>& rows) {
    std::vector<VoucherModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(VoucherModel::fromVoucher(row));
    return out;
}

// The single live voucher matching `filter`: at most two rows are read, and two are none.
std::optional<VoucherModel> singleLiveVoucher(db::Executor& executor, const std::string& filter,
                                              const std::string& value) {
    const auto rows = db::select<db::VouchersTable>(executor, filter + " AND deleted_at IS NULL LIMIT 2", {value});
    if (rows.size() != 1) return std::nullopt;
    return VoucherModel::fromVoucher(rows.front());
}

}  // namespace

void VouchersDao::insert(db::Executor& executor, const VoucherModel& voucher) {
    auto row = db::VouchersCompanion::insert(voucher.code, voucher.originalAmount, voucher.remainingBalance,
                                             voucher.currency);
    if (voucher.id) row.id = *voucher.id;
    row.state = voucher.state;
    row.expiresAt = voucher.expiresAt;
    row.userId = voucher.userId;
    row.sourceOrderableId = voucher.sourceOrderableId;
    row.refundTransactionId = voucher.refundTransactionId;
    row.issuedAt = voucher.issuedAt;
    row.createdAt = voucher.createdAt;
    row.updatedAt = voucher.updatedAt;
    row.deletedAt = voucher.deletedAt;
    db::insert(executor, row);
}

std::optional<VoucherModel> VouchersDao::getByCode(db::Executor& executor, const std::string& code) {
    auto row = db::daos::singleOrNone(
        db::select<db::VouchersTable>(executor, "code = ? AND deleted_at IS NULL", {code}));
    if (!row) return std::nullopt;
    return VoucherModel::fromVoucher(*row);
}

std::optional<VoucherModel> VouchersDao::singleLiveByCode(db::Executor& executor, const std::string& code) {
    return singleLiveVoucher(executor, "code = ?", code);
}

std::optional<VoucherModel> VouchersDao::singleLiveByMatchKey(db::Executor& executor, const std::string& matchKey) {
    // A stored code whose match key is `matchKey` holds its characters in order, in either
    // ASCII case: the cheap LIKE test turns most rows away before the match key is built. A
    // key too long for a LIKE pattern is compared by the match key alone.
    if (matchKey.size() > kMaxPrefilteredMatchKey) {
        return singleLiveVoucher(executor, std::string(kStoredCodeMatchKey) + " = ?", matchKey);
    }
    std::string pattern = "%";
    for (const char c : matchKey) {
        if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
        pattern.push_back(c);
        pattern.push_back('%');
    }
    const auto rows = db::select<db::VouchersTable>(
        executor,
        "code LIKE ? ESCAPE '\\' AND " + std::string(kStoredCodeMatchKey) + " = ? AND deleted_at IS NULL LIMIT 2",
        {pattern, matchKey});
    if (rows.size() != 1) return std::nullopt;
    return VoucherModel::fromVoucher(rows.front());
}

std::optional<VoucherModel> VouchersDao::findByEnteredCode(db::Executor& executor, const std::string& entered) {
    const std::string trimmed(VoucherCode::trim(entered));
    const std::string key = VoucherCode::matchKey(trimmed);
    if (key.empty()) return std::nullopt;
    const auto loyalty = VoucherCode::loyaltyCode(trimmed);
    if (auto exact = singleLiveByCode(executor, trimmed)) return exact;
    if (loyalty) {
        if (auto found = singleLiveByCode(executor, *loyalty)) return found;
    }
    return singleLiveByMatchKey(executor, key);
}

std::vector<VoucherModel> VouchersDao::getLoyaltyVouchersFor(db::Executor& executor, const std::string& userId) {
    return voucherModelsOf(db::select<db::VouchersTable>(
        executor, "deleted_at IS NULL AND user_id = ? AND code LIKE 'L-%'", {userId}, "issued_at DESC"));
}

std::unique_ptr<db::WatchHandle> VouchersDao::watchLoyaltyVouchersFor(
    db::Database& database, const std::string& userId, std::function<void(const std::vector<VoucherModel>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return database.watch<std::vector<VoucherModel>>(
        {"vouchers"}, [userId](db::Executor& executor) { return getLoyaltyVouchersFor(executor, userId); },
        std::move(onResult), std::move(onError));
}

std::int64_t VouchersDao::countBySourceOrderableId(db::Executor& executor, const std::string& sourceOrderableId) {
    const auto rows = executor.runSelect(
        "SELECT COUNT(id) AS n FROM vouchers WHERE source_orderable_id = ? AND deleted_at IS NULL", {sourceOrderableId});
    if (rows.size() == 0 || db::isNull(db::RowView(rows, 0)["n"])) return 0;
    return db::readInteger(db::RowView(rows, 0)["n"]);
}

std::vector<VoucherModel> VouchersDao::getByRefundTransactionIds(db::Executor& executor,
                                                                 const std::vector<std::string>& transactionIds) {
    std::vector<std::string> ids = transactionIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<VoucherModel> out;
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& model : voucherModelsOf(db::select<db::VouchersTable>(
                 executor, "refund_transaction_id IN (" + db::placeholderList(chunk.size()) + ") AND deleted_at IS NULL",
                 args))) {
            out.push_back(std::move(model));
        }
    });
    return out;
}

const std::string& VoucherPaymentsDao::missingLockMessage() {
    static const std::string message =
        "VoucherPaymentModel.voucherLockId is required \u2014 BE schema marks voucher_payments.voucher_lock_id NOT "
        "NULL UNIQUE so a payment is tied to exactly one lock.";
    return message;
}

void VoucherPaymentsDao::insert(db::Executor& executor, const VoucherPaymentModel& payment) {
    if (payment.voucherLockId.empty()) throw std::invalid_argument(missingLockMessage());
    auto row = db::VoucherPaymentsCompanion::insert(payment.voucherId, payment.transactionId, payment.amount);
    if (payment.id) row.id = *payment.id;
    row.voucherLockId = std::optional<std::string>(payment.voucherLockId);
    row.createdAt = std::optional<std::int64_t>(payment.createdAt);
    row.updatedAt = std::optional<std::int64_t>(payment.updatedAt);
    row.offlineSyncRevokedAt = payment.offlineSyncRevokedAt;
    db::insert(executor, row);
}

DatabaseVouchersDao::DatabaseVouchersDao(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

QCoro::Task<void> DatabaseVouchersDao::insert(VoucherModel voucher) {
    co_await _database->write(&VouchersDao::insert, std::move(voucher));
}

QCoro::Task<std::optional<VoucherModel>> DatabaseVouchersDao::getByCode(std::string code) {
    co_return co_await _database->read(&VouchersDao::getByCode, std::move(code));
}

QCoro::Task<std::optional<VoucherModel>> DatabaseVouchersDao::findByEnteredCode(std::string entered) {
    co_return co_await _database->read(&VouchersDao::findByEnteredCode, std::move(entered));
}

std::unique_ptr<db::WatchHandle> DatabaseVouchersDao::watchLoyaltyVouchersFor(
    std::string userId, std::function<void(const std::vector<VoucherModel>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return VouchersDao::watchLoyaltyVouchersFor(*_database, userId, std::move(onResult), std::move(onError));
}

QCoro::Task<std::int64_t> DatabaseVouchersDao::countBySourceOrderableId(std::string sourceOrderableId) {
    co_return co_await _database->read(&VouchersDao::countBySourceOrderableId, std::move(sourceOrderableId));
}

QCoro::Task<std::vector<VoucherModel>> DatabaseVouchersDao::getByRefundTransactionIds(
    std::vector<std::string> transactionIds) {
    if (transactionIds.empty()) co_return std::vector<VoucherModel>{};
    co_return co_await _database->read(&VouchersDao::getByRefundTransactionIds, std::move(transactionIds));
}

DatabaseVoucherPaymentsDao::DatabaseVoucherPaymentsDao(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<void> DatabaseVoucherPaymentsDao::insert(VoucherPaymentModel payment) {
    if (payment.voucherLockId.empty()) throw std::invalid_argument(VoucherPaymentsDao::missingLockMessage());
    co_await _database->write(&VoucherPaymentsDao::insert, std::move(payment));
}

}  // namespace brelo::pricing_storage
