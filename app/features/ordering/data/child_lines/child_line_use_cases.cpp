#include "app/features/ordering/data/child_lines/child_line_use_cases.h"

#include "app/data/app_caches.h"
#include "app/features/catalogue/data/addons_dao.h"
#include "app/features/catalogue/domain/addon_quantity.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/kernel/money.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace brelo::ordering {

namespace {

bool isType(const OrderableModel& line, db::OrderableTypeEnum type) { return line.orderableType == type; }

std::int64_t quantityOrOwn(const std::unordered_map<std::string, std::int64_t>& resolved, const OrderableModel& row,
                           std::int64_t fallback) {
    if (!row.id) return fallback;
    const auto found = resolved.find(*row.id);
    return found == resolved.end() ? fallback : found->second;
}

}  // namespace

// ---- scope ----------------------------------------------------------------------------------

std::int64_t ChildLineScope::vatOf(const CalculateVatUseCase& vat, const std::optional<std::int64_t>& vatId,
                                   std::int64_t gross) const {
    if (!vatId) return 0;
    const auto found = vatRates.find(*vatId);
    if (found == vatRates.end()) return 0;
    return vat.call(found->second, Money::fromInt(gross));
}

std::int64_t ChildLineScope::childUnitsFor(const OrderableModel& parent, std::int64_t parentQuantity) const {
    const auto type = parent.orderableType.value_or(db::OrderableTypeEnum::variant);
    if (type == db::OrderableTypeEnum::menuItem && parent.quantityUnitId) return parentQuantity < 0 ? -1 : 1;
    std::int64_t factor = 1;
    if (parent.quantityUnitId) {
        if (const auto found = unitFactors.find(*parent.quantityUnitId); found != unitFactors.end()) factor = found->second;
    }
    if (factor == 1) return parentQuantity;
    const std::int64_t magnitude = (std::llabs(parentQuantity) + factor - 1) / factor;
    return parentQuantity < 0 ? -magnitude : magnitude;
}

FeeLineQuantity ChildLineScope::feeLineFor(const OrderableModel& parent, std::int64_t parentQuantity) const {
    std::optional<ResolvedQuantityUnit> unit;
    if (parent.quantityUnitId) {
        const auto& identifier = *parent.quantityUnitId;
        if (parent.quantityUnitId == parent.quantityBaseUnitId) {
            unit = ResolvedQuantityUnit{};
            unit->isOwnBaseUnit = true;
        } else {
            auto factor = OrderableQuantityScale::usableStamp(parent.quantityUnitFactor);
            if (!factor) {
                if (const auto found = unitFactors.find(identifier); found != unitFactors.end()) factor = found->second;
            }
            if (factor) {
                unit = ResolvedQuantityUnit{};
                unit->precision = parent.quantityPrecision.value_or(0);
                if (*factor != 1) {
                    unit->isSoldByMeasure = true;
                    unit->conversionFactor = *factor;
                }
            }
        }
        if (unit) {
            unit->identifier = identifier;
            unit->baseUnitIdentifier = parent.quantityBaseUnitId;
        }
    }
    if (!unit) {
        return FeeLineQuantity{.quantity = childUnitsFor(parent, parentQuantity), .unit = std::nullopt,
                               .priceUnitId = parent.unitId};
    }
    return FeeLineQuantity{.quantity = parentQuantity, .unit = std::move(unit), .priceUnitId = parent.unitId};
}

ChildLineScopeSource::ChildLineScopeSource(std::shared_ptr<const DynamicOrderableDataProvider> lines,
                                           std::shared_ptr<const VatCacheState> vatRates,
                                           std::shared_ptr<const OrderableQuantityScale> quantityScale)
    : _lines(std::move(lines)), _vatRates(std::move(vatRates)), _quantityScale(std::move(quantityScale)) {}

ChildLineScope ChildLineScopeSource::scope() const {
    ChildLineScope scope;
    scope.lines = _lines->getProvider();
    for (const auto& rate : _vatRates->allVats()) scope.vatRates.emplace(rate.id, rate);
    scope.unitFactors = _quantityScale->unitFactors();
    return scope;
}

// ---- add-on quantities ----------------------------------------------------------------------

