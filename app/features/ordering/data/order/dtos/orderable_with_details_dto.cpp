#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"

#include "app/data/app_caches.h"
#include "app/database/models/value_support.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/kernel/price_util.h"

#include <cmath>
#include <stdexcept>

namespace brelo::ordering {

namespace rv = db::models::value;
using Json = nlohmann::ordered_json;
using db::OrderableTypeEnum;
using db::PricingTypeEnum;

bool isGiftReceiptReturnNote(const std::optional<std::string>& note) {
    return note && note->starts_with(kGiftReceiptReturnMarker);
}

namespace {

// ---- JSON reading of the union (names distinct within the unity batch)
[[noreturn]] void lineJsonTypeError(std::string_view tag, std::string_view key, std::string_view what) {
    throw std::invalid_argument("OrderableWithDetailsDto." + std::string(tag) + ": \"" + std::string(key) + "\" " +
                                std::string(what));
}

const Json& lineJsonObject(const Json& json, std::string_view tag, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_object()) lineJsonTypeError(tag, key, "must be an object");
    return *it;
}

bool lineJsonBool(const Json& json, std::string_view tag, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_boolean()) lineJsonTypeError(tag, key, "must be a boolean");
    return it->get<bool>();
}

bool lineJsonBoolOr(const Json& json, std::string_view tag, const char* key, bool fallback) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) lineJsonTypeError(tag, key, "must be a boolean");
    return it->get<bool>();
}

template <typename T>
std::vector<T> lineJsonObjects(const Json& json, std::string_view tag, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_array()) lineJsonTypeError(tag, key, "must be an array of objects");
    std::vector<T> out;
    out.reserve(it->size());
    for (const auto& element : *it) {
        if (!element.is_object()) lineJsonTypeError(tag, key, "must be an array of objects");
        out.push_back(T::fromJson(element));
    }
    return out;
}

template <typename T>
std::optional<T> lineJsonOptionalObject(const Json& json, std::string_view tag, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) lineJsonTypeError(tag, key, "must be an object");
    return T::fromJson(*it);
}

template <typename T>
Json lineJsonList(const std::vector<T>& values) {
    Json array = Json::array();
    for (const auto& value : values) array.push_back(value.toJson());
    return array;
}

template <typename T>
Json lineJsonOrNull(const std::optional<T>& value) {
    return value ? value->toJson() : Json(nullptr);
}

template <typename T>
std::size_t lineRecordHash(const T& value) {
    if constexpr (requires { value.hash(); }) {
        return value.hash();
    } else {
        return std::hash<T>{}(value);
    }
}

template <typename T>
std::string lineListText(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i].toString();
    return out + "]";
}

std::string lineFlagText(bool value) { return value ? "true" : "false"; }

// A row field of an optional record, as text or "null".
template <typename T>
std::string lineOptionalText(const std::optional<T>& value) {
    return value ? value->toString() : std::string("null");
}

}  // namespace

// ---- case and row

const OrderableModel& OrderableWithDetailsDto::orderable() const {
    return std::visit([](const auto& c) -> const OrderableModel& { return c.orderable; }, _case);
}

bool OrderableWithDetailsDto::isPaid() const {
    return std::visit([](const auto& c) { return c.isPaid; }, _case);
}

std::string_view OrderableWithDetailsDto::tag() const {
    return std::visit([](const auto& c) { return std::decay_t<decltype(c)>::kTag; }, _case);
}

OrderableWithDetailsDto OrderableWithDetailsDto::copyWithOrderable(OrderableModel orderable) const {
    return std::visit(
        [&orderable](auto c) -> OrderableWithDetailsDto {
            c.orderable = std::move(orderable);
            return OrderableWithDetailsDto(std::move(c));
        },
        _case);
}

OrderableWithDetailsDto OrderableWithDetailsDto::copyWithNotes(std::optional<std::string> notes) const {
    OrderableModel row = orderable();
    row.notes = std::move(notes);
    return copyWithOrderable(std::move(row));
}

OrderableWithDetailsDto OrderableWithDetailsDto::copyWithQuantity(std::int64_t quantity) const {
    OrderableModel row = orderable();
    row.quantity = quantity;
    return copyWithOrderable(std::move(row));
}

// ---- identity, kind, flags

