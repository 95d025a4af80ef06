#include "app/features/ordering/presentation/cart_filter/cart_filter_cubit.h"

#include "app/features/unified_configuration/domain/unified_config_reader.h"

#include <algorithm>
#include <utility>

namespace brelo::ordering {

namespace {

CartViewFilter firstCartFilter(const std::vector<CartViewFilter>& allowed, CartViewFilter preferred) {
    if (allowed.empty()) return CartViewFilter::all;
    if (allowed.size() == 1) return allowed.front();
    if (std::find(allowed.begin(), allowed.end(), preferred) != allowed.end()) return preferred;
    return allowed.front();
}

}  // namespace

CartFilterCubit::CartFilterCubit(std::optional<std::vector<CartViewFilter>> allowed, CartViewFilter preferred)
    : _allowed(allowed ? std::move(*allowed)
                       : std::vector<CartViewFilter>{CartViewFilter::all, CartViewFilter::unpaidOnly,
                                                     CartViewFilter::unprocessedOnly}),
      _state(firstCartFilter(_allowed, preferred)) {}

CartFilterCubit CartFilterCubit::fromConfiguration(const unified_config::UnifiedConfigReader& configuration) {
    return CartFilterCubit(configuration.configuredCartFilters(), configuration.defaultCartFilter());
}

void CartFilterCubit::setFilter(CartViewFilter filter) {
    if (std::find(_allowed.begin(), _allowed.end(), filter) == _allowed.end()) return;
    if (filter == _state) return;
    _state = filter;
    _listeners.notify(_state);
}

}  // namespace brelo::ordering