std::unordered_map<std::string, std::int64_t> ResolveAddonRowQuantitiesUseCase::call(
    db::Executor& executor, const std::vector<OrderableModel>& children, std::int64_t parentUnits) const {
    std::vector<const OrderableModel*> rows;
    std::vector<std::string> itemIds;
    for (const auto& child : children) {
        if (!isType(child, db::OrderableTypeEnum::addon) || !child.id) continue;
        rows.push_back(&child);
        if (child.orderableId && std::find(itemIds.begin(), itemIds.end(), *child.orderableId) == itemIds.end()) {
            itemIds.push_back(*child.orderableId);
        }
    }
    std::unordered_map<std::string, std::int64_t> quantities;
    if (rows.empty()) return quantities;
    std::unordered_map<std::string, catalogue::AddonGroupItemModel> items;
    if (!itemIds.empty()) {
        for (auto& item : catalogue::AddonsDao::getAddonGroupItemsByIds(executor, itemIds)) {
            if (item.id) items.emplace(*item.id, std::move(item));
        }
    }
    for (const auto* row : rows) {
        std::int64_t quantity = parentUnits;
        if (row->orderableId) {
            const auto found = items.find(*row->orderableId);
            if (found != items.end() && catalogue::hasOwnQuantity(found->second)) {
                // clampQuantity leaves no upper bound without a maximum; the floor of 1 holds always.
                quantity = std::max<std::int64_t>(1, catalogue::clampQuantity(found->second, row->quantity.value_or(parentUnits)));
            }
        }
        quantities[*row->id] = quantity;
    }
    return quantities;
}

// ---- one add-on -----------------------------------------------------------------------------

UpdateChildAddonOrderableUseCase::UpdateChildAddonOrderableUseCase(
    std::shared_ptr<const CalculateDiscountUseCase> discount, std::shared_ptr<const CalculateVatUseCase> vat)
    : _discount(std::move(discount)), _vat(std::move(vat)) {}

void UpdateChildAddonOrderableUseCase::call(db::Executor& executor, const ChildLineScope& scope,
                                            const OrderableModel& addon, std::int64_t quantity,
                                            const ChildDiscount& discount) const {
    if (!isType(addon, db::OrderableTypeEnum::addon) || !addon.id) return;
    const std::int64_t unitPrice = addon.unitPrice.value_or(0);
    const std::int64_t originalPrice = addon.originalUnitPrice.value_or(unitPrice);
    const std::int64_t percentage = discount.discountPercentage.value_or(0);
    const auto& lines = *scope.lines;

    if (discount.discountType == db::DiscountTypeEnum::percentage && percentage >= 1) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.originalUnitPrice = Money::fromInt(originalPrice);
        entity.quantityDivisor = 1;
        entity.unitPrice = Money::fromInt(unitPrice);
        entity.discountPercentage = percentage;
        const auto priced = _discount->call(entity);
        const std::int64_t total = priced.discountedTotalPrice.toCents();
        lines.updateOrderable(executor, OrderableUpdate{.id = *addon.id,
                                                        .quantity = quantity,
                                                        .totalAmount = total,
                                                        .vatAmount = scope.vatOf(*_vat, addon.vatId, total),
                                                        .isRefund = false,
                                                        .unitPrice = unitPrice,
                                                        .originalUnitPrice = originalPrice,
                                                        .discountAmount = percentage,
                                                        .discountPrecision = 2,
                                                        .discountType = db::DiscountTypeEnum::percentage,
                                                        .discountedUnitPrice = priced.discountedUnitPrice.toCents(),
                                                        .undiscountedTotal = priced.unDiscountedTotalPrice().toCents()});
        return;
    }

    const std::int64_t gross = unitPrice * quantity;
    const std::int64_t vat = scope.vatOf(*_vat, addon.vatId, gross);
    if (discount.isDiscountRemoved || discount.discountType == db::DiscountTypeEnum::fixedAmount ||
        (discount.discountPercentage && percentage == 0)) {
        lines.removeDiscountFromOrderable(executor, RemoveLineDiscount{.discountPrecision = 2,
                                                                       .discountedUnitPrice = unitPrice,
                                                                       .id = *addon.id,
                                                                       .originalUnitPrice = unitPrice,
                                                                       .quantity = quantity,
                                                                       .total = gross,
                                                                       .undiscountedTotal = gross,
                                                                       .unitPrice = unitPrice,
                                                                       .vatAmount = vat});
        return;
    }
    lines.updateOrderable(executor, OrderableUpdate{.id = *addon.id,
                                                    .quantity = quantity,
                                                    .totalAmount = gross,
                                                    .vatAmount = vat,
                                                    .isRefund = false,
                                                    .unitPrice = unitPrice,
                                                    .originalUnitPrice = originalPrice});
}