const std::string& OrderableWithDetailsDto::id() const {
    const auto& row = orderable();
    if (!row.id) throw std::logic_error("An order line read model has a row without an id");
    return *row.id;
}

std::optional<OrderableTypeEnum> OrderableWithDetailsDto::orderableType() const { return orderable().orderableType; }

bool OrderableWithDetailsDto::isRefund() const { return orderable().isRefund == 1; }

bool OrderableWithDetailsDto::isNotDeleted() const { return !orderable().deletedAt.has_value(); }

const std::optional<std::string>& OrderableWithDetailsDto::notes() const { return orderable().notes; }

bool OrderableWithDetailsDto::isGiftReceiptReturnLine() const { return isRefund() && isGiftReceiptReturnNote(notes()); }

bool OrderableWithDetailsDto::belongsToCurrentDevice(std::optional<std::int64_t> currentPosDeviceId) const {
    const auto& device = orderable().posDeviceId;
    return !device || device == currentPosDeviceId;
}

std::optional<std::int64_t> OrderableWithDetailsDto::itemId() const {
    if (const auto* v = as<OrderableVariant>()) return v->variant.productId;
    if (const auto* m = as<OrderableMenuItem>()) return m->menuItem.id;
    return std::nullopt;
}

std::optional<std::string> OrderableWithDetailsDto::variantConfigId() const {
    if (const auto* v = as<OrderableVariant>()) return std::to_string(v->variant.id);
    return std::nullopt;
}

bool OrderableWithDetailsDto::isVoucher() const {
    const auto* v = as<OrderableVariant>();
    return v && v->product.type == std::optional<std::string>("VOUCHER");
}

bool OrderableWithDetailsDto::isWeighted() const {
    const auto* v = as<OrderableVariant>();
    return v && v->isWeighted;
}

bool OrderableWithDetailsDto::isWeightLabel() const {
    const auto* v = as<OrderableVariant>();
    return v && v->isWeightLabel;
}

bool OrderableWithDetailsDto::isMembership() const {
    const auto* v = as<OrderableVariant>();
    return v && v->isMembership;
}

std::optional<catalogue::FeesModel> OrderableWithDetailsDto::feeModel() const {
    if (const auto* f = as<OrderableFee>()) return f->feeModel;
    return std::nullopt;
}

std::optional<pricing_storage::DiscountModel> OrderableWithDetailsDto::discountModelRef() const {
    if (const auto* d = as<OrderableDiscount>()) return d->discountModel;
    return std::nullopt;
}

bool OrderableWithDetailsDto::isDiscountable() const {
    if (isVoucher()) return false;
    if (const auto* v = as<OrderableVariant>()) return v->listTakesDiscounts;
    if (const auto* m = as<OrderableMenuItem>()) return m->listTakesDiscounts;
    return true;
}

bool OrderableWithDetailsDto::isMiscellaneousChargeProduct() const {
    if (const auto* v = as<OrderableVariant>()) return v->variant.pricingType == PricingTypeEnum::misc;
    if (const auto* m = as<OrderableMenuItem>()) return m->menuItem.pricingType == PricingTypeEnum::misc;
    return false;
}

std::optional<order_storage::AppliedDiscountModel> OrderableWithDetailsDto::appliedDiscount() const {
    const auto& row = orderable();
    if (!row.discountAmount && !row.discountType) return std::nullopt;
    order_storage::AppliedDiscountModel model;
    model.discountType = row.discountType;
    model.amount = row.discountAmount;
    model.discountId = row.discountId;
    model.discountPrecision = row.discountPrecision;
    return model;
}

std::optional<DiscountDtoModel> OrderableWithDetailsDto::discount() const {
    const auto& row = orderable();
    if (row.orderableType != OrderableTypeEnum::discount) return std::nullopt;
    DiscountDtoModel model;
    model.id = row.discountId;
    if (!model.id && row.orderableId && !row.orderableId->empty()) {
        std::size_t used = 0;
        try {
            const long long parsed = std::stoll(*row.orderableId, &used, 10);
            if (used == row.orderableId->size()) model.id = parsed;
        } catch (const std::exception&) {
        }
    }
    model.code = row.productName;
    const auto* line = as<OrderableDiscount>();
    if (line && line->discountModel.type == db::DiscountTypeEnum::percentage) {
        model.amount = line->discountModel.amount;
    } else {
        model.amount = row.totalAmount;
    }
    model.type = line ? line->discountModel.type : row.discountType;
    return model;
}

