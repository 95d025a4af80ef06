#pragma once

// The discount repository over the catalogue discounts of the till's own tables (the
// discounts data provider and pricing storage's discount rule reads) and the order-line
// store of the till's role, chosen once when the repository is made.

#include "app/features/ordering/domain/repositories/discount_repository.h"

#include <memory>

namespace brelo {
class DeviceRoleState;
}

namespace brelo::db {
class Database;
}

namespace brelo::ordering {

class DiscountsDataProvider;
class OrderableDataProvider;

class DiscountRepositoryImp final : public DiscountRepository {
public:
    // `orderables` is the order-line store chosen for the till's role; `database` holds the
    // catalogue.
    DiscountRepositoryImp(std::shared_ptr<OrderableDataProvider> orderables,
                          std::shared_ptr<DiscountsDataProvider> discounts,
                          std::shared_ptr<const DeviceRoleState> roleState, std::shared_ptr<db::Database> database);

    QCoro::Task<pricing_storage::DiscountEligibilityResult> checkDiscountEligibility(
        std::int64_t discountId, std::vector<std::int64_t> variantIds, std::vector<std::int64_t> menuItemIds) override;
    QCoro::Task<std::optional<pricing_storage::DiscountModel>> getDiscountById(std::int64_t id) override;
    QCoro::Task<std::vector<pricing_storage::DiscountModel>> getDiscountsByIds(std::vector<std::int64_t> ids) override;
    QCoro::Task<std::vector<pricing_storage::DiscountModel>> getAll() override;
    QCoro::Task<std::vector<pricing_storage::DiscountModel>> getNonBlockDiscounts() override;
    QCoro::Task<std::vector<pricing_storage::DiscountModel>> getBlockDiscounts() override;
    QCoro::Task<bool> canCombineDiscounts(std::int64_t firstId, std::int64_t secondId) override;
    QCoro::Task<std::optional<pricing_storage::DiscountGiftModel>> getDiscountGiftByDiscountId(
        std::int64_t discountId) override;
    QCoro::Task<std::int64_t> deleteDiscount(std::string orderableId) override;
    QCoro::Task<std::int64_t> addDiscountToOrder(std::int64_t discountId, std::string orderId, std::int64_t quantity,
                                                 std::int64_t amount) override;

private:
    std::shared_ptr<OrderableDataProvider> _orderables;
    std::shared_ptr<DiscountsDataProvider> _discounts;
    std::shared_ptr<const DeviceRoleState> _roleState;
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::ordering
