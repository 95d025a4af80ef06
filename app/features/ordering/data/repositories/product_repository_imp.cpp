#include "app/features/ordering/data/repositories/product_repository_imp.h"

#include "app/data/device_role_state.h"
#include "app/data/shared_data_provider.h"
#include "app/database/daos/dao_support.h"
#include "app/database/database.h"
#include "app/features/catalogue/data/catalogue_addon_queries.h"
#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/catalogue_variant_queries.h"
#include "app/features/catalogue/data/products_search_dao.h"
#include "app/features/catalogue/data/variants_dao.h"

namespace brelo::ordering {

using catalogue::CatalogueAddonQueries;
using catalogue::CatalogueCodeQueries;
using catalogue::CatalogueVariantQueries;
using catalogue::VariantsDao;

namespace {
std::optional<db::SkuTypeEnum> typeOfFirstSkuRow(const std::vector<catalogue::SkuCodeModel>& rows) {
    if (rows.empty()) return std::nullopt;
    return rows.front().type;
}
}  // namespace

ProductRepositoryImp::ProductRepositoryImp(std::shared_ptr<db::Database> database,
                                           std::shared_ptr<DeviceRoleState> deviceRole)
    : _database(std::move(database)), _deviceRole(std::move(deviceRole)) {}

QCoro::Task<std::optional<catalogue::QuantityUnitRow>> ProductRepositoryImp::getVariantQuantityUnit(
    std::int64_t variantId) {
    co_return db::daos::singleOrNone(co_await _database->read(&CatalogueVariantQueries::getVariantQuantityUnit, variantId));
}

QCoro::Task<std::optional<catalogue::QuantityUnitRow>> ProductRepositoryImp::getMenuItemQuantityUnit(
    std::int64_t menuItemId) {
    co_return db::daos::singleOrNone(co_await _database->read(&CatalogueAddonQueries::getMenuItemQuantityUnit, menuItemId));
}

QCoro::Task<std::optional<db::SkuTypeEnum>> ProductRepositoryImp::skuTypeOf(std::string code) {
    co_return typeOfFirstSkuRow(co_await _database->read(&CatalogueCodeQueries::getSkuModelByCode, std::move(code)));
}

QCoro::Task<bool> ProductRepositoryImp::isSkuCodeOnVariant(std::string code, std::int64_t variantId) {
    std::optional<std::string> normalized = normalizedCodeOf(code);
    const std::int64_t matches = co_await _database->read(&CatalogueCodeQueries::isSkuCodeOnVariant, variantId,
                                                          std::move(code), std::move(normalized));
    co_return matches > 0;
}

QCoro::Task<std::optional<db::SkuTypeEnum>> ProductRepositoryImp::labelTypeByNormalizedSku(std::string normalizedCode) {
    co_return typeOfFirstSkuRow(
        co_await _database->read(&CatalogueCodeQueries::getLabelSkuModelByNormalizedCode, std::move(normalizedCode)));
}

QCoro::Task<std::optional<catalogue::ProductVariantModel>> ProductRepositoryImp::getProductVariant(
    catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t variantId) {
    const std::int64_t posDeviceId = _deviceRole->posDeviceId();
    auto priced = co_await _database->read(&VariantsDao::getVariantWithLocationPrice, std::move(customer), locationId,
                                           posDeviceId, variantId);
    if (!priced) co_return std::nullopt;
    auto variant = catalogue::productVariantFromVariant(priced->variant);
    variant.priceListId = priced->priceListId;
    co_return variant;
}

QCoro::Task<std::optional<catalogue::ProductVariantWithFlagsDto>> ProductRepositoryImp::getProductVariantWithFlags(
    catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t variantId) {
    const std::int64_t posDeviceId = _deviceRole->posDeviceId();
    co_return co_await _database->read(&VariantsDao::getVariantWithFlags, std::move(customer), locationId, posDeviceId,
                                       variantId);
}

QCoro::Task<bool> ProductRepositoryImp::isMiscTypeProductVariant(std::int64_t locationId, std::int64_t variantId) {
    const auto variant = co_await getProductVariant(catalogue::PricingCustomer{}, locationId, variantId);
    co_return variant && variant->pricingType == db::PricingTypeEnum::misc;
}

QCoro::Task<bool> ProductRepositoryImp::checkForWarranty(std::int64_t variantId) {
    const auto productClass =
        db::daos::singleOrNone(co_await _database->read(&CatalogueVariantQueries::checkForWarranty, variantId));
    co_return productClass && productClass->warrantyPeriod.has_value();
}

QCoro::Task<std::vector<catalogue::ProductsSearchDto>> ProductRepositoryImp::search(std::string query,
                                                                                   catalogue::PricingCustomer customer) {
    const std::int64_t locationId = _deviceRole->locationId();
    const std::int64_t posDeviceId = _deviceRole->posDeviceId();
    co_return co_await _database->read(&catalogue::ProductsSearchDao::search, std::move(query), locationId,
                                       std::move(customer), posDeviceId);
}

}  // namespace brelo::ordering