std::optional<VatModel> OrderableWithDetailsDto::vatModel(const VatCacheState& vats) const {
    const auto& row = orderable();
    if (!row.vatId) return std::nullopt;
    return vats.getById(*row.vatId);
}

bool OrderableWithDetailsDto::isUnmapped(const LineEnvironment& environment) const {
    if (const auto* m = as<OrderableMenuItem>()) return m->menuItem.id == environment.genericMenuItemId.value_or(1);
    if (const auto* a = as<OrderableAddOn>()) {
        return a->addonGroupItem.id == std::optional<std::string>(environment.genericAddonId.value_or("1"));
    }
    return false;
}

std::string OrderableWithDetailsDto::title(const LineEnvironment& environment) const {
    const auto& row = orderable();
    const std::optional<std::string> caseTitle = map(
        [&row](const OrderableVariant& v) -> std::optional<std::string> {
            const bool namedByRow = v.variant.pricingType == PricingTypeEnum::misc ||
                                    row.salesChannel == db::SalesChannelEnum::woocommerce;
            if (namedByRow && row.productName) return row.productName;
            if (v.product.title) return v.product.title;
            return v.variant.title;
        },
        [](const OrderableMenuItem& m) -> std::optional<std::string> { return m.menuItem.name; },
        [](const OrderableFee& f) -> std::optional<std::string> { return f.feeModel.name; },
        [](const OrderableDiscount& d) -> std::optional<std::string> { return d.discountModel.code; },
        [&row](const OrderableAddOn& a) -> std::optional<std::string> {
            if (row.productName && !row.productName->empty()) return row.productName;
            return a.addonGroupItem.name;
        },
        [](const OrderableTip&) -> std::optional<std::string> { return std::nullopt; },
        [](const OrderableProductionMessage& p) -> std::optional<std::string> {
            if (p.productionMessageModel.messageText) return p.productionMessageModel.messageText;
            return p.productionMessageModel.name;
        });
    std::optional<std::string> chosen;
    if (isUnmapped(environment)) {
        chosen = row.productName ? row.productName : caseTitle;
    } else {
        chosen = caseTitle ? caseTitle : row.productName;
    }
    return chosen.value_or("");
}

std::optional<std::string> OrderableWithDetailsDto::variantOptionsLabel() const {
    const auto* v = as<OrderableVariant>();
    if (!v || isVoucher()) return std::nullopt;
    std::string label;
    for (const auto& option : v->variantTypeOptions) {
        const std::string value = option.variantTypeOptionValue.value_or("");
        if (value.empty()) continue;
        if (!label.empty()) label += ", ";
        label += value;
    }
    if (label.empty()) return std::nullopt;
    return label;
}

// ---- quantities, units and prices

std::int64_t OrderableWithDetailsDto::quantity() const { return orderable().quantity.value_or(1); }

bool OrderableWithDetailsDto::isSoldByMeasure() const {
    const auto& row = orderable();
    return row.quantityUnitId && row.quantityUnitId != row.quantityBaseUnitId;
}

std::optional<std::int64_t> OrderableWithDetailsDto::lineFactor(const LineEnvironment& environment) const {
    const auto& row = orderable();
    if (auto stamped = OrderableQuantityScale::usableStamp(row.quantityUnitFactor)) return stamped;
    if (row.quantityUnitId && environment.units) return environment.units->conversionFactorFor(*row.quantityUnitId);
    return std::nullopt;
}

std::int64_t OrderableWithDetailsDto::quantityDivisor(const LineEnvironment& environment) const {
    if (!isSoldByMeasure()) return 1;
    return lineFactor(environment).value_or(1);
}

bool OrderableWithDetailsDto::isShownAsMeasure(const LineEnvironment& environment) const {
    if (isSoldByMeasure()) return true;
    const auto& unit = orderable().quantityUnitId;
    if (!unit || *unit == "items") return false;
    const auto type = environment.units ? environment.units->unitTypeFor(*unit) : std::nullopt;
    return type != MeasurementUnitTypeEnum::item;
}

