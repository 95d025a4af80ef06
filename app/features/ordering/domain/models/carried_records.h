#pragma once

// Records the order read model carries whose owning subsystems do not provide them here yet:
// each is the least the read model needs (JSON passed through unchanged, or the fields the
// views compare). When the owner's record lands, its alias replaces the one below; the read
// model only relies on fromJson/toJson (for the JSON-carried ones), ==, hash() and toString().

#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A discount applied to an order (discountable type "order"), as far as the read model
// compares it.
struct DiscountApplication {
    std::optional<std::string> id;
    std::optional<std::int64_t> discountId;
    std::optional<std::string> code;
    std::optional<std::string> title;
    std::optional<db::DiscountTypeEnum> valueType;
    std::optional<std::int64_t> value;
    std::optional<db::DiscountTargetSelectionEnum> targetSelection;
    std::optional<std::int64_t> totalAllocatedAmount;
    std::optional<std::int64_t> createdAt;  // µs since the epoch, UTC
    std::optional<std::int64_t> deletedAt;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const DiscountApplication&) const = default;
};

// An automatic discount that staff removed from an order.
struct LocalOrderDiscountRemoval {
    std::string orderId;
    std::int64_t discountId = 0;
    std::string kind;
    std::optional<std::string> title;
    std::optional<std::string> removedByUserId;
    std::optional<std::int64_t> createdAt;  // µs since the epoch, UTC

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const LocalOrderDiscountRemoval&) const = default;
};

}  // namespace brelo::ordering
