#pragma once

// The options of a line as the item sheet edits them: a variant's type options (integer ids)
// and an edited line's add-ons (text ids, with their group as the type and a quantity).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace brelo::ordering {

// An option id, an integer or a text; written to JSON as the bare value.
class CartItemId {
public:
    static CartItemId intId(std::int64_t value) { return CartItemId(value); }
    static CartItemId stringId(std::string value) { return CartItemId(std::move(value)); }

    bool isInt() const { return std::holds_alternative<std::int64_t>(_value); }
    const std::variant<std::int64_t, std::string>& value() const { return _value; }

    nlohmann::ordered_json toJson() const;
    // A JSON integer or text; anything else throws std::invalid_argument.
    static CartItemId fromJson(const nlohmann::ordered_json& json);
    // "CartItemId.intId(value: 3)" or "CartItemId.stringId(value: cheese)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const CartItemId&) const = default;

private:
    explicit CartItemId(std::variant<std::int64_t, std::string> value) : _value(std::move(value)) {}
    std::variant<std::int64_t, std::string> _value;
};

struct VariantTypeModel {
    CartItemId id = CartItemId::intId(0);
    std::string name;

    // {"id", "name"}.
    nlohmann::ordered_json toJson() const;
    static VariantTypeModel fromJson(const nlohmann::ordered_json& json);
    std::size_t hash() const;
    bool operator==(const VariantTypeModel&) const = default;
};

struct ItemOptionsWithGroupModel {
    CartItemId id = CartItemId::intId(0);
    std::string value;
    VariantTypeModel variantType;
    std::optional<std::int64_t> quantity;

    // {"id", "value", "variant_type", "quantity"}; no quantity is written as null.
    nlohmann::ordered_json toJson() const;
    static ItemOptionsWithGroupModel fromJson(const nlohmann::ordered_json& json);
    std::size_t hash() const;
    bool operator==(const ItemOptionsWithGroupModel&) const = default;
};

}  // namespace brelo::ordering
