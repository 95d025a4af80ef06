#pragma once

// Runs a task to its end from a test and hands back its result or rethrows its error, with
// the original exception type. QCoro::waitFor would never return from a task that throws.

#include <qcoro/qcorotask.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace brelo::testing {

template <typename T>
struct TaskOutcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct TaskOutcome<void> {
    bool done = false;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<void> recordOutcome(QCoro::Task<T> task, TaskOutcome<T>& outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            outcome.value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
}

// Waits (running the event loop, at most 10 seconds) for `task` to end.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    TaskOutcome<T> outcome;
    auto running = recordOutcome(std::move(task), outcome);
    QDeadlineTimer deadline(10000);
    while (!outcome.done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (!outcome.done) throw std::runtime_error("the task did not end within 10 seconds");
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

// The tests' short name for awaitTask.
template <typename T>
T wait(QCoro::Task<T>&& task) {
    return awaitTask(std::move(task));
}

}  // namespace brelo::testing
