#pragma once

// The read model of one order line: its stored row with the catalogue or rule record it refers
// to and whether it has been paid, in one of seven cases, one per kind of line. Values are
// immutable; every change makes a new one.

#include "app/features/catalogue/domain/addon_models.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/charge_models.h"
#include "app/features/catalogue/domain/menu_models.h"
#include "app/features/device_storage/domain/production_message_model.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/models/carried_records.h"
#include "app/features/ordering/domain/models/catalogue_details.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/kernel/currency_model.h"
#include "app/kernel/money.h"
#include "app/kernel/vat_rate.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brelo {
class MeasurementUnitCacheState;
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

using order_storage::OrderableModel;

// What the accessors read besides the line: the measurement units (none: no unit is known),
// this till's device id, and the generic placeholder items of sales platforms (absent: the
// menu item 1 and the add-on "1").
struct LineEnvironment {
    std::shared_ptr<const MeasurementUnitCacheState> units;
    std::optional<std::int64_t> currentPosDeviceId;
    std::optional<std::int64_t> genericMenuItemId;
    std::optional<std::string> genericAddonId;
};

// The marker that begins the note of a gift-receipt return line.
inline constexpr std::string_view kGiftReceiptReturnMarker = "gift_receipt_return:";
bool isGiftReceiptReturnNote(const std::optional<std::string>& note);

struct OrderableVariant {
    static constexpr std::string_view kTag = "variant";
    OrderableModel orderable;
    VariantDto variant;
    catalogue::ProductModel product;
    bool isPaid = false;
    std::vector<OrderableCheckoutFieldWithCheckOutFieldDTO> checkoutFields;
    std::vector<catalogue::VariantTypeOptionModel> variantTypeOptions;
    bool isWeighted = false;
    bool isMembership = false;
    std::optional<InventoryItemDto> inventoryItem;
    bool isWeightLabel = false;
    bool isTotalLabel = false;
    bool listTakesDiscounts = true;
    bool operator==(const OrderableVariant&) const = default;
};

struct OrderableMenuItem {
    static constexpr std::string_view kTag = "menuItem";
    OrderableModel orderable;
    MenuItemDto menuItem;
    bool isPaid = false;
    std::optional<catalogue::MenuItemModel> menuItemModel;
    bool listTakesDiscounts = true;
    bool operator==(const OrderableMenuItem&) const = default;
};

struct OrderableFee {
    static constexpr std::string_view kTag = "fee";
    OrderableModel orderable;
    catalogue::FeesModel feeModel;
    bool isPaid = false;
    bool operator==(const OrderableFee&) const = default;
};

struct OrderableDiscount {
    static constexpr std::string_view kTag = "discount";
    OrderableModel orderable;
    pricing_storage::DiscountModel discountModel;
    bool isPaid = false;
    bool operator==(const OrderableDiscount&) const = default;
};

struct OrderableAddOn {
    static constexpr std::string_view kTag = "addOn";
    OrderableModel orderable;
    catalogue::AddonGroupItemModel addonGroupItem;
    bool isPaid = false;
    bool isRemovedDefault = false;
    bool operator==(const OrderableAddOn&) const = default;
};

struct OrderableTip {
    static constexpr std::string_view kTag = "tip";
    OrderableModel orderable;
    bool isPaid = false;
    bool operator==(const OrderableTip&) const = default;
};

struct OrderableProductionMessage {
    static constexpr std::string_view kTag = "productionMessage";
    OrderableModel orderable;
    db::models::ProductionMessageModel productionMessageModel;
    bool isPaid = false;
    bool operator==(const OrderableProductionMessage&) const = default;
};

template <typename... F>
struct LineHandlers : F... {
    using F::operator()...;
};
template <typename... F>
LineHandlers(F...) -> LineHandlers<F...>;

class OrderableWithDetailsDto {
public:
    // The seven cases in their fixed order (the order of the JSON reader's dispatch).
    using Case = std::variant<OrderableVariant, OrderableMenuItem, OrderableFee, OrderableDiscount, OrderableAddOn,
                              OrderableTip, OrderableProductionMessage>;

    OrderableWithDetailsDto(OrderableVariant value) : _case(std::move(value)) {}
    OrderableWithDetailsDto(OrderableMenuItem value) : _case(std::move(value)) {}
    OrderableWithDetailsDto(OrderableFee value) : _case(std::move(value)) {}
    OrderableWithDetailsDto(OrderableDiscount value) : _case(std::move(value)) {}
    OrderableWithDetailsDto(OrderableAddOn value) : _case(std::move(value)) {}
    OrderableWithDetailsDto(OrderableTip value) : _case(std::move(value)) {}
    OrderableWithDetailsDto(OrderableProductionMessage value) : _case(std::move(value)) {}

