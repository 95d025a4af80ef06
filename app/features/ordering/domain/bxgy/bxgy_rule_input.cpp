#include "app/features/ordering/domain/bxgy/bxgy_rule_input.h"

#include "app/database/models/value_support.h"

namespace brelo::ordering {

namespace rv = db::models::value;

std::string BxgyRuleInputDto::toString() const {
    std::string excluded = "{";
    for (const auto& id : excludedVariantIds) excluded += (excluded.size() > 1 ? ", " : "") + id;
    excluded += "}";
    return "BxgyRuleInputDto(discountId: " + rv::text(discountId) + ", buyQuantity: " + rv::text(buyQuantity) +
           ", rewardType: " + rv::text(rewardType) + ", rewardValue: " + rv::text(rewardValue) +
           ", requisites: " + rv::text(requisites) + ", entitledItems: " + rv::text(entitledItems) +
           ", maxApplications: " + rv::text(maxApplications) + ", discountCode: " + rv::text(discountCode) +
           ", discountDescription: " + rv::text(discountDescription) + ", countBy: " + rv::text(countBy) +
           ", pool: " + rv::text(pool) + ", excludedVariantIds: " + excluded + ")";
}

std::size_t BxgyRuleInputDto::hash() const {
    std::size_t seed = 0x6278677952756c65ULL;
    rv::hashField(seed, discountId);
    rv::hashField(seed, buyQuantity);
    rv::hashField(seed, rewardType);
    rv::hashField(seed, rewardValue);
    rv::hashField(seed, requisites);
    rv::hashField(seed, entitledItems);
    rv::hashField(seed, maxApplications);
    rv::hashField(seed, discountCode);
    rv::hashField(seed, discountDescription);
    rv::hashField(seed, countBy);
    rv::hashField(seed, pool);
    rv::combine(seed, excludedVariantIds.size());
    for (const auto& id : excludedVariantIds) rv::hashField(seed, id);
    return seed;
}

}  // namespace brelo::ordering

namespace brelo::ordering {

std::int64_t BxgyApplicationResultDto::grossSaving() const {
    std::int64_t sum = 0;
    for (const auto& reward : discountedRewards) sum += reward.totalDiscount;
    return sum;
}

}  // namespace brelo::ordering