std::optional<std::string> OrderableWithDetailsDto::quantityUnitSymbol(const LineEnvironment& environment) const {
    const auto& unit = orderable().quantityUnitId;
    if (!unit) return std::nullopt;
    return environment.units ? environment.units->symbolFor(*unit) : *unit;
}

std::int64_t OrderableWithDetailsDto::quantityPrecisionForEntry() const {
    return orderable().quantityPrecision.value_or(0);
}

std::string OrderableWithDetailsDto::formatQuantity(std::int64_t baseUnits, const LineEnvironment& environment) const {
    const auto factor = lineFactor(environment);
    if (orderable().quantityUnitId && factor) {
        return QuantityFormatter::format(baseUnits, *factor, quantityPrecisionForEntry(), quantityUnitSymbol(environment));
    }
    return std::to_string(baseUnits);
}

namespace {
std::int64_t signedLineQuantity(const OrderableWithDetailsDto& line) {
    const std::int64_t stored = line.quantity();
    return line.isRefund() ? -std::llabs(stored) : stored;
}
}  // namespace

std::string OrderableWithDetailsDto::formattedQuantity(const LineEnvironment& environment) const {
    return formatQuantity(signedLineQuantity(*this), environment);
}

std::string OrderableWithDetailsDto::typedQuantityText(const LineEnvironment& environment) const {
    const std::int64_t q = signedLineQuantity(*this);
    if (isSoldByMeasure()) {
        if (const auto factor = lineFactor(environment)) {
            return QuantityFormatter::formatQuantityForEntry(q, *factor, quantityPrecisionForEntry());
        }
    }
    return std::to_string(q);
}

std::int64_t OrderableWithDetailsDto::toBaseUnits(double typed, const LineEnvironment& environment) const {
    double value = typed;
    if (isSoldByMeasure()) {
        if (const auto factor = lineFactor(environment)) value = typed * static_cast<double>(*factor);
    }
    return static_cast<std::int64_t>(std::round(value));
}

std::string OrderableWithDetailsDto::extraRowLabel(const LineEnvironment& environment) const {
    static constexpr std::string_view kTimes = " \u00d7 ";
    if (isShownAsMeasure(environment)) return formattedQuantity(environment) + std::string(kTimes) + title(environment);
    const std::int64_t a = std::llabs(quantity());
    if (a <= 1) return title(environment);
    return (isRefund() ? "-" : "") + std::to_string(a) + std::string(kTimes) + title(environment);
}

std::string OrderableWithDetailsDto::quantityFieldLabel(const LineEnvironment& environment) const {
    if (!isShownAsMeasure(environment)) return "Quantity";
    const auto& unit = orderable().quantityUnitId;
    const auto type = unit && environment.units ? environment.units->unitTypeFor(*unit) : std::nullopt;
    if (type == MeasurementUnitTypeEnum::weight) return "Weight";
    if (type == MeasurementUnitTypeEnum::volume) return "Volume";
    return "Amount";
}

std::optional<std::string> OrderableWithDetailsDto::availableStockLabel(const LineEnvironment& environment) const {
    const auto* v = as<OrderableVariant>();
    if (!v || !v->inventoryItem) return std::nullopt;
    const std::int64_t s = v->inventoryItem->availableQuantity;
    const auto& unit = orderable().quantityUnitId;
    if (unit && environment.units) {
        if (const auto factor = environment.units->conversionFactorFor(*unit)) {
            std::string text = QuantityFormatter::formatQuantityForEntry(s, *factor, quantityPrecisionForEntry());
            const std::string symbol = environment.units->symbolFor(*unit);
            if (!symbol.empty()) text += " " + symbol;
            return text;
        }
    }
    return std::to_string(s);
}

std::int64_t OrderableWithDetailsDto::countsAsItems() const {
    const auto& stored = orderable().quantity;
    if (isSoldByMeasure()) {
        if (stored == 0) return 0;
        if (stored && *stored < 0) return -1;
        return 1;
    }
    return stored.value_or(1);
}

std::optional<CurrencyModel> OrderableWithDetailsDto::unitPrice() const {
    const auto& cents = orderable().unitPrice;
    return cents ? std::optional(toCurrencyModel(*cents)) : std::nullopt;
}

std::optional<CurrencyModel> OrderableWithDetailsDto::originalUnitPrice() const {
    const auto& cents = orderable().originalUnitPrice;
    return cents ? std::optional(toCurrencyModel(*cents)) : std::nullopt;
}

