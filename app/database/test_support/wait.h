#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace brelo::db::testing {

// Runs the event loop until `task` ends and answers its result, rethrowing what it threw
// (QCoro::waitFor never returns when the task throws).
template <typename T>
T wait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace brelo::db::testing
