#include "app/features/ordering/presentation/ordering_content/checkout_actions_resolver.h"

#include <algorithm>

namespace brelo::ordering::CheckoutActionsResolver {

std::vector<CheckoutActionEnum> resolveOrder(const std::optional<std::vector<CheckoutActionEnum>>& configured) {
    if (!configured) return {CheckoutActionEnum::preBill, CheckoutActionEnum::giftReceipt, CheckoutActionEnum::combinedPrint};
    std::vector<CheckoutActionEnum> actions;
    for (const auto action : *configured) {
        if (action == CheckoutActionEnum::unknown) continue;
        if (std::find(actions.begin(), actions.end(), action) != actions.end()) continue;
        actions.push_back(action);
    }
    return actions;
}

bool isVisible(const std::optional<std::vector<CheckoutActionEnum>>& configured) {
    if (!configured) return true;
    return std::find(configured->begin(), configured->end(), CheckoutActionEnum::giftReceipt) != configured->end();
}

}  // namespace brelo::ordering::CheckoutActionsResolver
