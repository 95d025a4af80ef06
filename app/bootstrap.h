#pragma once

// The till's start-up, from the entry point to the first frame: the environment settings,
// error reporting, the preparation (preferences, the service registry with the local
// database, the lifecycle, analytics, the clock service, ...) and mounting the root screen,
// all guarded by a StartupRunner that shows the failure screen when a step fails.

#include "app/environment/environment.h"
#include "app/platform/windows_diagnostics.h"
#include "app/startup/preparation.h"
#include "app/startup/root_screen.h"
#include "app/startup/startup_runner.h"
#include "app/utils/clock.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace brelo {

// Builds the till's root screen from the usage-sharing choice.
using AppBuilder = std::function<QCoro::Task<RootScreen>(bool usageSharing)>;

struct BootstrapOptions {
    std::optional<Flavor> flavor;
    StartupRunner::MountRoot mountRoot;
    // The preparation's steps; the till's own when absent.
    std::function<std::unique_ptr<PreparationSteps>()> preparation;
    // Runs `callback` once the next frame has been drawn.
    std::function<void(std::function<void()> callback)> afterNextFrame;
    // Installs the UI toolkit's own error hook; called once the preparation succeeded.
    std::function<void()> installUiErrorHook;
    // Restarts the till (the failure screen's Restart button).
    std::function<void()> restart;
    Clock* clock = nullptr;
};

// Runs the whole start-up; completes once the root screen (or the failure screen) is
// mounted. Never fails.
QCoro::Task<void> bootstrap(AppBuilder builder, BootstrapOptions options);

// Where the start-up health check's warnings go: error-reporting messages at level warning,
// with the device context.
WindowsStartupHealthCheck::WarningReporter startupHealthWarnings();

// The start-up's console lines, for tests.
using ConsolePrinter = std::function<void(const std::string&)>;

}  // namespace brelo