std::optional<CurrencyModel> OrderableWithDetailsDto::totalPrice() const {
    const auto& cents = orderable().totalAmount;
    return cents ? std::optional(toCurrencyModel(*cents)) : std::nullopt;
}

std::optional<CurrencyModel> OrderableWithDetailsDto::subTotal() const {
    const auto& row = orderable();
    if (!row.totalAmount) return std::nullopt;
    return toCurrencyModel(*row.totalAmount - row.vatAmount.value_or(0));
}

std::optional<Money> OrderableWithDetailsDto::unitPriceInMoney() const {
    const auto& cents = orderable().unitPrice;
    return cents ? std::optional(Money::fromInt(*cents)) : std::nullopt;
}

std::optional<Money> OrderableWithDetailsDto::totalPriceInMoney() const {
    const auto& cents = orderable().totalAmount;
    return cents ? std::optional(Money::fromInt(*cents)) : std::nullopt;
}

Money OrderableWithDetailsDto::nonDiscountedTotalPrice(const LineEnvironment& environment) const {
    return Money::fromInt(roundedShare(quantity(), orderable().unitPrice.value_or(0), quantityDivisor(environment)));
}

std::optional<std::string> OrderableWithDetailsDto::pricePerUnitLabel(const LineEnvironment& environment) const {
    const auto symbol = quantityUnitSymbol(environment);
    const auto& cents = orderable().unitPrice;
    if (!isShownAsMeasure(environment) || !symbol || !cents) return std::nullopt;
    return Money::fromInt(*cents).toString() + " / " + *symbol;
}

// ---- JSON, text form, hash

Json OrderableWithDetailsDto::toJson() const {
    Json json = map(
        [](const OrderableVariant& v) {
            Json j;
            j["orderable"] = v.orderable.toJson();
            j["variant"] = v.variant.toJson();
            j["product"] = v.product.toJson();
            j["isPaid"] = v.isPaid;
            j["checkoutFields"] = lineJsonList(v.checkoutFields);
            j["variantTypeOptions"] = lineJsonList(v.variantTypeOptions);
            j["isWeighted"] = v.isWeighted;
            j["isMembership"] = v.isMembership;
            j["inventoryItem"] = lineJsonOrNull(v.inventoryItem);
            j["isWeightLabel"] = v.isWeightLabel;
            j["isTotalLabel"] = v.isTotalLabel;
            j["listTakesDiscounts"] = v.listTakesDiscounts;
            return j;
        },
        [](const OrderableMenuItem& m) {
            Json j;
            j["orderable"] = m.orderable.toJson();
            j["menuItem"] = m.menuItem.toJson();
            j["isPaid"] = m.isPaid;
            j["menuItemModel"] = lineJsonOrNull(m.menuItemModel);
            j["listTakesDiscounts"] = m.listTakesDiscounts;
            return j;
        },
        [](const OrderableFee& f) {
            Json j;
            j["orderable"] = f.orderable.toJson();
            j["feeModel"] = f.feeModel.toJson();
            j["isPaid"] = f.isPaid;
            return j;
        },
        [](const OrderableDiscount& d) {
            Json j;
            j["orderable"] = d.orderable.toJson();
            j["discountModel"] = d.discountModel.toJson();
            j["isPaid"] = d.isPaid;
            return j;
        },
        [](const OrderableAddOn& a) {
            Json j;
            j["orderable"] = a.orderable.toJson();
            j["addonGroupItem"] = a.addonGroupItem.toJson();
            j["isPaid"] = a.isPaid;
            j["isRemovedDefault"] = a.isRemovedDefault;
            return j;
        },
        [](const OrderableTip& t) {
            Json j;
            j["orderable"] = t.orderable.toJson();
            j["isPaid"] = t.isPaid;
            return j;
        },
        [](const OrderableProductionMessage& p) {
            Json j;
            j["orderable"] = p.orderable.toJson();
            j["productionMessageModel"] = p.productionMessageModel.toJson();
            j["isPaid"] = p.isPaid;
            return j;
        });
    json["type"] = std::string(tag());
    return json;
}

