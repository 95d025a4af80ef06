#pragma once

// Fee lines under an order line: catalogue fees of menu items and variants, and the one writer
// of a line's fee lines. A batch of fee lines reads the line's children and writes every fee
// line in one database job; the database thread runs jobs one after the other, so two batches
// for the same line never interleave and the second one sees the first one's rows.

#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/charge_models.h"
#include "app/features/order_storage/domain/order_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class DeviceRoleState;
}  // namespace brelo

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class DynamicOrderableDataProvider;
class OrderableDataProvider;
struct FeeLineUpdate;

// One fee line to write under a parent line.
struct FeeInsertData {
    std::int64_t feeId = 0;
    std::int64_t quantity = 0;
    std::optional<std::int64_t> unitAmount;
    std::optional<std::int64_t> vatRateId;
    std::int64_t vatAmount = 0;
    std::int64_t total = 0;
    std::optional<std::string> quantityUnitId;
    std::optional<std::string> quantityBaseUnitId;
    std::optional<double> quantityUnitFactor;
    std::optional<std::int64_t> quantityPrecision;
    std::optional<std::int64_t> priceUnitId;

    bool operator==(const FeeInsertData&) const = default;
};

// Where a batch of fee lines goes.
struct FeeBatchTarget {
    bool isRefund = false;
    std::string orderId;
    std::string parentOrderableId;
    db::CurrencyEnum totalCurrency = db::CurrencyEnum::euro;
    db::CurrencyEnum unitCurrency = db::CurrencyEnum::euro;
};

class FeeRepository {
public:
    virtual ~FeeRepository() = default;

    virtual QCoro::Task<std::vector<catalogue::FeesModel>> getFeesForMenuItem(std::int64_t menuItemId) const = 0;
    virtual QCoro::Task<std::vector<catalogue::FeesModel>> getFeesForVariant(std::int64_t variantId) const = 0;
    virtual QCoro::Task<std::optional<catalogue::FeesModel>> getFeeById(std::int64_t feeId) const = 0;
    // Every live child line of the line, of any type.
    virtual QCoro::Task<std::vector<order_storage::OrderableModel>> getOrderablesByParentOrderableId(
        std::string parentId) const = 0;
    // An existing sale fee line of the same fee under the parent is updated, any other record
    // becomes a new fee line; fee lines not named by a record stay. No records: nothing is
    // read or written.
    virtual QCoro::Task<void> addOrUpdateOrderableFeesBatch(std::vector<FeeInsertData> records,
                                                            FeeBatchTarget target) const = 0;
    virtual QCoro::Task<std::int64_t> addFeeToOrder(FeeInsertData record, FeeBatchTarget target) const = 0;
    // The fee-line update of the line store; unit price and VAT rate stay.
    virtual QCoro::Task<std::int64_t> updateOrderableFee(FeeLineUpdate update) const = 0;
    // A refund fee line without a parent, always in euro.
    virtual QCoro::Task<std::int64_t> addRefundFeeToOrder(std::int64_t feeId, std::string orderId, std::int64_t quantity,
                                                          std::int64_t total, std::optional<std::int64_t> unitPrice,
                                                          std::int64_t vatAmount,
                                                          std::optional<std::int64_t> vatRateId) const = 0;
    // Quantity, total and VAT of a line, marked as a refund.
    virtual QCoro::Task<std::int64_t> updateRefundFee(std::string id, std::int64_t quantity, std::int64_t total,
                                                      std::int64_t vatAmount) const = 0;
};

class FeeRepositoryImp final : public FeeRepository {
public:
    // The line store is the one the till's role names when the repository is made.
    FeeRepositoryImp(std::shared_ptr<AppDatabase> database, const DynamicOrderableDataProvider& lines,
                     std::shared_ptr<const DeviceRoleState> roleState);

    // The fee line a record makes (a new line id).
    static order_storage::OrderableModel feeLine(const FeeInsertData& record, const FeeBatchTarget& target,
                                                 std::int64_t posDeviceId);
    // The refund fee line `addRefundFeeToOrder` writes (a new line id).
    static order_storage::OrderableModel refundFeeLine(std::int64_t feeId, std::string orderId, std::int64_t quantity,
                                                       std::int64_t total, std::optional<std::int64_t> unitPrice,
                                                       std::int64_t vatAmount, std::optional<std::int64_t> vatRateId,
                                                       std::int64_t posDeviceId);
    // The body of a batch, inside a job of `lines`' database.
    static void feesBatchIn(db::Executor& executor, const OrderableDataProvider& lines,
                            const std::vector<FeeInsertData>& records, const FeeBatchTarget& target,
                            std::int64_t posDeviceId);

    QCoro::Task<std::vector<catalogue::FeesModel>> getFeesForMenuItem(std::int64_t menuItemId) const override;
    QCoro::Task<std::vector<catalogue::FeesModel>> getFeesForVariant(std::int64_t variantId) const override;
    QCoro::Task<std::optional<catalogue::FeesModel>> getFeeById(std::int64_t feeId) const override;
    QCoro::Task<std::vector<order_storage::OrderableModel>> getOrderablesByParentOrderableId(
        std::string parentId) const override;
    QCoro::Task<void> addOrUpdateOrderableFeesBatch(std::vector<FeeInsertData> records,
                                                    FeeBatchTarget target) const override;
    QCoro::Task<std::int64_t> addFeeToOrder(FeeInsertData record, FeeBatchTarget target) const override;
    QCoro::Task<std::int64_t> updateOrderableFee(FeeLineUpdate update) const override;
    QCoro::Task<std::int64_t> addRefundFeeToOrder(std::int64_t feeId, std::string orderId, std::int64_t quantity,
                                                  std::int64_t total, std::optional<std::int64_t> unitPrice,
                                                  std::int64_t vatAmount,
                                                  std::optional<std::int64_t> vatRateId) const override;
    QCoro::Task<std::int64_t> updateRefundFee(std::string id, std::int64_t quantity, std::int64_t total,
                                              std::int64_t vatAmount) const override;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<OrderableDataProvider> _lines;
    std::shared_ptr<const DeviceRoleState> _roleState;
};

}  // namespace brelo::ordering
