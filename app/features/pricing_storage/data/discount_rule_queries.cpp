#include "app/features/pricing_storage/data/discount_rule_queries.h"

#include "app/database/daos/dao_support.h"
#include "app/database/generated/tables_pricing.h"

#include <string>

namespace brelo::pricing_storage {

namespace {

std::vector<DiscountModel> discountBlockListOf(db::Executor& executor, const std::string& blockTest) {
    const db::Rows rows = executor.runSelect(
        "SELECT discounts.* FROM discounts WHERE EXISTS (SELECT 1 FROM discount_sales_channels "
        "WHERE discount_sales_channels.discount_id = discounts.id AND discount_sales_channels.sales_channel = 'POS') "
        "AND " + blockTest + " AND discounts.active = 1 AND discounts.deleted_at IS NULL",
        {});
    return db::daos::mapRows(rows, [](const db::RowView& row) {
        return DiscountModel::fromDiscount(db::DiscountsTable::map(row));
    });
}

}  // namespace

std::optional<DiscountGiftModel> DiscountRuleQueries::getDiscountGiftByDiscountId(db::Executor& executor,
                                                                                  std::int64_t discountId) {
    const db::Rows rows = executor.runSelect("SELECT * FROM discount_gifts WHERE discount_id = ?1", {discountId});
    return db::daos::singleOrNone(db::daos::mapRows(rows, &DiscountGiftModel::fromGiftRow));
}

std::vector<DiscountCombinationModel> DiscountRuleQueries::discountCombinationFromIds(db::Executor& executor,
                                                                                     std::int64_t firstId,
                                                                                     std::int64_t secondId) {
    const db::Rows rows = executor.runSelect(
        "SELECT id AS id, primary_discount_id AS primaryDiscountId, secondary_discount_id AS secondaryDiscountId "
        "FROM discount_combinations WHERE (primary_discount_id = ?1 AND secondary_discount_id = ?2) "
        "OR (primary_discount_id = ?2 AND secondary_discount_id = ?1)",
        {firstId, secondId});
    return db::daos::mapRows(rows, &DiscountCombinationModel::fromCombinationRow);
}

std::vector<DiscountModel> DiscountRuleQueries::getNonBlocDiscounts(db::Executor& executor) {
    return discountBlockListOf(executor, "discounts.apply_on_blocks = 0 AND discounts.maximum_amount IS NULL");
}

std::vector<DiscountModel> DiscountRuleQueries::getBlocDiscounts(db::Executor& executor) {
    return discountBlockListOf(executor, "discounts.apply_on_blocks = 1 AND discounts.maximum_amount IS NOT NULL");
}

}  // namespace brelo::pricing_storage
