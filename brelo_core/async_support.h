#pragma once

// Small awaitable helpers for work on the GUI thread's event loop: waiting for a task at
// most a given time, and a first-come-first-served lock for work that must run one at a
// time. Header-only, so libraries below the app can use them too.

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace brelo::async {

// Waits `delay` (on the caller's clock).
using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

enum class Outcome { completed, failed, timedOut };

struct TimedResult {
    Outcome outcome = Outcome::completed;
    std::exception_ptr error;  // set when failed
};

namespace detail {

// A coroutine that runs by itself to its end.
struct Fire {
    struct promise_type {
        Fire get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
};

// Resumes `handle` at once, or from the event loop when resumptions are already deeply
// nested (a long queue of calls that each finish at once would otherwise grow the stack).
inline void resumeSoon(std::coroutine_handle<> handle) {
    static thread_local int depth = 0;
    if (depth < 16 || !QCoreApplication::instance()) {
        ++depth;
        handle.resume();
        --depth;
    } else {
        QTimer::singleShot(0, QCoreApplication::instance(), [handle] { handle.resume(); });
    }
}

struct TimedState {
    std::function<QCoro::Task<void>()> call;  // kept alive while its task runs
    bool finished = false;
    TimedResult result;
    std::coroutine_handle<> waiter;
};

inline void finish(const std::shared_ptr<TimedState>& state, Outcome outcome, std::exception_ptr error) {
    if (state->finished) return;
    state->finished = true;
    state->result.outcome = outcome;
    state->result.error = std::move(error);
    if (auto waiter = std::exchange(state->waiter, {})) resumeSoon(waiter);
}

inline Fire runCall(std::shared_ptr<TimedState> state, QCoro::Task<void> task) {
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    const Outcome outcome = error ? Outcome::failed : Outcome::completed;
    finish(state, outcome, std::move(error));
}

inline Fire runTimer(std::shared_ptr<TimedState> state, Sleeper sleep, std::chrono::milliseconds timeout) {
    try {
        co_await sleep(timeout);
    } catch (...) {
    }
    finish(state, Outcome::timedOut, nullptr);
}

struct WaitFor {
    std::shared_ptr<TimedState> state;
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Runs `call` and waits for it at most `timeout`. A call that throws at once or whose task
// fails gives `failed` with its error; one still running after `timeout` gives `timedOut`
// and is left to finish on its own. Never throws.
inline QCoro::Task<TimedResult> waitAtMost(std::function<QCoro::Task<void>()> call,
                                            std::chrono::milliseconds timeout, Sleeper sleep) {
    auto state = std::make_shared<detail::TimedState>();
    state->call = std::move(call);
    std::exception_ptr thrownAtOnce;
    try {
        detail::runCall(state, state->call());
    } catch (...) {
        thrownAtOnce = std::current_exception();
    }
    if (thrownAtOnce) {
        TimedResult failed{Outcome::failed, thrownAtOnce};
        co_return failed;
    }
    if (!state->finished) detail::runTimer(state, std::move(sleep), timeout);
    detail::WaitFor wait{state};
    co_await wait;
    TimedResult result = state->result;
    co_return result;
}

// A lock taken in arrival order: `co_await mutex.lock()`, later `mutex.unlock()`.
class AsyncMutex {
public:
    class LockAwaiter {
    public:
        explicit LockAwaiter(AsyncMutex& mutex) : _mutex(mutex) {}
        bool await_ready() noexcept {
            if (_mutex._locked) return false;
            _mutex._locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> handle) { _mutex._waiters.push_back(handle); }
        void await_resume() const noexcept {}

    private:
        AsyncMutex& _mutex;
    };

    LockAwaiter lock() { return LockAwaiter(*this); }
    bool isLocked() const { return _locked; }

    // Hands the lock to the next waiter, or frees it.
    void unlock() {
        if (_waiters.empty()) {
            _locked = false;
            return;
        }
        auto next = _waiters.front();
        _waiters.pop_front();
        detail::resumeSoon(next);
    }

private:
    bool _locked = false;
    std::deque<std::coroutine_handle<>> _waiters;
};

// Holds an AsyncMutex until destroyed.
class AsyncLockGuard {
public:
    explicit AsyncLockGuard(AsyncMutex& mutex) : _mutex(&mutex) {}
    AsyncLockGuard(const AsyncLockGuard&) = delete;
    AsyncLockGuard& operator=(const AsyncLockGuard&) = delete;
    ~AsyncLockGuard() { _mutex->unlock(); }

private:
    AsyncMutex* _mutex;
};

}  // namespace brelo::async
