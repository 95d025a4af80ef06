#include "app/utils/spawn.h"
#include "app/utils/describe_error.h"

#include <QtCore/QDebug>

#include <mutex>

namespace brelo {

namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

SpawnErrorHandler& currentHandler() {
    static SpawnErrorHandler handler;
    return handler;
}


}  // namespace

SpawnErrorHandler setSpawnErrorHandler(SpawnErrorHandler handler) {
    std::lock_guard lock(handlerMutex());
    return std::exchange(currentHandler(), std::move(handler));
}

void reportSpawnError(std::string_view what, std::exception_ptr error) noexcept {
    try {
        SpawnErrorHandler handler;
        {
            std::lock_guard lock(handlerMutex());
            handler = currentHandler();
        }
        if (handler) {
            handler(what, error);
        } else {
            qCritical().noquote() << QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()))
                                  << "failed:" << QString::fromStdString(describeError(error, "no error"));
        }
    } catch (...) {
        // A failing reporter must not take the event loop down with it.
    }
}

namespace detail {

Detached runDetached(QCoro::Task<void> task, std::string what) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportSpawnError(what, std::current_exception());
    }
}

}  // namespace detail

}  // namespace brelo
