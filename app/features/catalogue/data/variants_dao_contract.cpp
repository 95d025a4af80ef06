#include "app/features/catalogue/data/variants_dao_contract.h"

namespace brelo::catalogue {

DatabaseVariantsDao::DatabaseVariantsDao(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

std::unique_ptr<db::WatchHandle> DatabaseVariantsDao::watchVoucherVariantIds(
    std::function<void(const VariantIds&)> onResult, std::function<void(std::exception_ptr)> onError) {
    return VariantsDao::watchVoucherVariantIds(*_database, std::move(onResult), std::move(onError));
}

QCoro::Task<DatabaseVariantsDao::VariantIds> DatabaseVariantsDao::getVoucherVariantIds() {
    co_return co_await _database->read(&VariantsDao::getVoucherVariantIds);
}

QCoro::Task<std::vector<ProductVariantByMeasurementTypeModel>> DatabaseVariantsDao::getProductVariantByMeasurementUnitType(
    std::int64_t variantId) {
    co_return co_await _database->read(&VariantsDao::getProductVariantByMeasurementUnitType, variantId);
}

QCoro::Task<std::vector<ProductVariantByMeasurementTypeModel>> DatabaseVariantsDao::getProductVariantsByMeasurementUnitType(
    std::vector<std::int64_t> variantIds) {
    if (variantIds.empty()) co_return std::vector<ProductVariantByMeasurementTypeModel>{};
    co_return co_await _database->read(&VariantsDao::getProductVariantsByMeasurementUnitType, std::move(variantIds));
}

QCoro::Task<std::vector<VariantTypeOptionModel>> DatabaseVariantsDao::getVariantTypeOptionsByVariantIds(
    std::vector<std::int64_t> variantIds) {
    if (variantIds.empty()) co_return std::vector<VariantTypeOptionModel>{};
    co_return co_await _database->read(&VariantsDao::getVariantTypeOptionsByVariantIds, std::move(variantIds));
}

QCoro::Task<DatabaseVariantsDao::VariantIds> DatabaseVariantsDao::getVariantIdsSoldInItems(
    std::vector<std::int64_t> variantIds) {
    if (variantIds.empty()) co_return VariantIds{};
    co_return co_await _database->read(&VariantsDao::getVariantIdsSoldInItems, std::move(variantIds));
}

QCoro::Task<std::map<std::int64_t, std::int64_t>> DatabaseVariantsDao::getProductClassIdsByVariantIds(
    std::vector<std::int64_t> variantIds) {
    if (variantIds.empty()) co_return std::map<std::int64_t, std::int64_t>{};
    co_return co_await _database->read(&VariantsDao::getProductClassIdsByVariantIds, std::move(variantIds));
}

QCoro::Task<std::map<std::int64_t, db::Variant>> DatabaseVariantsDao::getByIds(std::vector<std::int64_t> ids) {
    if (ids.empty()) co_return std::map<std::int64_t, db::Variant>{};
    co_return co_await _database->read(&VariantsDao::getByIds, std::move(ids));
}

QCoro::Task<std::optional<VariantWithResolvedPrice>> DatabaseVariantsDao::getVariantWithLocationPrice(
    PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t variantId) {
    co_return co_await _database->read(&VariantsDao::getVariantWithLocationPrice, std::move(customer), locationId,
                                       posDeviceId, variantId);
}

QCoro::Task<std::optional<ProductVariantWithFlagsDto>> DatabaseVariantsDao::getVariantWithFlags(
    PricingCustomer customer, std::int64_t locationId, std::int64_t posDeviceId, std::int64_t variantId) {
    co_return co_await _database->read(&VariantsDao::getVariantWithFlags, std::move(customer), locationId,
                                       posDeviceId, variantId);
}

QCoro::Task<std::vector<ProductVariantModel>> DatabaseVariantsDao::miscChargeVariants(std::int64_t locationId,
                                                                                      std::int64_t posDeviceId) {
    co_return co_await _database->read(&VariantsDao::miscChargeVariants, locationId, posDeviceId);
}

}  // namespace brelo::catalogue
