#pragma once

#include "app/features/ordering/domain/repositories/product_repository.h"

#include <memory>

namespace brelo {
class DeviceRoleState;
}
namespace brelo::db {
class Database;
}

namespace brelo::ordering {

// The product repository over the catalogue access objects of the till's one database; this
// till's device id and location come from the device role.
class ProductRepositoryImp final : public ProductRepository {
public:
    ProductRepositoryImp(std::shared_ptr<db::Database> database, std::shared_ptr<DeviceRoleState> deviceRole);

    QCoro::Task<std::optional<catalogue::QuantityUnitRow>> getVariantQuantityUnit(std::int64_t variantId) override;
    QCoro::Task<std::optional<catalogue::QuantityUnitRow>> getMenuItemQuantityUnit(std::int64_t menuItemId) override;
    QCoro::Task<std::optional<db::SkuTypeEnum>> skuTypeOf(std::string code) override;
    QCoro::Task<bool> isSkuCodeOnVariant(std::string code, std::int64_t variantId) override;
    QCoro::Task<std::optional<db::SkuTypeEnum>> labelTypeByNormalizedSku(std::string normalizedCode) override;
    QCoro::Task<std::optional<catalogue::ProductVariantModel>> getProductVariant(catalogue::PricingCustomer customer,
                                                                                std::int64_t locationId,
                                                                                std::int64_t variantId) override;
    QCoro::Task<std::optional<catalogue::ProductVariantWithFlagsDto>> getProductVariantWithFlags(
        catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t variantId) override;
    QCoro::Task<bool> isMiscTypeProductVariant(std::int64_t locationId, std::int64_t variantId) override;
    QCoro::Task<bool> checkForWarranty(std::int64_t variantId) override;
    QCoro::Task<std::vector<catalogue::ProductsSearchDto>> search(std::string query,
                                                                 catalogue::PricingCustomer customer) override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<DeviceRoleState> _deviceRole;
};

}  // namespace brelo::ordering
