#include "app/bootstrap.h"

#include "app/app.h"
#include "app/environment/build_settings.h"
#include "app/injection/device_identity.h"
#include "app/injection/service_registry.h"
#include "app/platform/windows_diagnostics.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/services/logging/logger.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/startup/converter_hooks.h"
#include "app/startup/error_reporting_options.h"
#include "app/startup/till_preparation.h"
#include "app/utils/spawn.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>

namespace brelo {

namespace {

void print(const std::string& line) {
    qInfo().noquote() << QString::fromStdString(line);
}

std::string exceptionType(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangledTypeName(typeid(e));
    } catch (...) {
        return "UnknownError";
    }
}

// Sends a start-up failure to the error-reporting service; the empty id when it does not run.
QCoro::Task<std::string> reportFailure(std::exception_ptr error, std::string stackTrace) {
    SentryClient* client = SentryHelper::client();
    if (!client || !client->isEnabled()) co_return std::string(kEmptyReportId);
    std::string id = client->captureException(exceptionType(error), describeError(error, "", "Unknown error") + "\n" + stackTrace);
    co_return id;
}

struct StartupState {
    QElapsedTimer stopwatch;
    std::unique_ptr<StartupRunner> runner;
    std::unique_ptr<SentryClient> sentry;
    std::unique_ptr<PreparationSteps> steps;
};

StartupState& state() {
    static StartupState s;
    return s;
}

QCoro::Task<void> startApp(StartupRunner& runner, AppBuilder builder, BootstrapOptions& options) {
    if (SentryClient* client = SentryHelper::client()) client->setTag("platform", "linux");
    auto& s = state();
    s.steps = options.preparation ? options.preparation()
                                  : std::make_unique<TillPreparation>(serviceRegistry(), options.flavor);
    auto usageSharing = std::make_shared<bool>(false);
    std::function<QCoro::Task<void>()> preparation = [usageSharing, &s, hook = options.installUiErrorHook]() -> QCoro::Task<void> {
        *usageSharing = co_await initialiseBeforeFirstFrame(*s.steps);
        if (hook) hook();
    };
    std::function<QCoro::Task<RootScreen>()> appBuilder = [usageSharing, builder]() -> QCoro::Task<RootScreen> {
        RootScreen root = co_await builder(*usageSharing);
        if (serviceRegistry().isReady<AppLogger>()) serviceRegistry().get<AppLogger>()->info("RunApp :: Initialising");
        co_return root;
    };
    const bool started = co_await runner.start(std::move(appBuilder), std::move(preparation));
    if (!started) co_return;

    if (serviceRegistry().isReady<AppLogger>()) {
        auto log = std::make_shared<LoggerLogSink>(serviceRegistry().get<AppLogger>());
        auto probes = WindowsStartupHealthCheck::systemProbes(startupHealthWarnings());
        spawn([log, probes = std::move(probes)]() { return WindowsStartupHealthCheck::run(*log, probes); },
              "start-up health check");
    }
    if (options.afterNextFrame) {
        options.afterNextFrame([] {
            const qint64 micros = state().stopwatch.nsecsElapsed() / 1000;
            SentryHelper::recordAppStartup(std::chrono::microseconds(micros));
            print("Start-up :: first frame after " + std::to_string(micros / 1000) + " ms");
        });
    }
}

}  // namespace

WindowsStartupHealthCheck::WarningReporter startupHealthWarnings() {
    return [](std::string message, nlohmann::ordered_json extras) {
        return SentryHelper::captureMessage(std::move(message), std::move(extras), SentryLevel::warning);
    };
}

QCoro::Task<void> bootstrap(AppBuilder builder, BootstrapOptions options) {
    auto& s = state();
    s.stopwatch.start();
    Clock& clock = options.clock ? *options.clock : systemClock();
    auto restart = options.restart;
    s.runner = std::make_unique<StartupRunner>(
        options.mountRoot, reportFailure,
        [restart](StartupFailureInfo info) { return startupFailureScreen(std::move(info), restart); }, clock);
    StartupRunner& runner = *s.runner;

    // Errors that escape detached work anywhere in the till go to error reporting.
    setSpawnErrorHandler([](std::string_view what, std::exception_ptr error) {
        qWarning().noquote() << QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())) << "failed:"
                             << QString::fromStdString(describeError(error, "", "Unknown error"));
        if (SentryClient* client = SentryHelper::client()) client->captureException(exceptionType(error), describeError(error, "", "Unknown error"));
    });

    std::exception_ptr failure;
    try {
        print("Ensure Initialized");
        DovezADA::setGlobalUiScale(1.0);
        print("Dot Env loaded");
        Environment::load(options.flavor);
        print("Sentry :: Initialisation");
        s.sentry = std::make_unique<SentryClient>(
            error_reporting::clientOptions(BRELO_SENTRY_DSN, Environment::sentryEnvironment()), clock);
        // Reports and metrics carry the device's identity once its role is known.
        SentryHelper::install(s.sentry.get(), deviceRoleIdentity(serviceRegistry()), &clock);
        installUnknownSkuTypeReporter(s.sentry.get());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await runner.fail(failure);
        co_return;
    }
    co_await startApp(runner, std::move(builder), options);
}

}  // namespace brelo
