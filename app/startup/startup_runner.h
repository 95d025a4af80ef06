#pragma once

// Guards the whole start-up: runs the preparation and the app builder, mounts the till's root
// screen, and on any failure reports it (waiting at most three seconds for the report's id)
// and mounts the failure screen instead.

#include "app/startup/root_screen.h"
#include "app/startup/startup_failure.h"
#include "app/utils/clock.h"
#include "app/utils/describe_error.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <string>

namespace brelo {

class StartupRunner {
public:
    using MountRoot = std::function<void(RootScreen)>;
    // Sends the error to the error-reporting service; yields the report's id.
    using Report = std::function<QCoro::Task<std::string>(std::exception_ptr error, std::string stackTrace)>;
    // Builds the failure screen shown for a failure before the till was mounted.
    using FailureScreen = std::function<RootScreen(StartupFailureInfo)>;
    // The debug console.
    using Print = std::function<void(const std::string& line)>;

    static constexpr std::chrono::seconds kReportTimeout{3};

    StartupRunner(MountRoot mountRoot, Report report, FailureScreen failureScreen, Clock& clock = systemClock(),
                  Print print = {});

    // Waits for the preparation, then the app builder; mounts the built screen and answers
    // true, or waits for fail() with the error and answers false.
    QCoro::Task<bool> start(std::function<QCoro::Task<RootScreen>()> appBuilder,
                            std::function<QCoro::Task<void>()> preparation);

    // Reports the failure; unless the till is already on screen, mounts the failure screen.
    // (A default argument of class type would be a temporary inside the caller's co_await,
    // which g++ 12 mishandles; hence the plain text.)
    QCoro::Task<void> fail(std::exception_ptr error, const char* stackTrace = "(no stack trace)");

    bool started() const { return _started; }
    std::chrono::milliseconds reportTimeout = kReportTimeout;

private:
    MountRoot _mountRoot;
    Report _report;
    FailureScreen _failureScreen;
    Clock& _clock;
    Print _print;
    bool _started = false;
};

}  // namespace brelo
