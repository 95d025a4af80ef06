#include "app/features/ordering/data/child_lines/fee_repository_imp.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/catalogue/data/fees_dao.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/utils/ulid.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace brelo::ordering {

namespace {

// The body of a batch as one job: the provider and the arguments copied into it.
void runFeesBatch(db::Executor& executor, std::shared_ptr<const OrderableDataProvider> lines,
                  std::vector<FeeInsertData> records, FeeBatchTarget target, std::int64_t posDeviceId) {
    db::transaction(executor, [&](db::Executor& tx) {
        FeeRepositoryImp::feesBatchIn(tx, *lines, records, target, posDeviceId);
    });
}


}  // namespace

FeeRepositoryImp::FeeRepositoryImp(std::shared_ptr<AppDatabase> database, const DynamicOrderableDataProvider& lines,
                                   std::shared_ptr<const DeviceRoleState> roleState)
    : _database(std::move(database)), _lines(lines.getProvider()), _roleState(std::move(roleState)) {}

OrderableModel FeeRepositoryImp::feeLine(const FeeInsertData& record, const FeeBatchTarget& target,
                                         std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = ulidToUuid(newUlid());
    line.orderId = target.orderId;
    line.parentOrderableId = target.parentOrderableId;
    line.orderableType = db::OrderableTypeEnum::fee;
    line.orderableId = std::to_string(record.feeId);
    line.quantity = record.quantity;
    line.quantityUnitId = record.quantityUnitId;
    line.quantityBaseUnitId = record.quantityBaseUnitId;
    line.quantityUnitFactor = record.quantityUnitFactor;
    line.quantityPrecision = record.quantityPrecision;
    line.unitCurrency = target.unitCurrency;
    line.totalCurrency = target.totalCurrency;
    line.unitPrice = record.unitAmount;
    line.vatId = record.vatRateId;
    line.vatAmount = record.vatAmount;
    line.unitId = record.priceUnitId;
    line.totalAmount = record.total;
    line.undiscountedTotal = record.total;
    line.discountTotal = 0;
    line.isRefund = target.isRefund ? 1 : 0;
    line.posDeviceId = posDeviceId;
    return line;
}

void FeeRepositoryImp::feesBatchIn(db::Executor& executor, const OrderableDataProvider& lines,
                                   const std::vector<FeeInsertData>& records, const FeeBatchTarget& target,
                                   std::int64_t posDeviceId) {
    if (records.empty()) return;
    // The parent's sale fee lines by catalogue id; a refund fee line is never reused.
    std::unordered_map<std::string, std::string> existing;
    for (const auto& child : lines.getOrderablesByParentOrderableId(executor, target.parentOrderableId)) {
        if (child.orderId != target.orderId || child.parentOrderableId != target.parentOrderableId) continue;
        if (child.isRefund.value_or(0) != 0 || !child.id) continue;
        existing.emplace(child.orderableId.value_or(""), *child.id);
    }
    for (const auto& record : records) {
        const auto found = existing.find(std::to_string(record.feeId));
        if (found == existing.end()) {
            lines.insertOrderable(executor, feeLine(record, target, posDeviceId));
            continue;
        }
        lines.updateFeeLine(executor, FeeLineUpdate{.isRefund = target.isRefund,
                                                    .id = found->second,
                                                    .quantity = record.quantity,
                                                    .quantityBaseUnitId = record.quantityBaseUnitId,
                                                    .quantityPrecision = record.quantityPrecision,
                                                    .quantityUnitFactor = record.quantityUnitFactor,
                                                    .quantityUnitId = record.quantityUnitId,
                                                    .total = record.total,
                                                    .unitId = record.priceUnitId,
                                                    .vatAmount = record.vatAmount});
    }
}

QCoro::Task<std::vector<catalogue::FeesModel>> FeeRepositoryImp::getFeesForMenuItem(std::int64_t menuItemId) const {
    co_return co_await _database->read(&db::daos::FeesDao::getFeesForMenuItem, menuItemId);
}

