#include "app/features/catalogue/data/database_catalogue_queries.h"

#include "app/database/daos/sync/sql_lists.h"
#include "app/database/generated/tables_menus.h"
#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/starting_price.h"

#include <algorithm>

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

std::vector<nlohmann::ordered_json> menuItemsOfIds(db::Executor& executor, const std::vector<std::int64_t>& ids) {
    std::vector<nlohmann::ordered_json> out;
    for (std::size_t start = 0; start < ids.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, ids.size() - start);
        db::SqlArgs args(ids.begin() + static_cast<std::ptrdiff_t>(start),
                         ids.begin() + static_cast<std::ptrdiff_t>(start + count));
        for (const auto& item : db::select<db::MenuItemsTable>(
                 executor, "id IN (" + numberedPlaceholders(1, count) + ")", args, "id")) {
            out.push_back(item.toJson());
        }
    }
    return out;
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

QCoro::Task<std::vector<nlohmann::ordered_json>> DatabaseCatalogueQueries::menuItemsByIds(
    std::vector<std::int64_t> ids) {
    if (ids.empty()) co_return std::vector<nlohmann::ordered_json>{};
    co_return co_await _database->read(&menuItemsOfIds, std::move(ids));
}

}  // namespace brelo::catalogue
