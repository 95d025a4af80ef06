#pragma once

#include <qcoro/qcorotask.h>

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace brelo {

// Receives what a detached coroutine threw; `what` names the work that failed.
using SpawnErrorHandler = std::function<void(std::string_view what, std::exception_ptr error)>;

// Replaces the handler for failures of detached work (the default logs them) and returns
// the previous one.
SpawnErrorHandler setSpawnErrorHandler(SpawnErrorHandler handler);

// Reports a failure of detached work through the current handler; never throws.
void reportSpawnError(std::string_view what, std::exception_ptr error) noexcept;

namespace detail {

// A coroutine that owns itself: it starts at once and frees its frame when it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { reportSpawnError("detached work", std::current_exception()); }
    };
};

Detached runDetached(QCoro::Task<void> task, std::string what);

template <typename F>
Detached runDetachedCallable(F callable, std::string what) {
    try {
        // `callable` lives in this frame, so a coroutine lambda's captures outlive its run.
        co_await callable();
    } catch (...) {
        reportSpawnError(what, std::current_exception());
    }
}

}  // namespace detail

// Starts detached work on the calling thread's event loop. Whatever it throws is caught and
// reported; nothing escapes into the event loop.
inline void spawn(QCoro::Task<void> task, std::string what = "detached work") {
    detail::runDetached(std::move(task), std::move(what));
}

// Same for a callable returning a task; the callable (and so a lambda's captures) is kept
// alive until its coroutine ends.
template <typename F>
    requires std::invocable<F&> && std::same_as<std::invoke_result_t<F&>, QCoro::Task<void>>
void spawn(F&& callable, std::string what = "detached work") {
    detail::runDetachedCallable(std::decay_t<F>(std::forward<F>(callable)), std::move(what));
}

}  // namespace brelo
