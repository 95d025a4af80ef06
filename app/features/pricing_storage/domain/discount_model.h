#pragma once

// The discount as the rest of the till sees it, the candidates a discount may reach, and one
// buy-X-get-Y offer with everything the discount engine evaluates it by.

#include "app/database/generated/enums.h"
#include "app/database/generated/tables_pricing.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

using db::DiscountTypeEnum;

// One discount with the kinds of target it has. JSON keys are the field names, except
// "generate_loyalty"; the type is written as its stored code ("PERCENTAGE", ...).
struct DiscountModel {
    std::optional<std::int64_t> id;
    std::optional<std::string> code;
    std::optional<std::string> description;
    std::optional<DiscountTypeEnum> type;
    std::optional<std::int64_t> minimumAmount;
    std::optional<std::int64_t> maximumAmount;
    std::optional<std::int64_t> amount;
    std::optional<std::int64_t> applyOnBlocks;
    std::optional<std::int64_t> active;
    std::optional<std::int64_t> automatic;
    std::optional<std::int64_t> generateLoyalty;
    std::optional<std::string> validFrom;
    std::optional<std::int64_t> expiresAt;  // µs since the epoch, UTC
    std::vector<std::string> discountableTypes;

    // The row field for field (its three bookkeeping times are not carried), with `types`.
    static DiscountModel fromDiscount(const db::Discount& row, std::vector<std::string> types = {});
    // Numbers of any form are truncated; an unknown type code, an "expiresAt" that is not
    // ISO-8601 text or a value of the wrong kind throws std::invalid_argument.
    static DiscountModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // "DiscountModel(id: 1, code: ..., discountableTypes: [taxon])".
    std::string toString() const;
    std::size_t hash() const;

    bool isTaxonBased() const;
    bool isMenuTaxonBased() const;
    bool isTaxonOrMenuTaxonBased() const { return isTaxonBased() || isMenuTaxonBased(); }

    bool operator==(const DiscountModel&) const = default;
};

// The candidates a discount may apply to, each list in the order and with the repetitions of
// the candidates asked about.
struct DiscountEligibilityResult {
    std::vector<std::int64_t> variantIds;
    std::vector<std::int64_t> menuItemIds;

    bool operator==(const DiscountEligibilityResult&) const = default;
};

// A live buy-X-get-Y offer: its discount, its rule and the rule's entitled items, the
// discount's requisites and exclusions, each list in the order the database gave it.
struct BxgyDiscountDto {
    DiscountModel discount;
    db::DiscountBxgyRule rule;
    std::vector<db::DiscountBxgyEntitledItem> entitledItems;
    std::vector<db::DiscountRequisite> requisites;
    std::vector<db::DiscountExclusion> exclusions;

    // "BxgyDiscountDto(discount: ..., rule: ..., entitledItems: [...], requisites: [...],
    // exclusions: [...])".
    std::string toString() const;
    // The type and every field in order, each list element by element: equal offers hash alike.
    std::size_t hash() const;

    bool operator==(const BxgyDiscountDto&) const = default;
};

}  // namespace brelo::pricing_storage
