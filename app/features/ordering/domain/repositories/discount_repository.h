#pragma once

// The catalogue discounts as the discount engine's use cases see them, and the discount
// lines of an order (a discount line carries a catalogue discount on an order as a line of
// type discount).

#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/features/pricing_storage/domain/discount_rule_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class DiscountRepository {
public:
    virtual ~DiscountRepository() = default;

    // The given variant and menu item ids the discount may target.
    virtual QCoro::Task<pricing_storage::DiscountEligibilityResult> checkDiscountEligibility(
        std::int64_t discountId, std::vector<std::int64_t> variantIds, std::vector<std::int64_t> menuItemIds) = 0;
    // The discount offered at the till, with its target types, or none.
    virtual QCoro::Task<std::optional<pricing_storage::DiscountModel>> getDiscountById(std::int64_t id) = 0;
    virtual QCoro::Task<std::vector<pricing_storage::DiscountModel>> getDiscountsByIds(
        std::vector<std::int64_t> ids) = 0;
    // Every discount offered at the till, without target types.
    virtual QCoro::Task<std::vector<pricing_storage::DiscountModel>> getAll() = 0;
    // Offered at the till, not applied on spend bands, without a maximum amount.
    virtual QCoro::Task<std::vector<pricing_storage::DiscountModel>> getNonBlockDiscounts() = 0;
    // Offered at the till, applied on spend bands, with a maximum amount.
    virtual QCoro::Task<std::vector<pricing_storage::DiscountModel>> getBlockDiscounts() = 0;
    // Whether a combination row links the two discounts, in either order; false when the
    // lookup fails.
    virtual QCoro::Task<bool> canCombineDiscounts(std::int64_t firstId, std::int64_t secondId) = 0;
    // The discount's gift, or none.
    virtual QCoro::Task<std::optional<pricing_storage::DiscountGiftModel>> getDiscountGiftByDiscountId(
        std::int64_t discountId) = 0;
    // Deletes the discount line; answers the rows deleted.
    virtual QCoro::Task<std::int64_t> deleteDiscount(std::string orderableId) = 0;
    // Adds a discount line of `quantity` carrying `amount` to the order; answers the insert's
    // row id.
    virtual QCoro::Task<std::int64_t> addDiscountToOrder(std::int64_t discountId, std::string orderId,
                                                         std::int64_t quantity, std::int64_t amount) = 0;
};

}  // namespace brelo::ordering
