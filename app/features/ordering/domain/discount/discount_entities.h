#pragma once

// The records a line's discount pricing passes around: the line and the discount to price
// (DiscountEntity), the priced result (CalculatedDiscountEntity), who issued and approved a
// discount (DiscountAttribution) and the text codes of the discount type. Percentages here are
// whole percents (10 is 10 %); amounts are euro Money or integer cents.

#include "app/database/generated/enums.h"
#include "app/kernel/money.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::db {
struct DiscountApplication;
}
namespace brelo::order_storage {
struct AppliedDiscountModel;
}

namespace brelo::ordering {

using db::DiscountTypeEnum;

// The text codes of a discount type ("PERCENTAGE", "FIXED_AMOUNT", "FREE_ITEMS",
// "BUY_X_GET_Y"); null for none.
struct DiscountTypeJsonConverter {
    static nlohmann::ordered_json toJson(std::optional<DiscountTypeEnum> type);
};

// Changes for DiscountEntity::copyWith. An absent member keeps the value; for the optional
// fields an engaged member holding none clears it (`.unitPrice = std::optional<Money>{}`).
struct DiscountEntityChanges {
    std::optional<std::int64_t> quantity;
    std::optional<Money> originalUnitPrice;
    std::optional<std::int64_t> quantityDivisor;
    std::optional<std::optional<Money>> unitPrice;
    std::optional<std::optional<Money>> discountAmount;
    std::optional<std::optional<std::int64_t>> discountPercentage;
};

// One line and the discount to price on it.
struct DiscountEntity {
    std::int64_t quantity = 0;  // stored units; negative on refund lines (the magnitude is priced)
    Money originalUnitPrice;
    std::int64_t quantityDivisor = 1;  // stored units per sold unit
    std::optional<Money> unitPrice;  // none: the original price applies
    std::optional<Money> discountAmount;  // fixed discount for the whole line
    std::optional<std::int64_t> discountPercentage;  // whole percent
    bool isFreeItemDiscountType = false;
    std::optional<std::int64_t> freeItemDiscountId;

    // A fixed amount when an amount is given (it wins over a percentage), else a percentage
    // when one is given, else free items for a free gift, else none.
    std::optional<DiscountTypeEnum> discountType() const;
    bool isFixedAmountDiscountType() const { return discountType() == DiscountTypeEnum::fixedAmount; }
    bool isPercentageDiscountType() const { return discountType() == DiscountTypeEnum::percentage; }
    // Zero for a free gift, else the unit price, else the original unit price.
    Money computedUnitPrice() const;
    // |quantity| × unit price ÷ divisor, rounded half away from zero (0 for a divisor ≤ 0).
    Money subtotalOf(Money unitPrice) const;
    Money subtotal() const { return subtotalOf(computedUnitPrice()); }

    // Runs the action of the derived type (free item: a free gift without a typed discount).
    template <typename Percentage, typename FixedAmount, typename FreeItem, typename Fallback>
    auto caseDiscountType(Percentage&& percentage, FixedAmount&& fixedAmount, FreeItem&& freeItem, Fallback&& fallback) const {
        const auto type = discountType();
        if (type == DiscountTypeEnum::percentage) return percentage();
        if (type == DiscountTypeEnum::fixedAmount) return fixedAmount();
        if (isFreeItemDiscountType) return freeItem();
        return fallback();
    }

    DiscountEntity copyWith(const DiscountEntityChanges& changes) const;

    // A fixed amount with an amount sets `discountAmount` (cents); a percentage with an amount
    // sets `discountPercentage`; anything else sets neither. Never a free gift.
    static DiscountEntity fromDiscountTypeAndAmount(std::optional<DiscountTypeEnum> type, std::optional<std::int64_t> amount,
                                                    Money originalUnitPrice, std::int64_t quantity,
                                                    std::optional<Money> unitPrice = std::nullopt, std::int64_t quantityDivisor = 1);
    // The same from a line's own discount columns; no model sets neither.
    static DiscountEntity fromAppliedDiscountModel(const std::optional<order_storage::AppliedDiscountModel>& model,
                                                   Money originalUnitPrice, std::int64_t quantity,
                                                   std::optional<Money> unitPrice = std::nullopt, std::int64_t quantityDivisor = 1);

    bool operator==(const DiscountEntity&) const = default;
};

// A line priced under its discount (CalculateDiscountUseCase).
struct CalculatedDiscountEntity {
    std::int64_t quantity = 0;
    std::int64_t quantityDivisor = 1;
    Money originalUnitPrice;
    Money unitPrice;  // the entity's computed unit price
    Money discountedUnitPrice;
    Money discountedTotalPrice;
    DiscountEntity discountEntity;
    // A fixed amount: the entity's amount for the whole line; otherwise the saving per unit.
    Money discountAmount;
    std::int64_t discountPercentage = 0;  // whole percent
    bool isFreeItemDiscountType = false;

    // |quantity| × price ÷ divisor, with the original price for a free gift.
    Money unDiscountedTotalPrice() const;
    std::optional<DiscountTypeEnum> discountType() const { return discountEntity.discountType(); }
    bool isFixedAmountDiscountType() const { return discountEntity.isFixedAmountDiscountType(); }
    bool isPercentageDiscountType() const { return discountEntity.isPercentageDiscountType(); }
    // |discounted total| < |undiscounted total|.
    bool lowersPrice() const;
    // A fixed amount that takes the line below zero.
    bool fixedDiscountExceedsTotal() const;
    // maximum × divisor < |quantity|.
    bool exceedsMaxQuantity(std::int64_t maximum) const;
    // The discount the line stores in its own columns: none when nothing was taken off a line
    // that is not a free gift; else the derived type, the whole percent of a percentage or the
    // amount in cents, and the free-item discount id.
    std::optional<order_storage::AppliedDiscountModel> mapToAppliedDiscount() const;
    bool hasTypedDiscount() const;

    bool operator==(const CalculatedDiscountEntity&) const = default;
};

// The staff users who issued and approved a discount.
struct DiscountAttribution {
    std::string issuedByUserId;
    std::optional<std::string> approvedByUserId;

    // None without a row or without an issuing user.
    static std::optional<DiscountAttribution> of(const std::optional<db::DiscountApplication>& row);
    std::string toString() const;
    bool operator==(const DiscountAttribution&) const = default;
};

}  // namespace brelo::ordering
