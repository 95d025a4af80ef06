#pragma once

// Child lines following their parent: when a line's quantity, refund state or percentage
// discount changes, its add-ons, fees, messages and (under a pack) parts are rewritten to
// match. These run inside the job and transaction of the caller that changed the parent: each
// operation takes that job's executor and a ChildLineScope taken on the GUI thread before the
// job was sent. Nothing here opens a transaction or keeps state between calls.

#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/kernel/vat_rate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brelo {
class VatCacheState;
}

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class CalculateDiscountUseCase;
class DynamicOrderableDataProvider;
class OrderableDataProvider;
struct CalculateVatUseCase;

using order_storage::OrderableModel;

// What one job needs: the line store of the till's role, the VAT rates by id and the usable
// unit factors by unit identifier (a unit missing counts 1).
struct ChildLineScope {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::unordered_map<std::int64_t, VatModel> vatRates;
    std::unordered_map<std::string, std::int64_t> unitFactors;

    // The VAT inside `gross` at the rate of `vatId` (0 without one or for an unknown rate).
    std::int64_t vatOf(const CalculateVatUseCase& vat, const std::optional<std::int64_t>& vatId,
                       std::int64_t gross) const;
    // How many units a child follows under a parent of this type, quantity and unit.
    std::int64_t childUnitsFor(const OrderableModel& parent, std::int64_t parentQuantity) const;
    // The fee quantity under the parent: its measure unit when it has one, else child units.
    FeeLineQuantity feeLineFor(const OrderableModel& parent, std::int64_t parentQuantity) const;
};

// The discount a parent hands on to its add-ons.
struct ChildDiscount {
    std::optional<std::int64_t> discountPercentage;  // whole percent
    std::optional<db::DiscountTypeEnum> discountType;
    bool isDiscountRemoved = false;
};

// GUI thread: the scope of the till's role now, rates and factors copied.
class ChildLineScopeSource {
public:
    ChildLineScopeSource(std::shared_ptr<const DynamicOrderableDataProvider> lines,
                         std::shared_ptr<const VatCacheState> vatRates,
                         std::shared_ptr<const OrderableQuantityScale> quantityScale);
    // Throws std::logic_error before the till's role is known.
    ChildLineScope scope() const;

private:
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
    std::shared_ptr<const VatCacheState> _vatRates;
    std::shared_ptr<const OrderableQuantityScale> _quantityScale;
};

// The quantity each add-on row takes when its parent follows `parentUnits`: a row whose add-on
// has its own quantity keeps it (clamped to 1 … its maximum), every other row takes the parent
// units. Keyed by row id.
class ResolveAddonRowQuantitiesUseCase {
public:
    std::unordered_map<std::string, std::int64_t> call(db::Executor& executor,
                                                       const std::vector<OrderableModel>& children,
                                                       std::int64_t parentUnits) const;
};

// Rewrites one add-on row for quantity n and the parent's discount; other rows are left alone.
class UpdateChildAddonOrderableUseCase {
public:
    UpdateChildAddonOrderableUseCase(std::shared_ptr<const CalculateDiscountUseCase> discount,
                                     std::shared_ptr<const CalculateVatUseCase> vat);
    void call(db::Executor& executor, const ChildLineScope& scope, const OrderableModel& addon, std::int64_t quantity,
              const ChildDiscount& discount) const;

private:
    std::shared_ptr<const CalculateDiscountUseCase> _discount;
    std::shared_ptr<const CalculateVatUseCase> _vat;
};

// Turns the children of a refunded parent into refund rows.
class UpdateChildOrderablesRefundUseCase {
public:
    UpdateChildOrderablesRefundUseCase(std::shared_ptr<const ResolveAddonRowQuantitiesUseCase> addonQuantities,
                                       std::shared_ptr<const CalculateVatUseCase> vat);
    void call(db::Executor& executor, const ChildLineScope& scope, const std::string& parentId,
              std::int64_t childUnits, const FeeLineQuantity& feeQuantity) const;
    // One child as a refund row of quantity n priced at its unit price.
    void refundChild(db::Executor& executor, const ChildLineScope& scope, const OrderableModel& child,
                     std::int64_t quantity) const;
    // A fee row rewritten for the fee quantity at its unit price.
    static void updateFee(db::Executor& executor, const ChildLineScope& scope, const CalculateVatUseCase& vat,
                          const OrderableModel& fee, const FeeLineQuantity& feeQuantity, bool isRefund);

private:
    std::shared_ptr<const ResolveAddonRowQuantitiesUseCase> _addonQuantities;
    std::shared_ptr<const CalculateVatUseCase> _vat;
};

// The children of one parent follow its new quantity, refund state and discount. Called after
// the parent's own row was written; `parentBefore` is the parent as it was before the edit
// (a pack scales its parts by its old quantity).
class UpdateChildOrderablesUseCase {
public:
    UpdateChildOrderablesUseCase(std::shared_ptr<const ChildLineScopeSource> scopes,
                                 std::shared_ptr<const ResolveAddonRowQuantitiesUseCase> addonQuantities,
                                 std::shared_ptr<const UpdateChildAddonOrderableUseCase> addons,
                                 std::shared_ptr<const UpdateChildOrderablesRefundUseCase> refunds,
                                 std::shared_ptr<const CalculateVatUseCase> vat);

    // GUI thread: what a caller copies into its job before sending it.
    ChildLineScope scope() const;

    void call(db::Executor& executor, const ChildLineScope& scope, const std::string& parentId, std::int64_t quantity,
              bool isRefund, const OrderableModel& parentBefore, const ChildDiscount& discount = {}) const;

private:
    void updatePackChildren(db::Executor& executor, const ChildLineScope& scope, const std::string& packId,
                            std::int64_t quantity, bool isRefund, const OrderableModel& packBefore,
                            const ChildDiscount& discount) const;
    void updatePart(db::Executor& executor, const ChildLineScope& scope, const OrderableModel& part,
                    std::int64_t packQuantity, bool isRefund, const OrderableModel& packBefore,
                    const ChildDiscount& discount) const;

    std::shared_ptr<const ChildLineScopeSource> _scopes;
    std::shared_ptr<const ResolveAddonRowQuantitiesUseCase> _addonQuantities;
    std::shared_ptr<const UpdateChildAddonOrderableUseCase> _addons;
    std::shared_ptr<const UpdateChildOrderablesRefundUseCase> _refunds;
    std::shared_ptr<const CalculateVatUseCase> _vat;
};

}  // namespace brelo::ordering
