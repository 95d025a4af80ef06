#include "app/startup/till_preparation.h"

#include "app/analytics/till_analytics.h"
#include "app/analytics/usage_sharing.h"
#include "app/environment/build_settings.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/platform/app_paths.h"
#include "app/platform/legacy_state_storage.h"
#include "app/platform/windows_diagnostics.h"
#include "app/services/app_lifecycle_service.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/services/logging/app_bloc_observer.h"
#include "app/services/logging/logger.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/services/time_service.h"
#include "app/startup/converter_hooks.h"
#include "app/startup/startup_hooks.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/spawn.h"
#include "brelo_analytics/posthog_analytics.h"

#include <QtCore/QDebug>

namespace brelo {

StartupHooks& startupHooks() {
    static StartupHooks hooks;
    return hooks;
}

void DeferredLogSink::log(LogLevel level, const std::string& message, std::exception_ptr error) {
    if (_target) {
        _target->log(level, message, error);
        return;
    }
    qInfo().noquote() << QString::fromStdString(message);
}

namespace {

// The preferences facade as the key-value store of the common services. Reads come from the
// facade's copy; writes are sent to the file in order without waiting.
class PreferencesKeyValueStore final : public KeyValueStore {
public:
    explicit PreferencesKeyValueStore(std::shared_ptr<Preferences> preferences) : _preferences(std::move(preferences)) {}

