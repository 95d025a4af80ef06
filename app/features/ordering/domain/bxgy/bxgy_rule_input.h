#pragma once

// One live buy-X-get-Y offer as the evaluator sees it: how many units to buy, what it rewards
// and how, which units count as buy units and which can be rewarded. An immutable value.

#include "app/database/generated/enums.h"
#include "app/features/ordering/domain/bxgy/bxgy_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

using db::BxgyCountByEnum;
using db::BxgyPoolEnum;

struct BxgyRuleInputDto {
    std::int64_t discountId = 0;
    // Units to buy per application; the size of a bundle; the count a "PERCENTAGE_EACH" pool
    // must reach.
    std::int64_t buyQuantity = 0;
    BxgyRewardTypeEnum rewardType = BxgyRewardTypeEnum::free;
    // Hundredths of a percent for the two percentage kinds, minor units for "FIXED_AMOUNT"
    // (off each rewarded unit) and "BUNDLE_PRICE" (the price of a bundle), 0 for "FREE".
    std::int64_t rewardValue = 0;
    // What counts as a buy unit; an empty list matches every unit.
    std::vector<BxgyRuleMatcherDto> requisites;
    std::vector<BxgyRuleEntitledMatcherDto> entitledItems;
    // Cap on applications (bundles); none: no cap. "PERCENTAGE_EACH" ignores it.
    std::optional<std::int64_t> maxApplications;
    std::optional<std::string> discountCode;
    std::optional<std::string> discountDescription;
    BxgyCountByEnum countBy = BxgyCountByEnum::unit;
    BxgyPoolEnum pool = BxgyPoolEnum::listed;
    // Variant ids kept out of an "all_items" pool; a set, so their order plays no part.
    std::set<std::string> excludedVariantIds;

    // "BxgyRuleInputDto(discountId: 1, buyQuantity: 2, rewardType: BxgyRewardTypeEnum.free, ...,
    // excludedVariantIds: {7, 9})".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const BxgyRuleInputDto&) const = default;
};

}  // namespace brelo::ordering
