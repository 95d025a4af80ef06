#pragma once

// Which buy-X-get-Y offers a cart earns and which of its units each offer uses. Rules that
// share order lines are searched together for the order of application that saves the
// customer most: every order for up to four rules, a few fixed strategies beyond. Pure and
// synchronous; keeps no state, changes none of its inputs.

#include "app/features/ordering/domain/bxgy/bxgy_records.h"
#include "app/features/ordering/domain/bxgy/bxgy_rule_input.h"

#include <cstdint>
#include <vector>

namespace brelo::ordering {

class BxgyEvaluator {
public:
    // The offers earned, in the order their groups and rules were applied. `units` is the
    // cart as single units (one per unit of quantity of each line); rules that cannot be
    // evaluated are dropped silently.
    std::vector<BxgyApplicationResultDto> evaluate(const std::vector<BxgyRuleInputDto>& rules,
                                                   const std::vector<BxgyCartUnitDto>& units) const;

    // Whether some evaluable rule could use the unit, as a buy or pool unit or as a reward.
    static bool canParticipate(const BxgyCartUnitDto& unit, const std::vector<BxgyRuleInputDto>& rules);

    // Whether the rule takes part in an evaluation at all.
    static bool isEvaluable(const BxgyRuleInputDto& rule);

    // The discount one unit earns under a reward kind, on its list price. "BUNDLE_PRICE" has
    // none: std::logic_error.
    static std::int64_t perUnitDiscount(const BxgyCartUnitDto& unit, BxgyRewardTypeEnum type, std::int64_t value);
};

}  // namespace brelo::ordering
