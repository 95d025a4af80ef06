#include "app/features/ordering/domain/discount/discount_entities.h"

#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <nlohmann/json.hpp>

namespace brelo::ordering {

namespace {
std::int64_t discountEntityCents(Money money) { return money.minorUnitsAsInt(); }

// |quantity| × unit price ÷ divisor as money.
Money discountEntityLineTotal(std::int64_t quantity, Money unitPrice, std::int64_t divisor) {
    const auto magnitude = DiscountMath::narrow(quantity < 0 ? -static_cast<DiscountMath::Int128>(quantity) : quantity);
    return Money::fromInt(DiscountMath::roundedShare(magnitude, discountEntityCents(unitPrice), divisor));
}
}  // namespace

nlohmann::ordered_json DiscountTypeJsonConverter::toJson(std::optional<DiscountTypeEnum> type) {
    if (!type) return nullptr;
    return std::string(db::enumCode(*type));
}

std::optional<DiscountTypeEnum> DiscountEntity::discountType() const {
    if (discountAmount) return DiscountTypeEnum::fixedAmount;
    if (discountPercentage) return DiscountTypeEnum::percentage;
    if (isFreeItemDiscountType) return DiscountTypeEnum::freeItems;
    return std::nullopt;
}

Money DiscountEntity::computedUnitPrice() const {
    if (isFreeItemDiscountType) return Money::zero();
    return unitPrice.value_or(originalUnitPrice);
}

Money DiscountEntity::subtotalOf(Money price) const { return discountEntityLineTotal(quantity, price, quantityDivisor); }

DiscountEntity DiscountEntity::copyWith(const DiscountEntityChanges& changes) const {
    DiscountEntity copy = *this;
    if (changes.quantity) copy.quantity = *changes.quantity;
    if (changes.originalUnitPrice) copy.originalUnitPrice = *changes.originalUnitPrice;
    if (changes.quantityDivisor) copy.quantityDivisor = *changes.quantityDivisor;
    if (changes.unitPrice) copy.unitPrice = *changes.unitPrice;
    if (changes.discountAmount) copy.discountAmount = *changes.discountAmount;
    if (changes.discountPercentage) copy.discountPercentage = *changes.discountPercentage;
    return copy;
}

DiscountEntity DiscountEntity::fromDiscountTypeAndAmount(std::optional<DiscountTypeEnum> type, std::optional<std::int64_t> amount,
                                                         Money originalUnitPrice, std::int64_t quantity,
                                                         std::optional<Money> unitPrice, std::int64_t quantityDivisor) {
    DiscountEntity entity{.quantity = quantity, .originalUnitPrice = originalUnitPrice, .quantityDivisor = quantityDivisor, .unitPrice = unitPrice};
    if (amount && type == DiscountTypeEnum::fixedAmount) entity.discountAmount = Money::fromInt(*amount);
    if (amount && type == DiscountTypeEnum::percentage) entity.discountPercentage = *amount;
    return entity;
}

DiscountEntity DiscountEntity::fromAppliedDiscountModel(const std::optional<order_storage::AppliedDiscountModel>& model,
                                                        Money originalUnitPrice, std::int64_t quantity,
                                                        std::optional<Money> unitPrice, std::int64_t quantityDivisor) {
    if (!model) return fromDiscountTypeAndAmount(std::nullopt, std::nullopt, originalUnitPrice, quantity, unitPrice, quantityDivisor);
    return fromDiscountTypeAndAmount(model->discountType, model->amount, originalUnitPrice, quantity, unitPrice, quantityDivisor);
}

Money CalculatedDiscountEntity::unDiscountedTotalPrice() const {
    return discountEntityLineTotal(quantity, isFreeItemDiscountType ? originalUnitPrice : unitPrice, quantityDivisor);
}

bool CalculatedDiscountEntity::lowersPrice() const {
    const auto magnitude = [](Money m) { return m.isNegative() ? -m.minorUnits() : m.minorUnits(); };
    return magnitude(discountedTotalPrice) < magnitude(unDiscountedTotalPrice());
}

bool CalculatedDiscountEntity::fixedDiscountExceedsTotal() const {
    return isFixedAmountDiscountType() && discountedTotalPrice.isNegative();
}

bool CalculatedDiscountEntity::exceedsMaxQuantity(std::int64_t maximum) const {
    const DiscountMath::Int128 magnitude = quantity < 0 ? -static_cast<DiscountMath::Int128>(quantity) : quantity;
    return static_cast<DiscountMath::Int128>(maximum) * quantityDivisor < magnitude;
}

std::optional<order_storage::AppliedDiscountModel> CalculatedDiscountEntity::mapToAppliedDiscount() const {
    if (discountAmount.isZero() && !isFreeItemDiscountType) return std::nullopt;
    order_storage::AppliedDiscountModel model;
    model.discountType = discountType();
    model.amount = isPercentageDiscountType() ? discountPercentage : discountEntityCents(discountAmount);
    model.discountId = discountEntity.freeItemDiscountId;
    return model;
}

bool CalculatedDiscountEntity::hasTypedDiscount() const { return !isFreeItemDiscountType && mapToAppliedDiscount().has_value(); }

std::optional<DiscountAttribution> DiscountAttribution::of(const std::optional<db::DiscountApplication>& row) {
    if (!row || !row->issuedByUserId || row->issuedByUserId->empty()) return std::nullopt;
    return DiscountAttribution{*row->issuedByUserId, row->approvedByUserId};
}

std::string DiscountAttribution::toString() const {
    std::string text = "DiscountAttribution(issuedByUserId: ";
    text.append(issuedByUserId).append(", approvedByUserId: ").append(approvedByUserId.value_or("null")).append(")");
    return text;
}

}  // namespace brelo::ordering