    const Case& value() const { return _case; }
    // The case value, or null when the line is of another case.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&_case);
    }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(_case);
    }
    // Exhaustive: one handler per case, called with the case value.
    template <typename... F>
    decltype(auto) map(F&&... handlers) const {
        return std::visit(LineHandlers{std::forward<F>(handlers)...}, _case);
    }
    // Any subset of handlers; `fallback` (no arguments) runs for the other cases.
    template <typename Fallback, typename... F>
    decltype(auto) maybeMap(Fallback&& fallback, F&&... handlers) const {
        return std::visit(LineHandlers{std::forward<F>(handlers)...,
                                       [&fallback](const auto&) { return fallback(); }},
                          _case);
    }

    const OrderableModel& orderable() const;
    bool isPaid() const;
    // The case name: "variant", "menuItem", "fee", "discount", "addOn", "tip",
    // "productionMessage".
    std::string_view tag() const;

    // Same case and fields with the row replaced.
    OrderableWithDetailsDto copyWithOrderable(OrderableModel orderable) const;
    OrderableWithDetailsDto copyWithNotes(std::optional<std::string> notes) const;
    OrderableWithDetailsDto copyWithQuantity(std::int64_t quantity) const;

    // ---- identity, kind, flags
    // The row's id; a row without one is a programming error (std::logic_error).
    const std::string& id() const;
    std::optional<db::OrderableTypeEnum> orderableType() const;
    bool isRefund() const;
    bool isNotDeleted() const;
    const std::optional<std::string>& notes() const;
    bool isGiftReceiptReturnLine() const;
    // True without a device id on the row, or when it is this till's.
    bool belongsToCurrentDevice(std::optional<std::int64_t> currentPosDeviceId) const;
    // A variant's product id, a menu item's id.
    std::optional<std::int64_t> itemId() const;
    std::optional<std::string> variantConfigId() const;
    bool isVoucher() const;
    bool isWeighted() const;
    bool isWeightLabel() const;
    bool isMembership() const;
    std::optional<catalogue::FeesModel> feeModel() const;
    std::optional<pricing_storage::DiscountModel> discountModelRef() const;
    bool isDiscountable() const;
    bool isMiscellaneousChargeProduct() const;
    std::optional<order_storage::AppliedDiscountModel> appliedDiscount() const;
    std::optional<DiscountDtoModel> discount() const;
    std::optional<VatModel> vatModel(const VatCacheState& vats) const;
    bool isUnmapped(const LineEnvironment& environment = {}) const;
    std::string title(const LineEnvironment& environment = {}) const;
    std::optional<std::string> variantOptionsLabel() const;

    // ---- quantities, units and prices
    std::int64_t quantity() const;
    bool isSoldByMeasure() const;
    std::int64_t quantityDivisor(const LineEnvironment& environment = {}) const;
    bool isShownAsMeasure(const LineEnvironment& environment = {}) const;
    std::optional<std::string> quantityUnitSymbol(const LineEnvironment& environment = {}) const;
    std::int64_t quantityPrecisionForEntry() const;
    std::string formatQuantity(std::int64_t baseUnits, const LineEnvironment& environment = {}) const;
    std::string formattedQuantity(const LineEnvironment& environment = {}) const;
    std::string typedQuantityText(const LineEnvironment& environment = {}) const;
    std::int64_t toBaseUnits(double typed, const LineEnvironment& environment = {}) const;
    std::string extraRowLabel(const LineEnvironment& environment = {}) const;
    std::string quantityFieldLabel(const LineEnvironment& environment = {}) const;
    std::optional<std::string> availableStockLabel(const LineEnvironment& environment = {}) const;
    std::int64_t countsAsItems() const;
    std::optional<CurrencyModel> unitPrice() const;
    std::optional<CurrencyModel> originalUnitPrice() const;
    std::optional<CurrencyModel> totalPrice() const;
    std::optional<CurrencyModel> subTotal() const;
    std::optional<Money> unitPriceInMoney() const;
    std::optional<Money> totalPriceInMoney() const;
    Money nonDiscountedTotalPrice(const LineEnvironment& environment = {}) const;
    std::optional<std::string> pricePerUnitLabel(const LineEnvironment& environment = {}) const;

    // ---- value semantics
    // The case's fields under their names in declaration order, then "type" with the tag.
    nlohmann::ordered_json toJson() const;
    // Dispatches on "type"; an unknown or missing one throws a JSON type error whose message
    // names the key, the type and `Invalid union type "<value>"!`.
    static OrderableWithDetailsDto fromJson(const nlohmann::ordered_json& json);
    // "OrderableWithDetailsDto.tip(orderable: ..., isPaid: false)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const OrderableWithDetailsDto&) const = default;

private:
    std::optional<std::int64_t> lineFactor(const LineEnvironment& environment) const;

    Case _case;
};

}  // namespace brelo::ordering
