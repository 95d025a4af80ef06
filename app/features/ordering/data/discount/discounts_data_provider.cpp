#include "app/features/ordering/data/discount/discounts_data_provider.h"

#include "app/database/database.h"
#include "app/features/pricing_storage/data/discounts_dao.h"

#include <utility>

namespace brelo::ordering {

using pricing_storage::DiscountsDao;

PrimaryDiscountsDataProvider::PrimaryDiscountsDataProvider(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<DiscountEligibilityResult> PrimaryDiscountsDataProvider::checkDiscountEligibility(
    std::int64_t discountId, std::vector<std::int64_t> variantIds, std::vector<std::int64_t> menuItemIds) {
    co_return co_await _database->read(&DiscountsDao::getTargetIdsByDiscountId, discountId, std::move(menuItemIds),
                                       std::move(variantIds));
}

QCoro::Task<std::optional<DiscountModel>> PrimaryDiscountsDataProvider::getDiscountById(std::int64_t id) {
    co_return co_await _database->read(&DiscountsDao::getDiscountById, id);
}

QCoro::Task<std::vector<DiscountModel>> PrimaryDiscountsDataProvider::getDiscountsByIds(std::vector<std::int64_t> ids) {
    if (ids.empty()) co_return std::vector<DiscountModel>{};
    co_return co_await _database->read(&DiscountsDao::getDiscountsByIds, std::move(ids));
}

QCoro::Task<std::vector<db::Discount>> PrimaryDiscountsDataProvider::getAll() {
    co_return co_await _database->read([](db::Executor& executor) { return DiscountsDao::getAll(executor); });
}

}  // namespace brelo::ordering
