#pragma once

// The one place where the till learns about its application lifecycle: it republishes every
// lifecycle change, reports returns to the foreground after at least five seconds in the
// background, and runs the before-exit tasks (each at most six seconds) before the process
// ends or restarts.

#include "app/platform/app_restarter.h"
#include "app/utils/clock.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace brelo {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

enum class AppExitResponse { exit, cancel };

class AppLifecycleService : public QObject {
    Q_OBJECT
public:
    using BeforeExitTask = std::function<QCoro::Task<void>()>;
    // Where "Before-exit task failed: ..." lines go (the debug console by default).
    using ConsolePrinter = std::function<void(const std::string& line)>;

    static constexpr std::chrono::seconds kBeforeExitTimeout{6};
    static constexpr std::chrono::seconds kBackgroundThreshold{5};

    explicit AppLifecycleService(Clock& clock = systemClock(), ConsolePrinter printer = {});

    // Follows the Qt application's state (active, inactive, hidden, suspended).
    void observeApplication();

    // Returns to the foreground after at least five seconds in the background, with the
    // time spent there. Each call is a stream of its own; it ends with `context`.
    QMetaObject::Connection resumedAfterBackground(QObject* context,
                                                   std::function<void(std::chrono::microseconds)> listener);

    // Called with every lifecycle change of the UI engine.
    void didChangeAppLifecycleState(AppLifecycleState state);
    // The platform asks whether the application may exit: runs the before-exit tasks first.
    QCoro::Task<AppExitResponse> didRequestAppExit();

    // Appends a task; adding while the tasks run is an error of the caller.
    void addBeforeExitTask(BeforeExitTask task);
    std::size_t beforeExitTaskCount() const { return _beforeExitTasks.size(); }
    // Runs every before-exit task in order, each at most six seconds; never fails.
    QCoro::Task<void> prepareForExit();

Q_SIGNALS:
    void stateChanged(brelo::AppLifecycleState state);

private:
    Clock& _clock;
    ConsolePrinter _print;
    std::vector<BeforeExitTask> _beforeExitTasks;
    bool _running = false;
};

// Runs the before-exit tasks when the service exists (it may not yet, after an early start-up
// failure), then restarts the application.
QCoro::Task<void> restartTill(AppLifecycleService* service, platform::AppRestarter& restarter);

}  // namespace brelo
