#pragma once

// The variants access object as the service registry hands it out: each operation sends the
// matching `VariantsDao` function to the database as one job.

#include "app/features/catalogue/data/variants_dao.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::catalogue {

class VariantsDaoContract {
public:
    using VariantIds = VariantsDao::VariantIds;
    virtual ~VariantsDaoContract() = default;

    virtual std::unique_ptr<db::WatchHandle> watchVoucherVariantIds(
        std::function<void(const VariantIds&)> onResult, std::function<void(std::exception_ptr)> onError = {}) = 0;
    virtual QCoro::Task<VariantIds> getVoucherVariantIds() = 0;
    virtual QCoro::Task<std::vector<ProductVariantByMeasurementTypeModel>> getProductVariantByMeasurementUnitType(
        std::int64_t variantId) = 0;
    virtual QCoro::Task<std::vector<ProductVariantByMeasurementTypeModel>> getProductVariantsByMeasurementUnitType(
        std::vector<std::int64_t> variantIds) = 0;
    virtual QCoro::Task<std::vector<VariantTypeOptionModel>> getVariantTypeOptionsByVariantIds(
        std::vector<std::int64_t> variantIds) = 0;
    virtual QCoro::Task<VariantIds> getVariantIdsSoldInItems(std::vector<std::int64_t> variantIds) = 0;
    virtual QCoro::Task<std::map<std::int64_t, std::int64_t>> getProductClassIdsByVariantIds(
        std::vector<std::int64_t> variantIds) = 0;
    virtual QCoro::Task<std::map<std::int64_t, db::Variant>> getByIds(std::vector<std::int64_t> ids) = 0;
    virtual QCoro::Task<std::optional<VariantWithResolvedPrice>> getVariantWithLocationPrice(
        PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t variantId) = 0;
    virtual QCoro::Task<std::optional<ProductVariantWithFlagsDto>> getVariantWithFlags(
        PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t variantId) = 0;
    virtual QCoro::Task<std::vector<ProductVariantModel>> miscChargeVariants(std::int64_t locationId,
                                                                             std::int64_t posDeviceId) = 0;
};

// The contract over the till's one database; an empty id list answers at once, without a job.
class DatabaseVariantsDao final : public VariantsDaoContract {
public:
    explicit DatabaseVariantsDao(std::shared_ptr<db::Database> database);

    std::unique_ptr<db::WatchHandle> watchVoucherVariantIds(std::function<void(const VariantIds&)> onResult,
                                                            std::function<void(std::exception_ptr)> onError) override;
    QCoro::Task<VariantIds> getVoucherVariantIds() override;
    QCoro::Task<std::vector<ProductVariantByMeasurementTypeModel>> getProductVariantByMeasurementUnitType(
        std::int64_t variantId) override;
    QCoro::Task<std::vector<ProductVariantByMeasurementTypeModel>> getProductVariantsByMeasurementUnitType(
        std::vector<std::int64_t> variantIds) override;
    QCoro::Task<std::vector<VariantTypeOptionModel>> getVariantTypeOptionsByVariantIds(
        std::vector<std::int64_t> variantIds) override;
    QCoro::Task<VariantIds> getVariantIdsSoldInItems(std::vector<std::int64_t> variantIds) override;
    QCoro::Task<std::map<std::int64_t, std::int64_t>> getProductClassIdsByVariantIds(
        std::vector<std::int64_t> variantIds) override;
    QCoro::Task<std::map<std::int64_t, db::Variant>> getByIds(std::vector<std::int64_t> ids) override;
    QCoro::Task<std::optional<VariantWithResolvedPrice>> getVariantWithLocationPrice(
        PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t variantId) override;
    QCoro::Task<std::optional<ProductVariantWithFlagsDto>> getVariantWithFlags(
        PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t variantId) override;
    QCoro::Task<std::vector<ProductVariantModel>> miscChargeVariants(std::int64_t locationId,
                                                                     std::int64_t posDeviceId) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::catalogue
