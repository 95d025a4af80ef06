#include "app/features/ordering/domain/line_additions/item_options.h"

#include <functional>
#include <stdexcept>

namespace brelo::ordering {

namespace {

std::size_t combineItemOptionHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

const nlohmann::ordered_json& itemOptionsKey(const nlohmann::ordered_json& json, const char* key) {
    if (!json.is_object() || !json.contains(key)) throw std::invalid_argument(std::string("missing key: ") + key);
    return json.at(key);
}

std::string itemOptionsText(const nlohmann::ordered_json& json, const char* key) {
    const auto& value = itemOptionsKey(json, key);
    if (!value.is_string()) throw std::invalid_argument(std::string("not a text: ") + key);
    return value.get<std::string>();
}

}  // namespace

nlohmann::ordered_json CartItemId::toJson() const {
    if (isInt()) return std::get<std::int64_t>(_value);
    return std::get<std::string>(_value);
}

CartItemId CartItemId::fromJson(const nlohmann::ordered_json& json) {
    if (json.is_number_integer()) return intId(json.get<std::int64_t>());
    if (json.is_string()) return stringId(json.get<std::string>());
    throw std::invalid_argument("CartItemId is neither an integer nor a text");
}

std::string CartItemId::toString() const {
    if (isInt()) return "CartItemId.intId(value: " + std::to_string(std::get<std::int64_t>(_value)) + ")";
    return "CartItemId.stringId(value: " + std::get<std::string>(_value) + ")";
}

std::size_t CartItemId::hash() const { return std::hash<std::variant<std::int64_t, std::string>>{}(_value); }

nlohmann::ordered_json VariantTypeModel::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id.toJson();
    json["name"] = name;
    return json;
}

VariantTypeModel VariantTypeModel::fromJson(const nlohmann::ordered_json& json) {
    return VariantTypeModel{.id = CartItemId::fromJson(itemOptionsKey(json, "id")), .name = itemOptionsText(json, "name")};
}

std::size_t VariantTypeModel::hash() const { return combineItemOptionHash(id.hash(), std::hash<std::string>{}(name)); }

nlohmann::ordered_json ItemOptionsWithGroupModel::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id.toJson();
    json["value"] = value;
    json["variant_type"] = variantType.toJson();
    json["quantity"] = quantity ? nlohmann::ordered_json(*quantity) : nlohmann::ordered_json(nullptr);
    return json;
}

ItemOptionsWithGroupModel ItemOptionsWithGroupModel::fromJson(const nlohmann::ordered_json& json) {
    ItemOptionsWithGroupModel model{.id = CartItemId::fromJson(itemOptionsKey(json, "id")),
                                    .value = itemOptionsText(json, "value"),
                                    .variantType = VariantTypeModel::fromJson(itemOptionsKey(json, "variant_type"))};
    if (json.contains("quantity") && !json.at("quantity").is_null()) {
        if (!json.at("quantity").is_number_integer()) throw std::invalid_argument("not an integer: quantity");
        model.quantity = json.at("quantity").get<std::int64_t>();
    }
    return model;
}

std::size_t ItemOptionsWithGroupModel::hash() const {
    std::size_t seed = id.hash();
    seed = combineItemOptionHash(seed, std::hash<std::string>{}(value));
    seed = combineItemOptionHash(seed, variantType.hash());
    return combineItemOptionHash(seed, quantity ? std::hash<std::int64_t>{}(*quantity) : 0);
}

}  // namespace brelo::ordering
