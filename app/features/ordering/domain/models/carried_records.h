#pragma once

// Records the order read model carries from other subsystems: the owners' records where they
// exist, and stand-ins for those whose owners do not provide one yet, each the least the read
// model needs (its JSON passed through unchanged). When an owner's record lands, its alias
// replaces the stand-in; the read model only relies on fromJson/toJson (for the JSON-carried
// ones), ==, hash() and toString().

#include "app/database/generated/enums.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace brelo::ordering {

// A record that travels as its JSON object and compares by it. Reading requires an object.
template <typename Tag>
struct JsonCarriedRecord {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();

    static JsonCarriedRecord fromJson(const nlohmann::ordered_json& value) {
        if (!value.is_object()) throw nlohmann::ordered_json::type_error::create(302, std::string(Tag::name) + " must be an object", &value);
        return JsonCarriedRecord{value};
    }
    nlohmann::ordered_json toJson() const { return json; }
    std::string toString() const {
        // Appended piece by piece: g++ 12 warns falsely (array-bounds) on a chain of `+` here.
        std::string text(Tag::name);
        text.append("(").append(json.dump()).append(")");
        return text;
    }
    std::size_t hash() const { return std::hash<std::string>{}(json.dump()); }
    bool operator==(const JsonCarriedRecord&) const = default;
};

struct LoyaltyBalanceTag { static constexpr const char* name = "LoyaltyBalanceResponse"; };
struct LineCheckoutFieldTag { static constexpr const char* name = "OrderableCheckoutFieldWithCheckOutFieldDTO"; };

// A loyalty balance: the read model never fills it, it only travels through JSON and copies.
using LoyaltyBalanceResponse = JsonCarriedRecord<LoyaltyBalanceTag>;
// A table and its group, the order storage's records.
using order_storage::TableGroupModel;
using order_storage::TableModel;
// A checkout-field value stored for a line, with its field definition.
using OrderableCheckoutFieldWithCheckOutFieldDTO = JsonCarriedRecord<LineCheckoutFieldTag>;

// A discount applied to an order and an automatic discount that staff removed from an order:
// the stored rows of the pricing and order storages.
using db::DiscountApplication;
using db::LocalOrderDiscountRemoval;

}  // namespace brelo::ordering
