#pragma once

// The gift of a discount, whether two discounts may be combined, and the block and non-block
// discounts offered at the till. Synchronous functions run inside a job on the executor they
// are given (`co_await db.read(&DiscountRuleQueries::getBlocDiscounts)`).

#include "app/database/executor.h"
#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/features/pricing_storage/domain/discount_rule_models.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brelo::pricing_storage {

class DiscountRuleQueries {
public:
    DiscountRuleQueries() = delete;

    // The gift row of the discount, deleted or not; more than one row throws
    // db::daos::TooManyRowsException.
    static std::optional<DiscountGiftModel> getDiscountGiftByDiscountId(db::Executor& executor, std::int64_t discountId);
    // The combination rows of the pair in either order, deleted or not: any row means the two
    // may be combined.
    static std::vector<DiscountCombinationModel> discountCombinationFromIds(db::Executor& executor,
                                                                            std::int64_t firstId,
                                                                            std::int64_t secondId);
    // Discounts offered at the till (active, not deleted, a "POS" channel row, each once)
    // with `apply_on_blocks` 0 and no maximum amount; models without target types.
    static std::vector<DiscountModel> getNonBlocDiscounts(db::Executor& executor);
    // The same with `apply_on_blocks` 1 and a maximum amount.
    static std::vector<DiscountModel> getBlocDiscounts(db::Executor& executor);
};

}  // namespace brelo::pricing_storage
