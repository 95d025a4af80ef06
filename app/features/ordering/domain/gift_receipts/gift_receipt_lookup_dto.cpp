#include "app/features/ordering/domain/gift_receipts/gift_receipt_lookup_dto.h"

#include "app/database/enum_support.h"
#include "app/database/models/iso_time.h"
#include "app/utils/clock.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

using Json = nlohmann::ordered_json;

namespace {

// The value under `key` of an object; null for anything else or a missing key.
const Json* giftLookupMember(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The value at a path of keys through nested objects.
const Json* giftLookupPath(const Json& object, std::initializer_list<const char*> keys) {
    const Json* current = &object;
    for (const char* key : keys) {
        current = giftLookupMember(*current, key);
        if (!current) return nullptr;
    }
    return current;
}

std::optional<std::string> giftLookupText(const Json* value) {
    if (value && value->is_string()) return value->get<std::string>();
    return std::nullopt;
}

// A number as whole minor units, the fraction dropped; a number no 64-bit integer holds makes
// the object unreadable.
std::int64_t giftLookupTruncated(const Json& number, const char* key) {
    if (number.is_number_integer() && !number.is_number_unsigned()) return number.get<std::int64_t>();
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(value);
        }
    } else {
        const double value = std::trunc(number.get<double>());
        // 2^63 is exactly representable; anything from it up does not fit.
        if (std::isfinite(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
            return static_cast<std::int64_t>(value);
        }
    }
    throw GiftReceiptFormatException(std::string("Unreadable gift receipt: \"") + key +
                                     "\" is out of range: " + number.dump());
}

std::optional<std::int64_t> giftLookupWholeNumber(const Json* value, const char* key) {
    if (value && value->is_number()) return giftLookupTruncated(*value, key);
    return std::nullopt;
}

// The money rule: a number of minor units, or an object's "amount"; any other value is 0.
std::int64_t giftLookupMoney(const Json* value, const char* key) {
    if (!value) return 0;
    if (value->is_number()) return giftLookupTruncated(*value, key);
    if (value->is_object()) {
        const Json* amount = giftLookupMember(*value, "amount");
        if (!amount || amount->is_null()) return 0;
        if (amount->is_number()) return giftLookupTruncated(*amount, key);
        throw GiftReceiptFormatException(std::string("Unreadable gift receipt: the \"amount\" of \"") + key +
                                         "\" is not a number: " + amount->dump());
    }
    return 0;
}

std::optional<std::int64_t> giftLookupOptionalMoney(const Json& object, const char* key) {
    const Json* value = giftLookupMember(object, key);
    if (!value || value->is_null()) return std::nullopt;
    return giftLookupMoney(value, key);
}

// The time rule: ISO-8601 text; anything else, or text that does not parse, is no time.
std::optional<std::int64_t> giftLookupTime(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    try {
        return db::models::markedTimeFromIsoText(value->get_ref<const std::string&>()).micros;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::string giftLookupRequiredText(const Json& object, const char* key) {
    const Json* value = giftLookupMember(object, key);
    if (!value || !value->is_string()) {
        throw GiftReceiptFormatException(std::string("Unreadable gift receipt: \"") + key + "\" is not a text: " +
                                         (value ? value->dump() : std::string("missing")));
    }
    return value->get<std::string>();
}

GiftReceiptStateEnum giftLookupState(const Json* value) {
    if (value && value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (const auto state = db::matchEnum<GiftReceiptStateEnum>(text, db::CodeMatch::BothUpper)) return *state;
        throw GiftReceiptFormatException("Unknown gift-receipt state: " + text);
    }
    throw GiftReceiptFormatException("Unknown gift-receipt state: " + (value ? value->dump() : std::string("null")));
}

// "item"."type" as an order-line kind; none for a kind the till does not know.
std::optional<db::OrderableTypeEnum> giftLookupKind(const Json& element) {
    const auto type = giftLookupText(giftLookupPath(element, {"item", "type"}));
    if (!type) return std::nullopt;
    return db::matchEnum<db::OrderableTypeEnum>(*type, db::CodeMatch::Exact);
}

// An id of the wire (number or text) as text.
std::optional<std::string> giftLookupIdText(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer()) return value->dump();
    if (value->is_number()) return std::to_string(giftLookupTruncated(*value, "id"));
    return value->dump();
}

std::optional<std::string> giftLookupSourceTitle(const Json& source) {
    for (const auto& path : {std::initializer_list<const char*>{"item", "value", "product", "title"},
                             std::initializer_list<const char*>{"item", "value", "title"},
                             std::initializer_list<const char*>{"item", "value", "name"}}) {
        if (auto title = giftLookupText(giftLookupPath(source, path))) return title;
    }
    for (const char* key : {"product_name", "masked_product_name"}) {
        auto title = giftLookupText(giftLookupMember(source, key));
        if (title && !title->empty()) return title;
    }
    return std::nullopt;
}

std::optional<std::string> giftLookupVariantOptions(const Json& source) {
    const Json* options = giftLookupPath(source, {"item", "value", "variant_type_options"});
    if (!options || !options->is_array()) return std::nullopt;
    std::string joined;
    bool any = false;
    for (const auto& option : *options) {
        const auto value = giftLookupText(giftLookupMember(option, "value"));
        if (!value || value->empty()) continue;
        joined += (any ? ", " : "") + *value;
        any = true;
    }
    return any ? std::optional<std::string>(joined) : std::nullopt;
}

order_storage::OrderableModel giftLookupSourceLine(const Json& source, const std::optional<std::string>& title) {
    order_storage::OrderableModel line;
    line.id = giftLookupText(giftLookupMember(source, "id"));
    line.orderableType = giftLookupKind(source);
    line.orderableId = giftLookupIdText(giftLookupPath(source, {"item", "value", "id"}));
    line.quantity = giftLookupWholeNumber(giftLookupMember(source, "quantity"), "quantity");
    line.priceListId = giftLookupText(giftLookupMember(source, "price_list_id"));
    line.productName = giftLookupText(giftLookupMember(source, "masked_product_name"));
    if (!line.productName) line.productName = title;
    line.vatId = giftLookupWholeNumber(giftLookupPath(source, {"item", "value", "tax", "id"}), "tax");
    line.unitId = giftLookupWholeNumber(giftLookupPath(source, {"item", "value", "pricing_unit", "id"}), "pricing_unit");
    return line;
}

std::optional<order_storage::OrderableModel> giftLookupChild(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto kind = giftLookupKind(element);
    const Json* itemId = giftLookupPath(element, {"item", "value", "id"});
    if (!kind || !itemId || itemId->is_null()) return std::nullopt;
    order_storage::OrderableModel child;
    child.id = giftLookupText(giftLookupMember(element, "id"));
    child.orderableType = kind;
    child.orderableId = giftLookupIdText(itemId);
    child.quantity = giftLookupWholeNumber(giftLookupMember(element, "quantity"), "quantity").value_or(1);
    const std::int64_t unitPrice = giftLookupMoney(giftLookupMember(element, "unit_price"), "unit_price");
    child.unitPrice = unitPrice;
    child.originalUnitPrice = unitPrice;
    child.totalAmount = unitPrice;
    child.discountedUnitPrice = unitPrice;
    child.undiscountedTotal = unitPrice;
    child.vatAmount = giftLookupMoney(giftLookupMember(element, "vat_amount"), "vat_amount");
    child.productName = giftLookupText(giftLookupPath(element, {"item", "value", "name"}));
    for (const char* key : {"vat_id", "vat_rate_id"}) {
        child.vatId = giftLookupWholeNumber(giftLookupPath(element, {"item", "value", key}), key);
        if (child.vatId) break;
    }
    if (!child.vatId) child.vatId = giftLookupWholeNumber(giftLookupPath(element, {"item", "value", "vat_rate", "id"}), "vat_rate");
    return child;
}

}  // namespace

bool GiftReceiptLookupDto::isPastExpiry(const Clock& clock) const { return expiresAt && *expiresAt < clock.nowMicros(); }

std::int64_t GiftReceiptLookupDto::unitTotalPaidWithFees() const {
    if (sourceChildren.empty()) return unitTotalValuePaid.value_or(unitValuePaid);
    std::int64_t total = unitValuePaid;
    for (const auto& child : sourceChildren) total += child.unitPrice.value_or(0);
    return total;
}

GiftReceiptLookupDto GiftReceiptLookupDto::fromJson(const Json& json, std::int64_t now) {
    if (!json.is_object()) throw GiftReceiptFormatException("Unreadable gift receipt: not an object: " + json.dump());
    GiftReceiptLookupDto dto;
    dto.id = giftLookupRequiredText(json, "id");
    dto.code = giftLookupRequiredText(json, "code");
    dto.orderId = giftLookupRequiredText(json, "order_id");
    dto.sourceOrderableId = giftLookupRequiredText(json, "source_orderable_id");
    dto.state = giftLookupState(giftLookupMember(json, "state"));
    const Json* valuePaid = giftLookupMember(json, "unit_value_paid");
    const Json* vatAmount = giftLookupMember(json, "unit_vat_amount");
    dto.unitValuePaid = giftLookupMoney(valuePaid, "unit_value_paid");
    dto.unitVatAmount = giftLookupMoney(vatAmount, "unit_vat_amount");
    dto.unitFeeAmount = giftLookupOptionalMoney(json, "unit_fee_amount");
    dto.unitFeeVatAmount = giftLookupOptionalMoney(json, "unit_fee_vat_amount");
    dto.unitTotalValuePaid = giftLookupOptionalMoney(json, "unit_total_value_paid");
    auto currency = giftLookupText(giftLookupMember(json, "currency"));
    if (!currency && valuePaid) currency = giftLookupText(giftLookupMember(*valuePaid, "currency"));
    if (!currency && vatAmount) currency = giftLookupText(giftLookupMember(*vatAmount, "currency"));
    dto.currency = currency.value_or("");
    const Json* expired = giftLookupMember(json, "is_expired");
    dto.isExpired = expired && expired->is_boolean() && expired->get<bool>();
    dto.issuedAt = giftLookupTime(giftLookupMember(json, "issued_at")).value_or(now);
    dto.expiresAt = giftLookupTime(giftLookupMember(json, "expires_at"));
    dto.returnedAt = giftLookupTime(giftLookupMember(json, "returned_at"));
    dto.returnedOrderId = giftLookupText(giftLookupMember(json, "returned_order_id"));
    dto.returnedOrderableId = giftLookupText(giftLookupMember(json, "returned_orderable_id"));

    const Json* source = giftLookupMember(json, "source_orderable");
    if (source && source->is_object()) {
        dto.sourceTitle = giftLookupSourceTitle(*source);
        dto.sourceVariantOptions = giftLookupVariantOptions(*source);
        try {
            dto.sourceOrderable = giftLookupSourceLine(*source, dto.sourceTitle);
        } catch (const std::exception&) {
            dto.sourceOrderable.reset();  // the title still names the item
        }
        if (const Json* children = giftLookupMember(*source, "children"); children && children->is_array()) {
            for (const auto& element : *children) {
                try {
                    if (auto child = giftLookupChild(element)) dto.sourceChildren.push_back(std::move(*child));
                } catch (const std::exception&) {
                    // A child that cannot be read is left out; the others stay in order.
                }
            }
        }
    }
    return dto;
}

Json GiftReceiptLookupDto::toJson() const {
    const auto optional = [](const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); };
    const auto optionalText = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); };
    Json json = Json::object();
    json["id"] = id;
    json["code"] = code;
    json["unit_value_paid"] = unitValuePaid;
    json["unit_vat_amount"] = unitVatAmount;
    json["unit_fee_amount"] = optional(unitFeeAmount);
    json["unit_fee_vat_amount"] = optional(unitFeeVatAmount);
    json["unit_total_value_paid"] = optional(unitTotalValuePaid);
    json["currency"] = currency;
    json["state"] = std::string(db::enumCode(state));
    json["is_expired"] = isExpired;
    json["issued_at"] = db::models::isoTextFromMicros(issuedAt);
    json["order_id"] = orderId;
    json["source_orderable_id"] = sourceOrderableId;
    json["expires_at"] = db::models::isoOrNull(expiresAt);
    json["returned_at"] = db::models::isoOrNull(returnedAt);
    json["returned_order_id"] = optionalText(returnedOrderId);
    json["returned_orderable_id"] = optionalText(returnedOrderableId);
    return json;
}

