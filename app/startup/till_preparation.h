#pragma once

// The till's own preparation steps over the real services.

#include "app/environment/environment.h"
#include "app/platform/keep_awake.h"
#include "app/startup/preparation.h"
#include "app/utils/clock.h"

#include <memory>
#include <optional>

namespace brelo {

class AppLogger;
class AppLifecycleService;
class Preferences;
class ServiceRegistry;

// A log sink that writes to the in-app log once it exists, and to the console before.
class DeferredLogSink final : public LogSink {
public:
    void setTarget(std::shared_ptr<LogSink> target) { _target = std::move(target); }
    void log(LogLevel level, const std::string& message, std::exception_ptr error = nullptr) override;

private:
    std::shared_ptr<LogSink> _target;
};

class TillPreparation final : public PreparationSteps {
public:
    TillPreparation(ServiceRegistry& registry, std::optional<Flavor> flavor, Clock& clock = systemClock());
    ~TillPreparation() override;

    void print(const std::string& line) override;
    QCoro::Task<QString> applicationSupportFolder() override;
    QCoro::Task<void> installPreferences(QString folder) override;
    QCoro::Task<void> migrateLegacyState(QString folder) override;
    QCoro::Task<void> openPersistedState(QString folder) override;
    QCoro::Task<void> configureDependencies() override;
    QCoro::Task<void> waitForUnifiedConfiguration() override;
    QCoro::Task<void> restoreDeviceIdentity() override;
    void startLifecycle() override;
    QCoro::Task<bool> startAnalytics() override;
    QCoro::Task<void> initTimeService() override;
    std::shared_ptr<LogSink> takeLogger() override;
    QCoro::Task<void> keepDeviceAwake() override;
    void startSecondaryDisplay() override;
    void installStateObserver() override;
    std::string s3SpaceName() override;
    std::string appcastUrl() override;
    UpdateFeed& updateFeed() override;
    void markDataFolderNotContentIndexed() override;

    const std::shared_ptr<Preferences>& preferences() const { return _preferences; }

private:
    ServiceRegistry& _registry;
    std::optional<Flavor> _flavor;
    Clock& _clock;
    std::shared_ptr<DeferredLogSink> _log = std::make_shared<DeferredLogSink>();
    std::shared_ptr<Preferences> _preferences;
    std::unique_ptr<platform::KeepAwake> _keepAwake;
    std::unique_ptr<UpdateFeed> _updateFeed;
    std::shared_ptr<void> _stateObserver;
};

}  // namespace brelo
