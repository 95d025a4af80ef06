#pragma once

// The pricing customer of the sale being built, shared by the line-pricing use cases and the
// screens that show customer prices. The sale state machine updates it on every state; its
// listeners hear only real changes.

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/utils/listener_list.h"

#include <functional>

namespace brelo::ordering {

class SalePricingCustomer {
public:
    using Subscription = ListenerList<catalogue::PricingCustomer>::Subscription;

    const catalogue::PricingCustomer& value() const { return _value; }

    // Holds `customer` and notifies the listeners when it differs from the one held.
    void update(const catalogue::PricingCustomer& customer) {
        if (customer == _value) return;
        _value = customer;
        _listeners.notify(_value);
    }

    [[nodiscard]] Subscription listen(std::function<void(const catalogue::PricingCustomer&)> listener) {
        return _listeners.add(std::move(listener));
    }

private:
    catalogue::PricingCustomer _value;
    ListenerList<catalogue::PricingCustomer> _listeners;
};

}  // namespace brelo::ordering
