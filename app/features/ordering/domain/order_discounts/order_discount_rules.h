#pragma once

// The pure rules of whole-order discounts: the record standing for the cashier's own order
// discount, the refusal of a discount no line can take, how a membership discount is chosen
// (savings in whole cents), and which lines disagree with their discount allocations.

#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/kernel/user_visible_exception.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

using order_storage::OrderableModel;

// "No item in this order can take this discount."
class DiscountHasNoEligibleItemsException : public UserVisibleException {
public:
    static constexpr const char* kMessage = "No item in this order can take this discount.";
    DiscountHasNoEligibleItemsException();
};

class CustomOrderDiscount {
public:
    static constexpr const char* kDefaultTitle = "Custom discount";
    // No id, no code; described by the trimmed reason, or "Custom discount" when the reason is
    // absent or blank. `value` is basis points for a percentage, minor units for an amount.
    static pricing_storage::DiscountModel model(std::int64_t value, db::DiscountTypeEnum valueType,
                                                std::optional<std::string> reason = std::nullopt);
};

// Whole percent from basis points, the remainder dropped (1250 gives 12).
std::int64_t wholePercentOf(std::int64_t basisPoints);

// A block discount is applied on spend bands.
bool isBlockDiscount(const pricing_storage::DiscountModel& discount);

// ---- membership discounts

// A line priced from a price list takes no membership discount.
bool receivesMembershipDiscount(const OrderableModel& line);
// Spread over the order (not explicit), a percentage or an amount, of a membership discount.
bool isMembershipDiscountApplication(const db::DiscountApplication& application,
                                     const std::set<std::int64_t>& membershipDiscountIds);

struct MembershipDiscountCandidate {
    pricing_storage::DiscountModel discount;
    pricing_storage::DiscountEligibilityResult eligibility;
    std::int64_t savingMinor = 0;
    bool operator==(const MembershipDiscountCandidate&) const = default;
};

// What the discount saves on an eligible base: a percentage in basis points rounded half away
// from zero, a fixed amount at most the base; 0 for a base not above 0 or another type.
std::int64_t membershipSavingMinor(const pricing_storage::DiscountModel& discount, std::int64_t baseMinor);
// The largest saving; between equal savings the lower discount id. None for no candidate.
std::optional<MembershipDiscountCandidate> bestMembershipCandidate(std::vector<MembershipDiscountCandidate> candidates);

// ---- the allocation audit

class DiscountAllocationMismatchFinder {
public:
    // The live lines (not free gifts) whose discount total differs from the sum of their
    // live allocations of live applications, in line order.
    std::vector<DiscountAllocationMismatchDto> find(const std::vector<db::DiscountAllocation>& allocations,
                                                    const std::vector<db::DiscountApplication>& applications,
                                                    const std::vector<OrderableModel>& lines) const;
};

// "Order <id>: discount allocations do not match the line discounts, so the server will
// reject it. " and the mismatches joined by "; ".
std::string allocationMismatchLogText(const std::string& orderId,
                                      const std::vector<DiscountAllocationMismatchDto>& mismatches);

}  // namespace brelo::ordering
