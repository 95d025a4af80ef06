#pragma once

// Broadcasts the start of a new sale and a taken payment to whoever listens (customer
// display, customer search, loyalty vouchers). Signals are delivered synchronously inside the
// publishing call, one at a time in publishing order: a signal published by a listener waits
// until the current one has reached every listener.

#include "app/utils/listener_list.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace brelo::ordering {

enum class SaleLifecycleSignal { newSaleStarted, paymentTaken };

// "SaleLifecycleSignal.newSaleStarted" ...
std::string toString(SaleLifecycleSignal signal);

class SaleLifecycle {
public:
    using Subscription = ListenerList<SaleLifecycleSignal>::Subscription;

    [[nodiscard]] Subscription listen(std::function<void(const SaleLifecycleSignal&)> listener) {
        return _listeners.add(std::move(listener));
    }

    void newSaleStarted();
    // Remembers what the payment left, then publishes `paymentTaken`.
    void paymentTaken(bool remainingAmountZero, std::string orderId);

    const std::optional<std::string>& paidOrderId() const { return _paidOrderId; }
    bool remainingAmountZero() const { return _remainingAmountZero; }

    // Drops every later signal.
    void close();
    bool isClosed() const { return _closed; }

private:
    void publish(SaleLifecycleSignal signal);

    ListenerList<SaleLifecycleSignal> _listeners;
    std::deque<SaleLifecycleSignal> _pending;
    bool _publishing = false;
    bool _closed = false;
    std::optional<std::string> _paidOrderId;
    bool _remainingAmountZero = false;
};

}  // namespace brelo::ordering
