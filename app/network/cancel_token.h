#pragma once

#include <functional>
#include <map>
#include <memory>

namespace brelo {

// Cancels the requests it was given to. Copies share one state; cancelling is final.
class CancelToken {
public:
    CancelToken() : _state(std::make_shared<State>()) {}

    void cancel() {
        if (_state->cancelled) return;
        _state->cancelled = true;
        auto listeners = std::move(_state->listeners);
        _state->listeners.clear();
        for (auto& [id, listener] : listeners) listener();
    }
    bool isCancelled() const { return _state->cancelled; }

    // Calls `listener` once on cancel() while the returned handle lives.
    class Registration {
    public:
        Registration() = default;
        Registration(std::weak_ptr<void> state, int id, void (*drop)(void*, int)) : _state(std::move(state)), _id(id), _drop(drop) {}
        Registration(Registration&& other) noexcept { *this = std::move(other); }
        Registration& operator=(Registration&& other) noexcept {
            reset();
            _state = std::move(other._state);
            _id = other._id;
            _drop = other._drop;
            other._drop = nullptr;
            return *this;
        }
        ~Registration() { reset(); }
        void reset() {
            if (auto state = _state.lock(); state && _drop) _drop(state.get(), _id);
            _state.reset();
            _drop = nullptr;
        }

    private:
        std::weak_ptr<void> _state;
        int _id = 0;
        void (*_drop)(void*, int) = nullptr;
    };

    [[nodiscard]] Registration onCancel(std::function<void()> listener) {
        const int id = ++_state->nextId;
        _state->listeners.emplace(id, std::move(listener));
        return Registration(_state, id, [](void* state, int key) { static_cast<State*>(state)->listeners.erase(key); });
    }

private:
    struct State {
        bool cancelled = false;
        int nextId = 0;
        std::map<int, std::function<void()>> listeners;
    };
    std::shared_ptr<State> _state;
};

}  // namespace brelo