// ---- refunds --------------------------------------------------------------------------------

UpdateChildOrderablesRefundUseCase::UpdateChildOrderablesRefundUseCase(
    std::shared_ptr<const ResolveAddonRowQuantitiesUseCase> addonQuantities,
    std::shared_ptr<const CalculateVatUseCase> vat)
    : _addonQuantities(std::move(addonQuantities)), _vat(std::move(vat)) {}

void UpdateChildOrderablesRefundUseCase::updateFee(db::Executor& executor, const ChildLineScope& scope,
                                                   const CalculateVatUseCase& vat, const OrderableModel& fee,
                                                   const FeeLineQuantity& feeQuantity, bool isRefund) {
    if (!fee.id) return;
    const std::int64_t total = feeQuantity.totalFor(fee.unitPrice.value_or(0));
    FeeLineUpdate update{.isRefund = isRefund, .id = *fee.id, .quantity = feeQuantity.quantity, .total = total,
                         .unitId = feeQuantity.priceUnitId, .vatAmount = scope.vatOf(vat, fee.vatId, total)};
    if (feeQuantity.unit) {
        update.quantityBaseUnitId = feeQuantity.unit->baseUnitIdentifier;
        update.quantityPrecision = feeQuantity.unit->precision;
        update.quantityUnitFactor = static_cast<double>(feeQuantity.unit->conversionFactor);
        update.quantityUnitId = feeQuantity.unit->identifier;
    }
    scope.lines->updateFeeLine(executor, update);
}

void UpdateChildOrderablesRefundUseCase::refundChild(db::Executor& executor, const ChildLineScope& scope,
                                                     const OrderableModel& child, std::int64_t quantity) const {
    if (!child.id) return;
    const std::int64_t unitPrice = child.unitPrice.value_or(0);
    const std::int64_t gross = quantity * unitPrice;
    scope.lines->updateOrderableToRefund(executor, *child.id, quantity, gross,
                                         scope.vatOf(*_vat, child.vatId, gross), unitPrice);
}

void UpdateChildOrderablesRefundUseCase::call(db::Executor& executor, const ChildLineScope& scope,
                                              const std::string& parentId, std::int64_t childUnits,
                                              const FeeLineQuantity& feeQuantity) const {
    const auto children = scope.lines->getOrderablesByParentOrderableId(executor, parentId);
    if (children.empty()) return;
    const auto addonQuantities = _addonQuantities->call(executor, children, childUnits);
    for (const auto& child : children) {
        if (isType(child, db::OrderableTypeEnum::fee) && feeQuantity.unit) {
            updateFee(executor, scope, *_vat, child, feeQuantity, true);
        } else {
            refundChild(executor, scope, child, quantityOrOwn(addonQuantities, child, childUnits));
        }
    }
}

// ---- following a parent ---------------------------------------------------------------------

UpdateChildOrderablesUseCase::UpdateChildOrderablesUseCase(
    std::shared_ptr<const ChildLineScopeSource> scopes,
    std::shared_ptr<const ResolveAddonRowQuantitiesUseCase> addonQuantities,
    std::shared_ptr<const UpdateChildAddonOrderableUseCase> addons,
    std::shared_ptr<const UpdateChildOrderablesRefundUseCase> refunds, std::shared_ptr<const CalculateVatUseCase> vat)
    : _scopes(std::move(scopes)),
      _addonQuantities(std::move(addonQuantities)),
      _addons(std::move(addons)),
      _refunds(std::move(refunds)),
      _vat(std::move(vat)) {}

