#include "app/features/catalogue/data/database_catalogue_queries.h"

#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/menu_items_dao.h"

namespace brelo::catalogue {

namespace {

std::vector<ProductVariantModel> variantsOfCodeInScope(db::Executor& executor, const std::string& code,
                                                       const PriceScope& scope) {
    return CatalogueCodeQueries::productVariantsBySKU(executor, scope.locationId, scope.posDeviceId, scope.customer,
                                                      code);
}

std::vector<std::string> codesOfNormalizedCode(db::Executor& executor, const std::string& normalizedCode) {
    return CatalogueCodeQueries::skuCodesByNormalizedCode(executor, std::optional<std::string>(normalizedCode));
}

}  // namespace

DatabaseCatalogueQueries::DatabaseCatalogueQueries(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<std::vector<ProductVariantModel>> DatabaseCatalogueQueries::productVariantsBySku(std::string code,
                                                                                            PriceScope scope) {
    co_return co_await _database->read(&variantsOfCodeInScope, std::move(code), std::move(scope));
}

QCoro::Task<std::vector<std::string>> DatabaseCatalogueQueries::skuCodesIgnoringLeadingZeros(std::string code) {
    co_return co_await _database->read(&CatalogueCodeQueries::skuCodesIgnoringLeadingZeros, std::move(code));
}

QCoro::Task<std::vector<std::string>> DatabaseCatalogueQueries::skuCodesByNormalizedCode(std::string normalizedCode) {
    co_return co_await _database->read(&codesOfNormalizedCode, std::move(normalizedCode));
}

QCoro::Task<std::vector<MenuItemModel>> DatabaseCatalogueQueries::menuItemsByIds(std::vector<std::int64_t> ids) {
    if (ids.empty()) co_return std::vector<MenuItemModel>{};
    co_return co_await _database->read(&MenuItemsDao::findMenuItemsByIds, std::move(ids));
}

}  // namespace brelo::catalogue