    std::optional<std::int64_t> getInt(const std::string& key) const override { return _preferences->getInt(key); }
    void setInt(const std::string& key, std::int64_t value) override {
        spawn([p = _preferences, key, value]() -> QCoro::Task<void> { co_await p->setInt(key, value); },
              "preferences write");
    }
    std::optional<std::string> getString(const std::string& key) const override {
        return _preferences->getString(key);
    }
    void setString(const std::string& key, const std::string& value) override {
        spawn([p = _preferences, key, value]() -> QCoro::Task<void> { co_await p->setString(key, value); },
              "preferences write");
    }
    void remove(const std::string& key) override {
        spawn([p = _preferences, key]() -> QCoro::Task<void> { co_await p->remove(key); }, "preferences write");
    }

private:
    std::shared_ptr<Preferences> _preferences;
};

// The back-office client's reports, sent to the error-reporting service when it runs.
class SentryErrorReportSink final : public ErrorReportSink {
public:
    void addBreadcrumb(ErrorBreadcrumb breadcrumb) noexcept override {
        try {
            SentryClient* client = SentryHelper::client();
            if (!client) return;
            SentryBreadcrumb crumb;
            crumb.message = breadcrumb.message;
            crumb.category = breadcrumb.category;
            crumb.level = breadcrumb.level == "warning" ? SentryLevel::warning
                          : breadcrumb.level == "error" ? SentryLevel::error
                                                        : SentryLevel::info;
            crumb.timestampMicros = breadcrumb.timestamp.toMSecsSinceEpoch() * 1000;
            if (breadcrumb.data.is_object()) crumb.data = breadcrumb.data;
            client->addBreadcrumb(std::move(crumb));
        } catch (...) {
        }
    }
    void captureException(ErrorReport report) noexcept override {
        try {
            if (SentryClient* client = SentryHelper::client()) client->captureException(report.exceptionType, report.message);
        } catch (...) {
        }
    }
};

}  // namespace

TillPreparation::TillPreparation(ServiceRegistry& registry, std::optional<Flavor> flavor, Clock& clock)
    : _registry(registry),
      _flavor(flavor),
      _clock(clock),
      _keepAwake(platform::makeKeepAwake()),
      _updateFeed(platform::makeUpdateFeed()) {}

TillPreparation::~TillPreparation() = default;

void TillPreparation::print(const std::string& line) {
    qInfo().noquote() << QString::fromStdString(line);
}

QCoro::Task<QString> TillPreparation::applicationSupportFolder() {
    co_return platform::applicationSupportFolder();
}

QCoro::Task<void> TillPreparation::installPreferences(QString folder) {
    // Problems of the store go to the in-app log once it exists, else to the console and the
    // error-reporting service.
    auto reporter = [this](const std::string& message, std::exception_ptr error) {
        if (_registry.isReady<AppLogger>()) {
            _registry.get<AppLogger>()->error(message, describeError(error));
            return;
        }
        qWarning().noquote() << QString::fromStdString(message);
        if (SentryClient* client = SentryHelper::client()) client->captureException("PreferencesError", message + ": " + describeError(error));
    };
    auto store = std::make_shared<AtomicFilePreferencesStore>(folder + QStringLiteral("/shared_preferences.json"),
                                                              std::move(reporter));
    _preferences = co_await Preferences::open(store);

    StartupServices services;
    services.log = _log;
    services.preferences = std::make_shared<PreferencesKeyValueStore>(_preferences);
    services.preferencesFacade = _preferences;
    services.errorReports = std::make_shared<SentryErrorReportSink>();
    services.backOffice.scheme = Environment::scheme();
    services.backOffice.domain = Environment::domain();
    registerStartupProvidedServices(_registry, std::move(services));
}

QCoro::Task<void> TillPreparation::migrateLegacyState(QString folder) {
    platform::migrateLegacyStateStorage(folder);
    co_return;
}

QCoro::Task<void> TillPreparation::openPersistedState(QString folder) {
    if (auto& hook = startupHooks().openPersistedState) co_await hook(folder);
}

QCoro::Task<void> TillPreparation::configureDependencies() {
    co_await brelo::configureDependencies(_registry);
    _log->setTarget(std::make_shared<LoggerLogSink>(_registry.get<AppLogger>()));
    installConverterErrorLog(_registry.get<AppLogger>());
}

QCoro::Task<void> TillPreparation::waitForUnifiedConfiguration() {
    // The first load from the local store; the download it starts is not awaited.
    auto wait = unified_config::UnifiedConfigurationState::waitUntilLoaded(_registry);
    co_await std::move(wait);
}

QCoro::Task<void> TillPreparation::restoreDeviceIdentity() {
    if (auto& hook = startupHooks().restoreDeviceIdentity) co_await hook();
}

void TillPreparation::startLifecycle() {
    auto lifecycle = _registry.get<AppLifecycleService>();
    lifecycle->observeApplication();
}

QCoro::Task<bool> TillPreparation::startAnalytics() {
    StoredUsageSharingRepository stored = storedUsageSharing(_preferences);
    const bool choice = co_await stored.read();
    const std::string key = PosAnalyticsConfig::projectKeyFor(_flavor);
    const bool on = !key.empty();
    PostHogAnalytics::Dependencies dependencies;
    dependencies.host = BRELO_POSTHOG_HOST;
    dependencies.sleep = [this](std::chrono::milliseconds delay) -> QCoro::Task<void> { co_await _clock.sleep(delay); };
    dependencies.now = [this] { return _clock.nowMicros(); };
    std::shared_ptr<Analytics> analytics = PostHogAnalytics::start(on, choice, key, std::move(dependencies));
    _registry.registerInstance<Analytics>(analytics);
    // The router's screen tracker and the till's analytics identity report through it.
    setAppAnalytics(analytics);
    _registry.get<AppLifecycleService>()->addBeforeExitTask([analytics]() { return analytics->close(); });
    co_return choice;
}

QCoro::Task<void> TillPreparation::initTimeService() {
    co_await _registry.get<TimeService>()->init();
}

std::shared_ptr<LogSink> TillPreparation::takeLogger() {
    return std::make_shared<LoggerLogSink>(_registry.get<AppLogger>());
}

QCoro::Task<void> TillPreparation::keepDeviceAwake() {
    co_await _keepAwake->enable();
}

void TillPreparation::startSecondaryDisplay() {
    if (auto& hook = startupHooks().startSecondaryDisplay) hook();
}

void TillPreparation::installStateObserver() {
    _stateObserver = std::make_shared<AppBlocObserver>(_registry.get<AppLogger>(), AppBlocObserver::Hooks{});
}

std::string TillPreparation::s3SpaceName() {
    return Environment::s3SpaceName();
}

std::string TillPreparation::appcastUrl() {
    return Environment::appcastUrl();
}

UpdateFeed& TillPreparation::updateFeed() {
    return *_updateFeed;
}

void TillPreparation::markDataFolderNotContentIndexed() {
    spawn(WindowsStorageUtils::markDataFolderNotContentIndexed(), "data folder indexing");
}

}  // namespace brelo
