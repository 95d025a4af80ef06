#pragma once

// What the benchmarks of asynchronous code share: one application object for the process
// and a blocking wait on a task (benchmarks measure the whole round trip).

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace brelo::bench {

inline QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "brelo_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the event loop until `task` has finished and answers its result.
template <typename T>
T await(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<void> {
        result.emplace(co_await std::move(task));
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    return std::move(*result);
}

}  // namespace brelo::bench
