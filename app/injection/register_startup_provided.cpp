#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/services/app_lifecycle_service.h"
#include "app/storage/preferences.h"

namespace brelo {

namespace {

// The lifecycle service's resume events for the clock service.
class LifecycleResumeSource final : public AppResumeSource {
public:
    explicit LifecycleResumeSource(std::shared_ptr<AppLifecycleService> lifecycle) : _lifecycle(std::move(lifecycle)) {}
    void subscribeResumed(std::function<void()> onResumed) override {
        _lifecycle->resumedAfterBackground(_lifecycle.get(),
                                           [onResumed = std::move(onResumed)](std::chrono::microseconds) { onResumed(); });
    }

private:
    std::shared_ptr<AppLifecycleService> _lifecycle;
};

}  // namespace

void registerStartupProvidedServices(ServiceRegistry& registry, StartupServices services) {
    registry.registerInstance<LogSink>(std::move(services.log));
    registry.registerInstance<KeyValueStore>(std::move(services.preferences));
    registry.registerInstance<Preferences>(std::move(services.preferencesFacade));
    registry.registerInstance<ErrorReportSink>(std::move(services.errorReports));
    registry.registerInstance<ApiClientSettings>(std::make_shared<ApiClientSettings>(std::move(services.backOffice)));
    registry.registerInstance<TimeServiceSettings>(std::make_shared<TimeServiceSettings>(std::move(services.timeServer)));
    registry.registerLazySingleton<AppResumeSource>(
        [&registry] { return std::make_shared<LifecycleResumeSource>(registry.get<AppLifecycleService>()); });
}

}  // namespace brelo