OrderableWithDetailsDto OrderableWithDetailsDto::fromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("OrderableWithDetailsDto must be a JSON object");
    const auto typeIt = json.find("type");
    const std::string type = typeIt != json.end() && typeIt->is_string() ? typeIt->get<std::string>() : std::string();
    const auto row = [&json](std::string_view tag) {
        return OrderableModel::fromJson(lineJsonObject(json, tag, "orderable"));
    };
    if (type == OrderableVariant::kTag) {
        constexpr auto tag = OrderableVariant::kTag;
        OrderableVariant v;
        v.orderable = row(tag);
        v.variant = VariantDto::fromJson(lineJsonObject(json, tag, "variant"));
        v.product = catalogue::ProductModel::fromJson(lineJsonObject(json, tag, "product"));
        v.isPaid = lineJsonBool(json, tag, "isPaid");
        v.checkoutFields = lineJsonObjects<OrderableCheckoutFieldWithCheckOutFieldDTO>(json, tag, "checkoutFields");
        v.variantTypeOptions = lineJsonObjects<catalogue::VariantTypeOptionModel>(json, tag, "variantTypeOptions");
        v.isWeighted = lineJsonBool(json, tag, "isWeighted");
        v.isMembership = lineJsonBool(json, tag, "isMembership");
        v.inventoryItem = lineJsonOptionalObject<InventoryItemDto>(json, tag, "inventoryItem");
        v.isWeightLabel = lineJsonBoolOr(json, tag, "isWeightLabel", false);
        v.isTotalLabel = lineJsonBoolOr(json, tag, "isTotalLabel", false);
        v.listTakesDiscounts = lineJsonBoolOr(json, tag, "listTakesDiscounts", true);
        return v;
    }
    if (type == OrderableMenuItem::kTag) {
        constexpr auto tag = OrderableMenuItem::kTag;
        OrderableMenuItem m;
        m.orderable = row(tag);
        m.menuItem = MenuItemDto::fromJson(lineJsonObject(json, tag, "menuItem"));
        m.isPaid = lineJsonBool(json, tag, "isPaid");
        m.menuItemModel = lineJsonOptionalObject<catalogue::MenuItemModel>(json, tag, "menuItemModel");
        m.listTakesDiscounts = lineJsonBoolOr(json, tag, "listTakesDiscounts", true);
        return m;
    }
    if (type == OrderableFee::kTag) {
        constexpr auto tag = OrderableFee::kTag;
        return OrderableFee{row(tag), catalogue::FeesModel::fromJson(lineJsonObject(json, tag, "feeModel")),
                            lineJsonBool(json, tag, "isPaid")};
    }
    if (type == OrderableDiscount::kTag) {
        constexpr auto tag = OrderableDiscount::kTag;
        return OrderableDiscount{row(tag),
                                 pricing_storage::DiscountModel::fromJson(lineJsonObject(json, tag, "discountModel")),
                                 lineJsonBool(json, tag, "isPaid")};
    }
    if (type == OrderableAddOn::kTag) {
        constexpr auto tag = OrderableAddOn::kTag;
        return OrderableAddOn{row(tag),
                              catalogue::AddonGroupItemModel::fromJson(lineJsonObject(json, tag, "addonGroupItem")),
                              lineJsonBool(json, tag, "isPaid"), lineJsonBoolOr(json, tag, "isRemovedDefault", false)};
    }
    if (type == OrderableTip::kTag) {
        return OrderableTip{row(OrderableTip::kTag), lineJsonBool(json, OrderableTip::kTag, "isPaid")};
    }
    if (type == OrderableProductionMessage::kTag) {
        constexpr auto tag = OrderableProductionMessage::kTag;
        return OrderableProductionMessage{
            row(tag), db::models::ProductionMessageModel::fromJson(lineJsonObject(json, tag, "productionMessageModel")),
            lineJsonBool(json, tag, "isPaid")};
    }
    const std::string shown = typeIt == json.end() || typeIt->is_null()
                                  ? std::string("null")
                                  : (typeIt->is_string() ? typeIt->get<std::string>() : typeIt->dump());
    throw std::invalid_argument("OrderableWithDetailsDto: key \"type\": Invalid union type \"" + shown + "\"!");
}

