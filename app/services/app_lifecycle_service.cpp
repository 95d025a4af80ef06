#include "app/services/app_lifecycle_service.h"
#include "app/utils/describe_error.h"

#include "brelo_core/async_support.h"

#include <QtCore/QDebug>
#include <QtGui/QGuiApplication>

#include <memory>
#include <optional>
#include <stdexcept>

namespace brelo {


AppLifecycleService::AppLifecycleService(Clock& clock, ConsolePrinter printer)
    : _clock(clock), _print(std::move(printer)) {
    if (!_print) _print = [](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); };
}

void AppLifecycleService::observeApplication() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive: didChangeAppLifecycleState(AppLifecycleState::resumed); break;
        case Qt::ApplicationInactive: didChangeAppLifecycleState(AppLifecycleState::inactive); break;
        case Qt::ApplicationHidden: didChangeAppLifecycleState(AppLifecycleState::hidden); break;
        case Qt::ApplicationSuspended: didChangeAppLifecycleState(AppLifecycleState::paused); break;
        }
    });
    connect(app, &QCoreApplication::aboutToQuit, this,
            [this] { didChangeAppLifecycleState(AppLifecycleState::detached); });
}

void AppLifecycleService::didChangeAppLifecycleState(AppLifecycleState state) { Q_EMIT stateChanged(state); }

QMetaObject::Connection AppLifecycleService::resumedAfterBackground(
    QObject* context, std::function<void(std::chrono::microseconds)> listener) {
    auto pausedAt = std::make_shared<std::optional<std::int64_t>>();
    return connect(this, &AppLifecycleService::stateChanged, context,
                   [this, pausedAt, listener = std::move(listener)](AppLifecycleState state) {
                       if (state == AppLifecycleState::paused) {
                           *pausedAt = _clock.nowMicros();
                       } else if (state == AppLifecycleState::resumed && pausedAt->has_value()) {
                           const std::chrono::microseconds away(_clock.nowMicros() - **pausedAt);
                           pausedAt->reset();
                           if (away >= kBackgroundThreshold) listener(away);
                       }
                   });
}

QCoro::Task<AppExitResponse> AppLifecycleService::didRequestAppExit() {
    co_await prepareForExit();
    co_return AppExitResponse::exit;
}

void AppLifecycleService::addBeforeExitTask(BeforeExitTask task) {
    if (_running) throw std::logic_error("Before-exit tasks cannot change while they run");
    _beforeExitTasks.push_back(std::move(task));
}

QCoro::Task<void> AppLifecycleService::prepareForExit() {
    _running = true;
    for (std::size_t i = 0; i < _beforeExitTasks.size(); ++i) {
        // Named locals: no temporaries live across the co_await (g++ 12 mishandles them).
        std::function<QCoro::Task<void>()> task = _beforeExitTasks[i];
        async::Sleeper sleep = [this](std::chrono::milliseconds delay) -> QCoro::Task<void> {
            co_await _clock.sleep(delay);
        };
        const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kBeforeExitTimeout);
        const async::TimedResult result = co_await async::waitAtMost(std::move(task), timeout, std::move(sleep));
        if (result.outcome == async::Outcome::failed) {
            _print("Before-exit task failed: " + describeError(result.error, "unknown error") + "\n" + "(no stack trace)");
        } else if (result.outcome == async::Outcome::timedOut) {
            _print("Before-exit task failed: timed out after 6 seconds\n"
                   "(no stack trace)");
        }
    }
    _running = false;
}

QCoro::Task<void> restartTill(AppLifecycleService* service, platform::AppRestarter& restarter) {
    if (service) co_await service->prepareForExit();
    restarter.restart();
}

}  // namespace brelo
