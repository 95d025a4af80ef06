#pragma once

// One observable value: listeners hear of a new value only when it differs from the held one.

#include "app/utils/listener_list.h"

#include <utility>

namespace brelo {

template <typename T>
class ValueNotifier {
public:
    using Listener = typename ListenerList<T>::Listener;
    using Subscription = typename ListenerList<T>::Subscription;

    explicit ValueNotifier(T initial = T{}) : _value(std::move(initial)) {}
    ValueNotifier(const ValueNotifier&) = delete;
    ValueNotifier& operator=(const ValueNotifier&) = delete;

    const T& value() const { return _value; }

    void set(T next) {
        if (next == _value) return;
        _value = std::move(next);
        _listeners.notify(_value);
    }

    [[nodiscard]] Subscription listen(Listener listener) { return _listeners.add(std::move(listener)); }

private:
    T _value;
    ListenerList<T> _listeners;
};

}  // namespace brelo
