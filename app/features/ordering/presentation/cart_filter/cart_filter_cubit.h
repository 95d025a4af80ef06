#pragma once

// Which lines the cart shows: all of them, the unpaid ones or the unprocessed ones. The
// filters the cashier may choose from are fixed when the holder is made from the device
// configuration; the first filter shown follows the configured default where it can.

#include "app/features/unified_configuration/domain/config_accessor_types.h"
#include "app/utils/listener_list.h"

#include <functional>
#include <optional>
#include <vector>

namespace brelo::unified_config {
class UnifiedConfigReader;
}  // namespace brelo::unified_config

namespace brelo::ordering {

using unified_config::CartViewFilter;

class CartFilterCubit {
public:
    using Subscription = ListenerList<CartViewFilter>::Subscription;

    // `allowed`: the configured filters, none for every filter. The first state is `all`
    // when the list is empty, its one member when it has one, `preferred` when allowed, else
    // the first allowed filter.
    CartFilterCubit(std::optional<std::vector<CartViewFilter>> allowed, CartViewFilter preferred);

    // Made from the configured filter list and default of the device configuration.
    static CartFilterCubit fromConfiguration(const unified_config::UnifiedConfigReader& configuration);

    CartViewFilter state() const { return _state; }
    const std::vector<CartViewFilter>& allowedFilters() const { return _allowed; }
    // More than one filter to choose from.
    bool isSelectable() const { return _allowed.size() > 1; }

    // Shows `filter` when it is allowed; a filter that is not allowed, or the one shown, changes
    // nothing.
    void setFilter(CartViewFilter filter);

    // Hears every new filter until the subscription ends.
    [[nodiscard]] Subscription listen(std::function<void(const CartViewFilter&)> listener) {
        return _listeners.add(std::move(listener));
    }

private:
    std::vector<CartViewFilter> _allowed;
    CartViewFilter _state;
    ListenerList<CartViewFilter> _listeners;
};

}  // namespace brelo::ordering
