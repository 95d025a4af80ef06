#pragma once

// Bloc<Event, State>: a state holder that takes events and publishes immutable states.
//
// Each event type (an alternative of the `Event` variant) registers one coroutine handler with
// a run mode. Handlers start at once on the calling (GUI) thread and publish states through
// the Emitter they are given. After close() no events are taken and late emits are dropped.
// The holder keeps itself alive while one of its handlers is suspended when it is owned by a
// std::shared_ptr.

#include "app/utils/listener_list.h"
#include "app/utils/spawn.h"

#include <qcoro/qcorotask.h>

#include <concepts>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace brelo {

enum class RunMode {
    Sequential,   // one at a time, in the order added
    Droppable,    // ignored while an event of the same type is being handled
    Restartable,  // a new event cancels the running one; its later emits are dropped
    Concurrent,   // every event runs at once
};

// Adding an event to a closed holder.
class BlocClosedError : public std::logic_error {
public:
    BlocClosedError() : std::logic_error("Cannot add new events after calling close") {}
};

namespace detail {

template <typename T, typename Variant>
struct VariantIndex;

template <typename T, typename... Ts>
struct VariantIndex<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<T, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
            if (matches[i]) return i;
        }
        return sizeof...(Ts);
    }();
    static_assert(value < sizeof...(Ts), "The type is not one of this holder's events");
};

}  // namespace detail

template <typename Event, typename State>
class Bloc : public std::enable_shared_from_this<Bloc<Event, State>> {
public:
    // What a handler publishes states through. An emitter that was cancelled (a restart or
    // close()) drops what it is given.
    class Emitter {
    public:
        explicit Emitter(Bloc& bloc) : _bloc(&bloc) {}
        void operator()(State next) {
            if (!_done) _bloc->publish(std::move(next));
        }
        bool isDone() const { return _done || _bloc->_closed; }

    private:
        friend class Bloc;
        Bloc* _bloc;
        bool _done = false;
    };

    using Handler = std::function<QCoro::Task<void>(const Event&, Emitter&)>;

    // Sees what passes through one holder.
    struct Observer {
        std::function<void(const Event&)> onEvent;
        std::function<void(const State& current, const State& next)> onChange;
        std::function<void(std::exception_ptr)> onError;
        std::function<void()> onClose;
    };

    // Removes its listener when destroyed.
    using Subscription = typename ListenerList<State>::Subscription;

    explicit Bloc(State initial) : _state(std::move(initial)) {}
    virtual ~Bloc() = default;
    Bloc(const Bloc&) = delete;
    Bloc& operator=(const Bloc&) = delete;

    const State& state() const { return _state; }
    bool isClosed() const { return _closed; }

    void setObserver(Observer observer) { _observer = std::move(observer); }

    // Calls `listener` with every published state until the subscription ends or the holder
    // closes.
    [[nodiscard]] Subscription listen(std::function<void(const State&)> listener) {
        return _listeners.add(std::move(listener));
    }

    // Takes an event. Throws BlocClosedError after close() and std::logic_error for an event
    // type without a handler.
    void add(Event event) {
        if (_closed) throw BlocClosedError();
        const std::size_t index = event.index();
        if (index >= _slots.size() || !_slots[index].handler) {
            throw std::logic_error("add() was called for an event without a registered handler");
        }
        if (_observer.onEvent) _observer.onEvent(event);
        Slot& slot = _slots[index];
        switch (slot.mode) {
        case RunMode::Sequential:
            slot.queue.push_back(std::move(event));
            if (!slot.draining) {
                slot.draining = true;
                spawn(drain(keepAlive(), index), "event handler");
            }
            break;
        case RunMode::Droppable:
            if (slot.running > 0) return;
            start(slot, std::move(event));
            break;
        case RunMode::Restartable:
            for (auto& emitter : slot.active) emitter->_done = true;
            start(slot, std::move(event));
            break;
        case RunMode::Concurrent:
            start(slot, std::move(event));
            break;
        }
    }

    // Stops taking events, cancels the running handlers' emitters, drops queued events and
    // releases the listeners. Safe to call twice.
    void close() {
        if (_closed) return;
        _closed = true;
        for (auto& slot : _slots) {
            slot.queue.clear();
            for (auto& emitter : slot.active) emitter->_done = true;
        }
        _listeners.clear();
        if (_observer.onClose) _observer.onClose();
    }

protected:
    // Registers the handler of event type `E`.
    template <typename E>
    void on(std::function<QCoro::Task<void>(const E&, Emitter&)> handler, RunMode mode = RunMode::Concurrent) {
        constexpr std::size_t index = detail::VariantIndex<E, Event>::value;
        if (_slots.size() <= index) _slots.resize(std::variant_size_v<Event>);
        if (_slots[index].handler) throw std::logic_error("A handler for this event type is already registered");
        _slots[index].mode = mode;
        _slots[index].handler = [h = std::move(handler)](const Event& event, Emitter& emit) {
            return h(std::get<E>(event), emit);
        };
    }

    // Hands an error to the observer's error hook (or the detached-work reporter without one);
    // for failures a handler catches so that it can go on.
    void reportError(std::exception_ptr error) {
        if (_observer.onError) {
            _observer.onError(error);
        } else {
            reportSpawnError("event handler", error);
        }
    }

    // Holders whose states must all be published, equal or not, switch this on.
    void setPublishEqualStates(bool on) { _publishEqualStates = on; }

private:
    struct Slot {
        RunMode mode = RunMode::Concurrent;
        Handler handler;
        std::deque<Event> queue;
        bool draining = false;
        int running = 0;
        std::vector<std::shared_ptr<Emitter>> active;
    };

    std::shared_ptr<Bloc> keepAlive() { return this->weak_from_this().lock(); }

    void start(Slot&, Event event) {
        const std::size_t index = event.index();
        spawn(runOne(keepAlive(), index, std::move(event)), "event handler");
    }

    QCoro::Task<void> runOne(std::shared_ptr<Bloc> self, std::size_t index, Event event) {
        (void)self;  // held so the holder outlives this handler
        auto emitter = std::make_shared<Emitter>(*this);
        _slots[index].active.push_back(emitter);
        ++_slots[index].running;
        try {
            co_await _slots[index].handler(event, *emitter);
        } catch (...) {
            reportError(std::current_exception());
        }
        --_slots[index].running;
        std::erase(_slots[index].active, emitter);
        emitter->_done = true;
    }

    QCoro::Task<void> drain(std::shared_ptr<Bloc> self, std::size_t index) {
        while (!_slots[index].queue.empty() && !_closed) {
            Event event = std::move(_slots[index].queue.front());
            _slots[index].queue.pop_front();
            co_await runOne(self, index, std::move(event));
        }
        _slots[index].draining = false;
    }

    void publish(State next) {
        if (_closed) return;
        if constexpr (std::equality_comparable<State>) {
            if (!_publishEqualStates && next == _state) return;
        }
        if (_observer.onChange) _observer.onChange(_state, next);
        _state = std::move(next);
        // Listeners may subscribe, unsubscribe or add events while being called.
        _listeners.notify(_state, [this] { return !_closed; });
    }

    State _state;
    bool _closed = false;
    bool _publishEqualStates = false;
    Observer _observer;
    std::vector<Slot> _slots;
    ListenerList<State> _listeners;
};

}  // namespace brelo