QCoro::Task<std::vector<catalogue::FeesModel>> FeeRepositoryImp::getFeesForVariant(std::int64_t variantId) const {
    co_return co_await _database->read(&db::daos::FeesDao::getFeesForVariant, variantId);
}

QCoro::Task<std::optional<catalogue::FeesModel>> FeeRepositoryImp::getFeeById(std::int64_t feeId) const {
    co_return co_await _database->read(&db::daos::FeesDao::getFeeById, feeId);
}

QCoro::Task<std::vector<OrderableModel>> FeeRepositoryImp::getOrderablesByParentOrderableId(std::string parentId) const {
    auto task = _lines->getOrderablesByParentOrderableId(std::move(parentId));
    co_return co_await std::move(task);
}

QCoro::Task<void> FeeRepositoryImp::addOrUpdateOrderableFeesBatch(std::vector<FeeInsertData> records,
                                                                  FeeBatchTarget target) const {
    if (records.empty()) co_return;
    std::shared_ptr<const OrderableDataProvider> lines = _lines;
    auto task = _lines->database()->write(&runFeesBatch, std::move(lines), std::move(records), std::move(target),
                                          _roleState->posDeviceId());
    co_await std::move(task);
}

QCoro::Task<std::int64_t> FeeRepositoryImp::addFeeToOrder(FeeInsertData record, FeeBatchTarget target) const {
    OrderableModel line = feeLine(record, target, _roleState->posDeviceId());
    auto task = _lines->insertOrderable(std::move(line));
    co_return co_await std::move(task);
}

QCoro::Task<std::int64_t> FeeRepositoryImp::updateOrderableFee(FeeLineUpdate update) const {
    auto task = _lines->updateFeeLine(std::move(update));
    co_return co_await std::move(task);
}

OrderableModel FeeRepositoryImp::refundFeeLine(std::int64_t feeId, std::string orderId, std::int64_t quantity,
                                               std::int64_t total, std::optional<std::int64_t> unitPrice,
                                               std::int64_t vatAmount, std::optional<std::int64_t> vatRateId,
                                               std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = ulidToUuid(newUlid());
    line.orderId = std::move(orderId);
    line.orderableType = db::OrderableTypeEnum::fee;
    line.orderableId = std::to_string(feeId);
    line.quantity = quantity;
    line.unitCurrency = db::CurrencyEnum::euro;
    line.totalCurrency = db::CurrencyEnum::euro;
    line.unitPrice = unitPrice;
    line.vatId = vatRateId;
    line.vatAmount = vatAmount;
    line.totalAmount = total;
    line.undiscountedTotal = total;
    line.discountTotal = 0;
    line.isRefund = 1;
    line.posDeviceId = posDeviceId;
    return line;
}

QCoro::Task<std::int64_t> FeeRepositoryImp::addRefundFeeToOrder(std::int64_t feeId, std::string orderId,
                                                                std::int64_t quantity, std::int64_t total,
                                                                std::optional<std::int64_t> unitPrice,
                                                                std::int64_t vatAmount,
                                                                std::optional<std::int64_t> vatRateId) const {
    OrderableModel line = refundFeeLine(feeId, std::move(orderId), quantity, total, unitPrice, vatAmount, vatRateId,
                                        _roleState->posDeviceId());
    auto task = _lines->insertOrderable(std::move(line));
    co_return co_await std::move(task);
}

QCoro::Task<std::int64_t> FeeRepositoryImp::updateRefundFee(std::string id, std::int64_t quantity, std::int64_t total,
                                                            std::int64_t vatAmount) const {
    OrderableUpdate update{.id = std::move(id), .quantity = quantity, .totalAmount = total, .vatAmount = vatAmount,
                           .isRefund = true};
    auto task = _lines->updateOrderable(std::move(update));
    co_return co_await std::move(task);
}

}  // namespace brelo::ordering
