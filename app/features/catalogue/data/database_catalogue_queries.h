#pragma once

// The shared data provider's catalogue queries over the till's database: each call is one
// job of the code look-ups.

#include "app/data/shared_data_provider.h"
#include "app/database/database.h"

#include <memory>

namespace brelo::catalogue {

class DatabaseCatalogueQueries final : public CatalogueQueries {
public:
    explicit DatabaseCatalogueQueries(std::shared_ptr<db::Database> database);

    QCoro::Task<std::vector<ProductVariantModel>> productVariantsBySku(std::string code, PriceScope scope) override;
    QCoro::Task<std::vector<std::string>> skuCodesIgnoringLeadingZeros(std::string code) override;
    QCoro::Task<std::vector<std::string>> skuCodesByNormalizedCode(std::string normalizedCode) override;
    QCoro::Task<std::vector<MenuItemModel>> menuItemsByIds(std::vector<std::int64_t> ids) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::catalogue