std::string OrderableWithDetailsDto::toString() const {
    const std::string fields = map(
        [](const OrderableVariant& v) {
            return "orderable: " + v.orderable.toString() + ", variant: " + v.variant.toString() +
                   ", product: " + v.product.toString() + ", isPaid: " + lineFlagText(v.isPaid) +
                   ", checkoutFields: " + lineListText(v.checkoutFields) +
                   ", variantTypeOptions: " + lineListText(v.variantTypeOptions) +
                   ", isWeighted: " + lineFlagText(v.isWeighted) + ", isMembership: " + lineFlagText(v.isMembership) +
                   ", inventoryItem: " + lineOptionalText(v.inventoryItem) +
                   ", isWeightLabel: " + lineFlagText(v.isWeightLabel) + ", isTotalLabel: " + lineFlagText(v.isTotalLabel) +
                   ", listTakesDiscounts: " + lineFlagText(v.listTakesDiscounts);
        },
        [](const OrderableMenuItem& m) {
            return "orderable: " + m.orderable.toString() + ", menuItem: " + m.menuItem.toString() +
                   ", isPaid: " + lineFlagText(m.isPaid) + ", menuItemModel: " + lineOptionalText(m.menuItemModel) +
                   ", listTakesDiscounts: " + lineFlagText(m.listTakesDiscounts);
        },
        [](const OrderableFee& f) {
            return "orderable: " + f.orderable.toString() + ", feeModel: " + f.feeModel.toString() +
                   ", isPaid: " + lineFlagText(f.isPaid);
        },
        [](const OrderableDiscount& d) {
            return "orderable: " + d.orderable.toString() + ", discountModel: " + d.discountModel.toString() +
                   ", isPaid: " + lineFlagText(d.isPaid);
        },
        [](const OrderableAddOn& a) {
            return "orderable: " + a.orderable.toString() + ", addonGroupItem: " + a.addonGroupItem.toString() +
                   ", isPaid: " + lineFlagText(a.isPaid) + ", isRemovedDefault: " + lineFlagText(a.isRemovedDefault);
        },
        [](const OrderableTip& t) { return "orderable: " + t.orderable.toString() + ", isPaid: " + lineFlagText(t.isPaid); },
        [](const OrderableProductionMessage& p) {
            return "orderable: " + p.orderable.toString() +
                   ", productionMessageModel: " + p.productionMessageModel.toString() +
                   ", isPaid: " + lineFlagText(p.isPaid);
        });
    return "OrderableWithDetailsDto." + std::string(tag()) + "(" + fields + ")";
}

std::size_t OrderableWithDetailsDto::hash() const {
    std::size_t seed = 0x6a09e667f3bcc908ULL;
    rv::combine(seed, _case.index());
    rv::combine(seed, orderable().hash());
    rv::combine(seed, isPaid() ? 1 : 0);
    map(
        [&seed](const OrderableVariant& v) {
            rv::combine(seed, v.variant.hash());
            rv::combine(seed, v.product.hash());
            rv::combine(seed, v.checkoutFields.size());
            for (const auto& field : v.checkoutFields) rv::combine(seed, field.hash());
            rv::combine(seed, v.variantTypeOptions.size());
            for (const auto& option : v.variantTypeOptions) rv::combine(seed, option.hash());
            for (bool flag : {v.isWeighted, v.isMembership, v.isWeightLabel, v.isTotalLabel, v.listTakesDiscounts}) {
                rv::combine(seed, flag ? 1 : 0);
            }
            rv::combine(seed, v.inventoryItem ? v.inventoryItem->hash() : 0);
        },
        [&seed](const OrderableMenuItem& m) {
            rv::combine(seed, m.menuItem.hash());
            rv::combine(seed, m.menuItemModel ? m.menuItemModel->hash() : 0);
            rv::combine(seed, m.listTakesDiscounts ? 1 : 0);
        },
        [&seed](const OrderableFee& f) { rv::combine(seed, f.feeModel.hash()); },
        [&seed](const OrderableDiscount& d) { rv::combine(seed, d.discountModel.hash()); },
        [&seed](const OrderableAddOn& a) {
            rv::combine(seed, a.addonGroupItem.hash());
            rv::combine(seed, a.isRemovedDefault ? 1 : 0);
        },
        [](const OrderableTip&) {},
        [&seed](const OrderableProductionMessage& p) { rv::combine(seed, lineRecordHash(p.productionMessageModel)); });
    return seed;
}

}  // namespace brelo::ordering
