#include "app/features/ordering/data/discount/discount_repository_imp.h"

#include "app/data/device_role_state.h"
#include "app/database/database.h"
#include "app/features/ordering/data/discount/discounts_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/pricing_storage/data/discount_rule_queries.h"
#include "app/utils/ulid.h"

#include <utility>

namespace brelo::ordering {

using pricing_storage::DiscountRuleQueries;

namespace {

// The discount line `addDiscountToOrder` writes: no price of its own, the amount as its total
// and its discount.
OrderableModel discountLineOf(std::int64_t discountId, const std::string& orderId, std::int64_t quantity,
                              std::int64_t amount, std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = ulidToUuid(newUlid());
    line.orderId = orderId;
    line.orderableType = db::OrderableTypeEnum::discount;
    line.orderableId = std::to_string(discountId);
    line.quantity = quantity;
    line.unitCurrency = db::CurrencyEnum::euro;
    line.totalCurrency = db::CurrencyEnum::euro;
    line.unitPrice = 0;
    line.discountAmount = 0;
    line.totalAmount = amount;
    line.discountedUnitPrice = 0;
    line.undiscountedTotal = 0;
    line.discountTotal = amount;
    line.isRefund = 0;
    line.posDeviceId = posDeviceId;
    return line;
}

}  // namespace

DiscountRepositoryImp::DiscountRepositoryImp(std::shared_ptr<OrderableDataProvider> orderables,
                                             std::shared_ptr<DiscountsDataProvider> discounts,
                                             std::shared_ptr<const DeviceRoleState> roleState,
                                             std::shared_ptr<db::Database> database)
    : _orderables(std::move(orderables)),
      _discounts(std::move(discounts)),
      _roleState(std::move(roleState)),
      _database(std::move(database)) {}

QCoro::Task<pricing_storage::DiscountEligibilityResult> DiscountRepositoryImp::checkDiscountEligibility(
    std::int64_t discountId, std::vector<std::int64_t> variantIds, std::vector<std::int64_t> menuItemIds) {
    co_return co_await _discounts->checkDiscountEligibility(discountId, std::move(variantIds), std::move(menuItemIds));
}

QCoro::Task<std::optional<pricing_storage::DiscountModel>> DiscountRepositoryImp::getDiscountById(std::int64_t id) {
    co_return co_await _discounts->getDiscountById(id);
}

QCoro::Task<std::vector<pricing_storage::DiscountModel>> DiscountRepositoryImp::getDiscountsByIds(
    std::vector<std::int64_t> ids) {
    co_return co_await _discounts->getDiscountsByIds(std::move(ids));
}

QCoro::Task<std::vector<pricing_storage::DiscountModel>> DiscountRepositoryImp::getAll() {
    const auto rows = co_await _discounts->getAll();
    std::vector<pricing_storage::DiscountModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(pricing_storage::DiscountModel::fromDiscount(row));
    co_return out;
}

QCoro::Task<std::vector<pricing_storage::DiscountModel>> DiscountRepositoryImp::getNonBlockDiscounts() {
    co_return co_await _database->read(
        [](db::Executor& executor) { return DiscountRuleQueries::getNonBlocDiscounts(executor); });
}

QCoro::Task<std::vector<pricing_storage::DiscountModel>> DiscountRepositoryImp::getBlockDiscounts() {
    co_return co_await _database->read(
        [](db::Executor& executor) { return DiscountRuleQueries::getBlocDiscounts(executor); });
}

QCoro::Task<bool> DiscountRepositoryImp::canCombineDiscounts(std::int64_t firstId, std::int64_t secondId) {
    try {
        const auto rows = co_await _database->read(&DiscountRuleQueries::discountCombinationFromIds, firstId, secondId);
        co_return !rows.empty();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<pricing_storage::DiscountGiftModel>> DiscountRepositoryImp::getDiscountGiftByDiscountId(
    std::int64_t discountId) {
    co_return co_await _database->read(&DiscountRuleQueries::getDiscountGiftByDiscountId, discountId);
}

QCoro::Task<std::int64_t> DiscountRepositoryImp::deleteDiscount(std::string orderableId) {
    auto task = _orderables->database()->write(
        [](db::Executor& executor, const std::shared_ptr<OrderableDataProvider>& orderables, const std::string& id) {
            return orderables->deleteOrderable(executor, id);
        },
        _orderables, std::move(orderableId));
    co_return co_await std::move(task);
}

QCoro::Task<std::int64_t> DiscountRepositoryImp::addDiscountToOrder(std::int64_t discountId, std::string orderId,
                                                                    std::int64_t quantity, std::int64_t amount) {
    auto task = _orderables->database()->write(
        [](db::Executor& executor, const std::shared_ptr<OrderableDataProvider>& orderables,
           const OrderableModel& line) { return orderables->insertOrderable(executor, line); },
        _orderables, discountLineOf(discountId, orderId, quantity, amount, _roleState->posDeviceId()));
    co_return co_await std::move(task);
}

}  // namespace brelo::ordering
