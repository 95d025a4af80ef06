#include "app/features/pricing_storage/domain/discount_model.h"

#include "app/database/enum_support.h"
#include "app/database/models/iso_time.h"
#include "app/database/models/json_read.h"
#include "app/database/models/value_support.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace brelo::pricing_storage {

namespace rv = db::models::value;
namespace json_read = db::models::json_read;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view kDiscountModelOwner = "DiscountModel";

Json discountModelOptionalInt(const std::optional<std::int64_t>& value) {
    return value ? Json(*value) : Json(nullptr);
}
Json discountModelOptionalText(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

template <typename Row>
std::string discountRowListText(const std::vector<Row>& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += ", ";
        out += rows[i].toString();
    }
    return out + "]";
}

}  // namespace

DiscountModel DiscountModel::fromDiscount(const db::Discount& row, std::vector<std::string> types) {
    DiscountModel out;
    out.id = row.id;
    out.code = row.code;
    out.description = row.description;
    out.type = row.type;
    out.minimumAmount = row.minimumAmount;
    out.maximumAmount = row.maximumAmount;
    out.amount = row.amount;
    out.applyOnBlocks = row.applyOnBlocks;
    out.active = row.active;
    out.automatic = row.automatic;
    out.generateLoyalty = row.generateLoyalty;
    out.validFrom = row.validFrom;
    out.expiresAt = row.expiresAt;
    out.discountableTypes = std::move(types);
    return out;
}

DiscountModel DiscountModel::fromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("DiscountModel: not a JSON object");
    DiscountModel out;
    out.id = json_read::optionalTruncated(json, "id", kDiscountModelOwner);
    out.code = json_read::optionalText(json, "code", kDiscountModelOwner);
    out.description = json_read::optionalText(json, "description", kDiscountModelOwner);
    out.type = rv::optionalCode<DiscountTypeEnum>(json, "type", kDiscountModelOwner);
    out.minimumAmount = json_read::optionalTruncated(json, "minimumAmount", kDiscountModelOwner);
    out.maximumAmount = json_read::optionalTruncated(json, "maximumAmount", kDiscountModelOwner);
    out.amount = json_read::optionalTruncated(json, "amount", kDiscountModelOwner);
    out.applyOnBlocks = json_read::optionalTruncated(json, "applyOnBlocks", kDiscountModelOwner);
    out.active = json_read::optionalTruncated(json, "active", kDiscountModelOwner);
    out.automatic = json_read::optionalTruncated(json, "automatic", kDiscountModelOwner);
    out.generateLoyalty = json_read::optionalTruncated(json, "generate_loyalty", kDiscountModelOwner);
    out.validFrom = json_read::optionalText(json, "validFrom", kDiscountModelOwner);
    out.expiresAt = json_read::optionalTime(json, "expiresAt", kDiscountModelOwner);
    const Json& types = json_read::at(json, "discountableTypes");
    if (!types.is_null()) {
        if (!types.is_array()) throw std::invalid_argument("DiscountModel: \"discountableTypes\" is not a list");
        for (const auto& type : types) {
            if (!type.is_string()) throw std::invalid_argument("DiscountModel: \"discountableTypes\" holds a non-text");
            out.discountableTypes.push_back(type.get<std::string>());
        }
    }
    return out;
}

Json DiscountModel::toJson() const {
    Json out = Json::object();
    out["id"] = discountModelOptionalInt(id);
    out["code"] = discountModelOptionalText(code);
    out["description"] = discountModelOptionalText(description);
    out["type"] = type ? Json(std::string(db::enumCode(*type))) : Json(nullptr);
    out["minimumAmount"] = discountModelOptionalInt(minimumAmount);
    out["maximumAmount"] = discountModelOptionalInt(maximumAmount);
    out["amount"] = discountModelOptionalInt(amount);
    out["applyOnBlocks"] = discountModelOptionalInt(applyOnBlocks);
    out["active"] = discountModelOptionalInt(active);
    out["automatic"] = discountModelOptionalInt(automatic);
    out["generate_loyalty"] = discountModelOptionalInt(generateLoyalty);
    out["validFrom"] = discountModelOptionalText(validFrom);
    out["expiresAt"] = db::models::isoOrNull(expiresAt);
    Json types = Json::array();
    for (const auto& type : discountableTypes) types.push_back(type);
    out["discountableTypes"] = std::move(types);
    return out;
}

std::string DiscountModel::toString() const {
    std::string types = "[";
    for (std::size_t i = 0; i < discountableTypes.size(); ++i) {
        if (i > 0) types += ", ";
        types += discountableTypes[i];
    }
    types += "]";
    return "DiscountModel(id: " + rv::text(id) + ", code: " + rv::text(code) + ", description: " +
           rv::text(description) + ", type: " + rv::text(type) + ", minimumAmount: " + rv::text(minimumAmount) +
           ", maximumAmount: " + rv::text(maximumAmount) + ", amount: " + rv::text(amount) +
           ", applyOnBlocks: " + rv::text(applyOnBlocks) + ", active: " + rv::text(active) +
           ", automatic: " + rv::text(automatic) + ", generateLoyalty: " + rv::text(generateLoyalty) +
           ", validFrom: " + rv::text(validFrom) + ", expiresAt: " +
           (expiresAt ? db::models::isoTextFromMicros(*expiresAt) : std::string("null")) +
           ", discountableTypes: " + types + ")";
}

std::size_t DiscountModel::hash() const {
    std::size_t seed = typeid(DiscountModel).hash_code();
    rv::hashField(seed, id);
    rv::hashField(seed, code);
    rv::hashField(seed, description);
    rv::hashField(seed, type);
    rv::hashField(seed, minimumAmount);
    rv::hashField(seed, maximumAmount);
    rv::hashField(seed, amount);
    rv::hashField(seed, applyOnBlocks);
    rv::hashField(seed, active);
    rv::hashField(seed, automatic);
    rv::hashField(seed, generateLoyalty);
    rv::hashField(seed, validFrom);
    rv::hashField(seed, expiresAt);
    rv::combine(seed, discountableTypes.size());
    for (const auto& type : discountableTypes) rv::hashField(seed, type);
    return seed;
}

bool DiscountModel::isTaxonBased() const {
    return std::find(discountableTypes.begin(), discountableTypes.end(), "taxon") != discountableTypes.end();
}

bool DiscountModel::isMenuTaxonBased() const {
    return std::find(discountableTypes.begin(), discountableTypes.end(), "menu_taxon") != discountableTypes.end();
}

std::string BxgyDiscountDto::toString() const {
    return "BxgyDiscountDto(discount: " + discount.toString() + ", rule: " + rule.toString() +
           ", entitledItems: " + discountRowListText(entitledItems) + ", requisites: " +
           discountRowListText(requisites) + ", exclusions: " + discountRowListText(exclusions) + ")";
}

std::size_t BxgyDiscountDto::hash() const {
    std::size_t seed = typeid(BxgyDiscountDto).hash_code();
    rv::combine(seed, discount.hash());
    rv::combine(seed, rule.hash());
    rv::hashField(seed, entitledItems);
    rv::hashField(seed, requisites);
    rv::hashField(seed, exclusions);
    return seed;
}

}  // namespace brelo::pricing_storage
