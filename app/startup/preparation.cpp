#include "app/startup/preparation.h"

#include "app/startup/startup_runner.h"
#include "app/utils/spawn.h"

namespace brelo {

namespace {

QCoro::Task<void> keepDeviceAwake(PreparationSteps& steps, LogSink& log) {
    std::exception_ptr failure;
    try {
        co_await steps.keepDeviceAwake();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) log.log(LogLevel::error, "Wakelock :: could not keep the device awake", failure);
}

void setUpUpdateFeed(PreparationSteps& steps, const std::shared_ptr<LogSink>& log) {
    try {
        if (steps.s3SpaceName().empty()) {
            log->log(LogLevel::warning, "AppCast :: S3_SPACE_NAME is empty; skipping auto-update setup");
            return;
        }
        const std::string url = steps.appcastUrl();
        log->log(LogLevel::info, "AppCast :: feed " + url);
        UpdateFeed& feed = steps.updateFeed();
        feed.setFeedUrl(url);
        feed.setScheduledCheckInterval(3600);
        spawn(
            [&feed, log]() -> QCoro::Task<void> {
                std::exception_ptr failure;
                try {
                    co_await feed.checkInBackground();
                } catch (...) {
                    failure = std::current_exception();
                }
                if (failure) log->log(LogLevel::error, "AppCast :: background update check failed", failure);
            },
            "update feed check");
    } catch (...) {
        log->log(LogLevel::error, "AppCast :: auto-update setup failed", std::current_exception());
    }
}

}  // namespace

QCoro::Task<bool> initialiseBeforeFirstFrame(PreparationSteps& steps) {
    steps.print("Persisted state storage: application-support folder");
    const QString folder = co_await steps.applicationSupportFolder();
    co_await steps.installPreferences(folder);
    co_await steps.migrateLegacyState(folder);
    co_await steps.openPersistedState(folder);
    steps.print("Configuring Dependencies");
    co_await steps.configureDependencies();
    co_await steps.waitForUnifiedConfiguration();
    co_await steps.restoreDeviceIdentity();
    steps.startLifecycle();
    const bool usageSharing = co_await steps.startAnalytics();
    co_await steps.initTimeService();
    steps.print("In-app log :: ready");
    const std::shared_ptr<LogSink> log = steps.takeLogger();
    co_await keepDeviceAwake(steps, *log);
    steps.startSecondaryDisplay();
    log->log(LogLevel::info, "AppBloc :: Setting Observer");
    steps.installStateObserver();
    setUpUpdateFeed(steps, log);
    steps.markDataFolderNotContentIndexed();
    co_return usageSharing;
}

}  // namespace brelo