std::vector<Json> giftReceiptRows(const Json& answer) {
    const Json* list = answer.is_array() ? &answer : giftLookupMember(answer, "data");
    std::vector<Json> rows;
    if (!list || !list->is_array()) return rows;
    for (const auto& element : *list) {
        if (element.is_object()) rows.push_back(element);
    }
    return rows;
}

namespace {
std::string giftReturnText(const char* type, const std::optional<std::string>& message, const char* fallback) {
    return std::string(type) + ": " + (message && !message->empty() ? *message : std::string(fallback));
}
}  // namespace

GiftReceiptNotFoundException::GiftReceiptNotFoundException(std::string giftReceiptId)
    : GiftReceiptReturnException("GiftReceiptNotFoundException: no gift receipt for \"" + giftReceiptId + "\""),
      _id(std::move(giftReceiptId)) {}

GiftReceiptAlreadyReturnedException::GiftReceiptAlreadyReturnedException(std::optional<std::string> message)
    : GiftReceiptReturnException(giftReturnText("GiftReceiptAlreadyReturnedException", message,
                                                "this gift receipt has already been returned")),
      message(std::move(message)) {}

GiftReceiptVoidedException::GiftReceiptVoidedException(std::optional<std::string> message)
    : GiftReceiptReturnException(giftReturnText("GiftReceiptVoidedException", message,
                                                "this gift receipt has been voided and can no longer be returned")),
      message(std::move(message)) {}

GiftReceiptExpiredException::GiftReceiptExpiredException()
    : GiftReceiptReturnException("GiftReceiptExpiredException: gift receipt expired") {}

GiftReceiptInvalidReturnLinkageException::GiftReceiptInvalidReturnLinkageException(std::optional<std::string> message)
    : GiftReceiptReturnException(giftReturnText("GiftReceiptInvalidReturnLinkageException", message,
                                                "the refund line is not yet linkable to this return.")),
      message(std::move(message)) {}

GiftReceiptReturnAllowanceExceededException::GiftReceiptReturnAllowanceExceededException(
    std::optional<std::string> message)
    : GiftReceiptReturnException(giftReturnText("GiftReceiptReturnAllowanceExceededException", message,
                                                "all units of this line have already been returned.")),
      message(std::move(message)) {}

}  // namespace brelo::ordering