ChildLineScope UpdateChildOrderablesUseCase::scope() const { return _scopes->scope(); }

void UpdateChildOrderablesUseCase::call(db::Executor& executor, const ChildLineScope& scope, const std::string& parentId,
                                        std::int64_t quantity, bool isRefund, const OrderableModel& parentBefore,
                                        const ChildDiscount& discount) const {
    if (parentBefore.compositionId) {
        updatePackChildren(executor, scope, parentId, quantity, isRefund, parentBefore, discount);
        return;
    }
    const std::int64_t units = scope.childUnitsFor(parentBefore, quantity);
    const FeeLineQuantity feeQuantity = scope.feeLineFor(parentBefore, quantity);
    if (isRefund) {
        _refunds->call(executor, scope, parentId, units, feeQuantity);
        return;
    }
    const auto children = scope.lines->getOrderablesByParentOrderableId(executor, parentId);
    if (children.empty()) return;
    const auto addonQuantities = _addonQuantities->call(executor, children, units);
    for (const auto& child : children) {
        if (!child.id || isType(child, db::OrderableTypeEnum::productionMessage)) continue;
        if (isType(child, db::OrderableTypeEnum::fee)) {
            UpdateChildOrderablesRefundUseCase::updateFee(executor, scope, *_vat, child, feeQuantity, false);
        } else if (isType(child, db::OrderableTypeEnum::addon)) {
            _addons->call(executor, scope, child, quantityOrOwn(addonQuantities, child, units), discount);
        } else {
            const std::int64_t total = units * child.unitPrice.value_or(0);
            scope.lines->updateOrderable(executor, OrderableUpdate{.id = *child.id,
                                                                   .quantity = units,
                                                                   .totalAmount = total,
                                                                   .vatAmount = scope.vatOf(*_vat, child.vatId, total)});
        }
    }
}

void UpdateChildOrderablesUseCase::updatePackChildren(db::Executor& executor, const ChildLineScope& scope,
                                                      const std::string& packId, std::int64_t quantity, bool isRefund,
                                                      const OrderableModel& packBefore,
                                                      const ChildDiscount& discount) const {
    const std::int64_t magnitude = std::llabs(quantity);
    const FeeLineQuantity feeQuantity = scope.feeLineFor(packBefore, quantity);
    const auto children = scope.lines->getOrderablesByParentOrderableId(executor, packId);
    const auto addonQuantities = _addonQuantities->call(executor, children, magnitude);
    for (const auto& child : children) {
        if (!child.id) continue;
        if (isType(child, db::OrderableTypeEnum::fee)) {
            UpdateChildOrderablesRefundUseCase::updateFee(executor, scope, *_vat, child, feeQuantity, isRefund);
        } else if (isType(child, db::OrderableTypeEnum::addon)) {
            const std::int64_t n = quantityOrOwn(addonQuantities, child, magnitude);
            if (isRefund) {
                _refunds->refundChild(executor, scope, child, n);
            } else {
                _addons->call(executor, scope, child, n, discount);
            }
        } else if (isType(child, db::OrderableTypeEnum::variant)) {
            updatePart(executor, scope, child, quantity, isRefund, packBefore, discount);
        }
    }
}

void UpdateChildOrderablesUseCase::updatePart(db::Executor& executor, const ChildLineScope& scope,
                                              const OrderableModel& part, std::int64_t packQuantity, bool isRefund,
                                              const OrderableModel& packBefore, const ChildDiscount& discount) const {
    const std::int64_t packBeforeQuantity = std::llabs(packBefore.quantity.value_or(0));
    const std::int64_t newQuantity =
        packBeforeQuantity == 0 ? 0 : std::llabs(part.quantity.value_or(0)) * std::llabs(packQuantity) / packBeforeQuantity;
    if (isRefund) {
        scope.lines->updateOrderableToRefund(executor, *part.id, newQuantity, 0, 0, 0);
    } else {
        scope.lines->updateOrderable(executor,
                                     OrderableUpdate{.id = *part.id, .quantity = newQuantity, .totalAmount = 0, .vatAmount = 0});
    }
    call(executor, scope, *part.id, newQuantity, isRefund, part, discount);
}

}  // namespace brelo::ordering
