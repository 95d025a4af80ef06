#include "app/data/app_caches.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/features/order_storage/data/local_split_cart_items_dao.h"
#include "app/features/unified_configuration/domain/config_path.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/platform/app_paths.h"
#include "app/platform/secret_store.h"
#include "app/platform/window_service.h"
#include "app/routing/app_router.h"
#include "app/services/app_lifecycle_service.h"
#include "app/services/clock_drift.h"
#include "app/services/logging/brelo_log_observer.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/startup/init_app_use_case.h"
#include "app/storage/key_custom_generator.h"
#include "app/storage/secure_storage_repository.h"
#include "app/utils/clock.h"

namespace brelo {

std::shared_ptr<AppRouter> AppModule::appRouter(ServiceRegistry& registry) const {
    return std::make_shared<AppRouter>(std::make_shared<LoggerLogSink>(registry.get<AppLogger>()));
}

std::shared_ptr<SecureStorageRepository> AppModule::secureStorage(ServiceRegistry& registry) const {
    // The repository holds the store by reference; the registry keeps the store alive.
    std::shared_ptr<platform::SecretStore> store = platform::makeSecretStore(platform::applicationSupportFolder());
    registry.keepAlive(store);
    return std::make_shared<SecureStorageRepository>(*store);
}

std::shared_ptr<KeyCustomGenerator> AppModule::keyGenerator() const {
    return std::make_shared<KeyCustomGenerator>();
}

namespace {

// The configuration's "pos.display.fullscreen.is_enabled"; none when the configuration, the
// section or the value is absent.
std::optional<bool> fullscreenSettingOf(ServiceRegistry& registry) {
    using namespace unified_config;
    const auto state = UnifiedConfigurationState::getInstance(registry);
    if (!state) return std::nullopt;
    const auto config = state->config();
    return path::maybe(path::walk(config.get(), &UnifiedConfigurationModel::pos, &PosConfigModel::display,
                                  &DisplayConfigModel::fullscreen, &FullscreenConfigModel::isEnabled));
}

}  // namespace

void registerStartupServices(RegistrationContext& context) {
    auto& registry = context.registry;
    // The process-wide clock every timer and timestamp goes through; tests register a fake.
    registry.registerInstance<Clock>(std::shared_ptr<Clock>(&systemClock(), [](Clock*) {}));
    registry.registerSingleton<AppLogger>([&registry] {
        return LogModule::provideLogger(std::make_shared<BreloLogObserver>(), *registry.get<Clock>());
    });
    registry.registerSingleton<AppRouter>([&context] { return context.appModule.appRouter(context.registry); });
    registry.registerSingleton<SecureStorageRepository>(
        [&context] { return context.appModule.secureStorage(context.registry); });
    registry.registerSingleton<ApiClient>([&context] { return context.appModule.apiClient(context.registry); });
    registry.registerSingleton<KeyCustomGenerator>([&context] { return context.appModule.keyGenerator(); });
    registry.lazy<AppLifecycleService, Clock>();
    // The tasks of subsystems that are not part of this build stay empty (they complete at
    // once); each subsystem fills its own as it lands.
    registry.registerFactory<InitAppUseCase>([&registry] {
        InitAppTasks tasks;
        tasks.sweepOrphanedCarts = [&registry]() -> QCoro::Task<void> {
            auto carts = registry.get<order_storage::LocalSplitCartItemsDaoContract>();
            auto sweep = carts->sweepOrphanedCarts();
            co_await std::move(sweep);
        };
        tasks.vatCacheInit = [&registry]() -> QCoro::Task<void> {
            auto cache = registry.get<VatCacheState>();
            co_await cache->init();
        };
        tasks.measurementUnitCacheInit = [&registry]() -> QCoro::Task<void> {
            auto cache = registry.get<MeasurementUnitCacheState>();
            co_await cache->init();
        };
        tasks.priceListSwitches = [&registry]() -> QCoro::Task<void> {
            if (!registry.isRegistered<pricing_storage::PriceListSwitchesCache>()) co_return;
            auto cache = registry.get<pricing_storage::PriceListSwitchesCache>();
            co_await cache->get();
        };
        tasks.clockDriftCheck = [&registry]() -> QCoro::Task<void> {
            auto check = runClockDriftCheck(registry.get<ClockDriftBloc>());
            co_await std::move(check);
        };
        tasks.unifiedConfigRefresh = [&registry]() -> QCoro::Task<void> {
            auto state = co_await registry.getAsync<unified_config::UnifiedConfigurationState>();
            co_await state->refresh();
        };
        tasks.fullscreenSetting = [&registry] { return fullscreenSettingOf(registry); };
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
