#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/platform/window_service.h"
#include "app/routing/app_router.h"
#include "app/services/app_lifecycle_service.h"
#include "app/services/logging/brelo_log_observer.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/startup/init_app_use_case.h"
#include "app/utils/clock.h"

namespace brelo {

std::shared_ptr<AppRouter> AppModule::appRouter(ServiceRegistry& registry) const {
    return std::make_shared<AppRouter>(std::make_shared<LoggerLogSink>(registry.get<AppLogger>()));
}

void registerStartupServices(RegistrationContext& context) {
    auto& registry = context.registry;
    // The process-wide clock every timer and timestamp goes through; tests register a fake.
    registry.registerInstance<Clock>(std::shared_ptr<Clock>(&systemClock(), [](Clock*) {}));
    registry.registerSingleton<AppLogger>([&registry] {
        return LogModule::provideLogger(std::make_shared<BreloLogObserver>(), *registry.get<Clock>());
    });
    registry.registerSingleton<AppRouter>([&context] { return context.appModule.appRouter(context.registry); });
    registry.registerSingleton<ApiClient>([&context] { return context.appModule.apiClient(context.registry); });
    registry.lazy<AppLifecycleService, Clock>();
    // The tasks of subsystems that are not part of this build stay empty (they complete at
    // once); each subsystem fills its own as it lands.
    registry.registerFactory<InitAppUseCase>([&registry] {
        InitAppTasks tasks;
        tasks.startScheduledJobs = [&registry]() -> QCoro::Task<void> {
            registry.get<PeriodicJobScheduler>()->start(registry.get<AppSchedule>()->jobs());
            co_return;
        };
        tasks.setFullScreen = [](bool on) { return WindowService::instance().setFullScreen(on); };
        return std::make_shared<InitAppUseCase>(std::move(tasks), std::make_shared<LoggerLogSink>(registry.get<AppLogger>()),
                                                *registry.get<Clock>());
    });
}

}  // namespace brelo
