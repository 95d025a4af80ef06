#pragma once

// The vouchers the till knows (`vouchers`) and the payments made with them
// (`voucher_payments`). Synchronous functions run inside a job on the executor they are
// given; the contracts send each to the database as one job. Only live rows (`deleted_at`
// NULL) are ever read; the state is not filtered: the caller judges a found voucher with
// `isRedeemable` and `isExpired`.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/features/pricing_storage/domain/voucher_membership_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

class VouchersDao {
public:
    VouchersDao() = delete;

    // Inserts the voucher with a plain insert: its id when it has one, else a new ULID;
    // `offline_sync_revoked_at` is left to the cloud sync. An id already stored fails.
    static void insert(db::Executor& executor, const VoucherModel& voucher);
    // The live voucher whose code is exactly `code`; two or more fail (TooManyRowsException).
    static std::optional<VoucherModel> getByCode(db::Executor& executor, const std::string& code);
    // The one live voucher a code typed at the till designates, in three steps, each of which
    // must find exactly one live row (two read as none): the trimmed text as stored, its
    // loyalty form (VoucherCode::loyaltyCode), then its match key against the stored codes'
    // match keys. A text whose match key is empty answers none without a statement.
    static std::optional<VoucherModel> findByEnteredCode(db::Executor& executor, const std::string& entered);
    // The steps of `findByEnteredCode`: the single live voucher whose code is `code`, or whose
    // code's match key is `matchKey` (none when no row or two rows match).
    static std::optional<VoucherModel> singleLiveByCode(db::Executor& executor, const std::string& code);
    static std::optional<VoucherModel> singleLiveByMatchKey(db::Executor& executor, const std::string& matchKey);
    // A customer's live loyalty vouchers (code LIKE "L-%"), newest issue first, those without
    // an issue time last.
    static std::vector<VoucherModel> getLoyaltyVouchersFor(db::Executor& executor, const std::string& userId);
    // `getLoyaltyVouchersFor`, again after every change to `vouchers`.
    static std::unique_ptr<db::WatchHandle> watchLoyaltyVouchersFor(
        db::Database& database, const std::string& userId,
        std::function<void(const std::vector<VoucherModel>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});
    // The number of live vouchers issued from the order line.
    static std::int64_t countBySourceOrderableId(db::Executor& executor, const std::string& sourceOrderableId);
    // The live vouchers paid out by these refund transactions (each id counted once); an empty
    // list answers at once.
    static std::vector<VoucherModel> getByRefundTransactionIds(db::Executor& executor,
                                                               const std::vector<std::string>& transactionIds);
};

class VoucherPaymentsDao {
public:
    VoucherPaymentsDao() = delete;

    // The text a payment without a voucher lock is refused with.
    static const std::string& missingLockMessage();
    // Inserts the payment with a plain insert (its id when it has one, else a new ULID). A
    // payment without a lock id is refused with std::invalid_argument before any statement.
    static void insert(db::Executor& executor, const VoucherPaymentModel& payment);
};

class VouchersDaoContract {
public:
    virtual ~VouchersDaoContract() = default;

    virtual QCoro::Task<void> insert(VoucherModel voucher) = 0;
    virtual QCoro::Task<std::optional<VoucherModel>> getByCode(std::string code) = 0;
    virtual QCoro::Task<std::optional<VoucherModel>> findByEnteredCode(std::string entered) = 0;
    virtual std::unique_ptr<db::WatchHandle> watchLoyaltyVouchersFor(
        std::string userId, std::function<void(const std::vector<VoucherModel>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {}) = 0;
    virtual QCoro::Task<std::int64_t> countBySourceOrderableId(std::string sourceOrderableId) = 0;
    virtual QCoro::Task<std::vector<VoucherModel>> getByRefundTransactionIds(std::vector<std::string> transactionIds) = 0;
};

class VoucherPaymentsDaoContract {
public:
    virtual ~VoucherPaymentsDaoContract() = default;
    virtual QCoro::Task<void> insert(VoucherPaymentModel payment) = 0;
};

// The contracts over the till's one database.
class DatabaseVouchersDao final : public VouchersDaoContract {
public:
    explicit DatabaseVouchersDao(std::shared_ptr<db::Database> database);

    QCoro::Task<void> insert(VoucherModel voucher) override;
    QCoro::Task<std::optional<VoucherModel>> getByCode(std::string code) override;
    QCoro::Task<std::optional<VoucherModel>> findByEnteredCode(std::string entered) override;
    std::unique_ptr<db::WatchHandle> watchLoyaltyVouchersFor(
        std::string userId, std::function<void(const std::vector<VoucherModel>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {}) override;
    QCoro::Task<std::int64_t> countBySourceOrderableId(std::string sourceOrderableId) override;
    QCoro::Task<std::vector<VoucherModel>> getByRefundTransactionIds(std::vector<std::string> transactionIds) override;

private:
    std::shared_ptr<db::Database> _database;
};

class DatabaseVoucherPaymentsDao final : public VoucherPaymentsDaoContract {
public:
    explicit DatabaseVoucherPaymentsDao(std::shared_ptr<db::Database> database);
    QCoro::Task<void> insert(VoucherPaymentModel payment) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::pricing_storage
