#pragma once

// The order mirrored on the customer display. It holds the last order object it was given and
// tells its listeners whenever it is given another object. The customer display subsystem
// builds its views on it.

#include "app/utils/listener_list.h"

#include <functional>
#include <memory>

namespace brelo::ordering {

struct OrderWithDetails;

class CustomerDisplayCart {
public:
    using OrderPtr = std::shared_ptr<const OrderWithDetails>;
    using Subscription = ListenerList<OrderPtr>::Subscription;

    virtual ~CustomerDisplayCart() = default;

    // Stores `order` and notifies the listeners unless it is the very object already held.
    virtual void update(OrderPtr order) {
        if (order == _order) return;
        _order = std::move(order);
        _listeners.notify(_order);
    }
    const OrderPtr& order() const { return _order; }
    [[nodiscard]] Subscription listen(std::function<void(const OrderPtr&)> listener) {
        return _listeners.add(std::move(listener));
    }

private:
    OrderPtr _order;
    ListenerList<OrderPtr> _listeners;
};

}  // namespace brelo::ordering
