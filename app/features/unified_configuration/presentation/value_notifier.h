#pragma once

// One observable value: listeners hear of a new value only when it differs from the held one.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace brelo::unified_config {

template <typename T>
class ValueNotifier {
public:
    using Listener = std::function<void(const T&)>;

    // Removes its listener when destroyed or reset.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            reset();
            _listeners = std::move(other._listeners);
            _id = other._id;
            return *this;
        }
        ~Subscription() { reset(); }
        void reset() {
            if (auto listeners = _listeners.lock()) {
                std::erase_if(*listeners, [id = _id](const auto& entry) { return entry.first == id; });
            }
            _listeners.reset();
        }

    private:
        friend class ValueNotifier;
        using Listeners = std::vector<std::pair<int, Listener>>;
        Subscription(std::weak_ptr<Listeners> listeners, int id) : _listeners(std::move(listeners)), _id(id) {}
        std::weak_ptr<Listeners> _listeners;
        int _id = 0;
    };

    explicit ValueNotifier(T initial = T{}) : _value(std::move(initial)) {}
    ValueNotifier(const ValueNotifier&) = delete;
    ValueNotifier& operator=(const ValueNotifier&) = delete;

    const T& value() const { return _value; }

    void set(T next) {
        if (next == _value) return;
        _value = std::move(next);
        const auto listeners = *_listeners;  // a listener may (un)subscribe while called
        for (const auto& [id, listener] : listeners) listener(_value);
    }

    [[nodiscard]] Subscription listen(Listener listener) {
        const int id = ++_nextId;
        _listeners->emplace_back(id, std::move(listener));
        return Subscription(_listeners, id);
    }

private:
    T _value;
    std::shared_ptr<typename Subscription::Listeners> _listeners = std::make_shared<typename Subscription::Listeners>();
    int _nextId = 0;
};

}  // namespace brelo::unified_config
