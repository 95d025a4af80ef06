#pragma once

// The checkout actions the cart may offer, from the configured list: every action by default,
// otherwise the configured ones in their order, each once, without the unknown ones.

#include "app/features/unified_configuration/domain/generated_config_models.h"

#include <optional>
#include <vector>

namespace brelo::ordering {

using unified_config::CheckoutActionEnum;

namespace CheckoutActionsResolver {

// None configured: pre-bill, gift receipt, combined print. An empty list offers nothing.
std::vector<CheckoutActionEnum> resolveOrder(const std::optional<std::vector<CheckoutActionEnum>>& configured);
// Whether the gift-receipt action is offered.
bool isVisible(const std::optional<std::vector<CheckoutActionEnum>>& configured);

}  // namespace CheckoutActionsResolver

}  // namespace brelo::ordering
