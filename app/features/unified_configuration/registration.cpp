#include "app/data/database_module.h"
#include "app/features/unified_configuration/data/config_dao.h"
#include "app/features/unified_configuration/data/config_repository_impl.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"

namespace brelo {

using unified_config::UnifiedConfigUseCases;
using unified_config::UnifiedConfigurationState;

std::shared_ptr<UnifiedConfigUseCases> UseCaseModule::unifiedConfigUseCases(ServiceRegistry& r) const {
    using namespace unified_config;
    auto out = std::make_shared<UnifiedConfigUseCases>();
    out->getUnifiedConfig = r.get<GetUnifiedConfigUseCase>();
    out->syncUnifiedConfig = r.get<SyncUnifiedConfigUseCase>();
    out->updateThemeMode = r.get<UpdateThemeModeUseCase>();
    out->updateTrack = r.get<UpdateTrackUseCase>();
    out->updateTileImageVisibility = r.get<UpdateTileImageVisibilityUseCase>();
    out->updateAddonLayout = r.get<UpdateAddonLayoutUseCase>();
    out->updateAddonSelectionControlVisibility = r.get<UpdateAddonSelectionControlVisibilityUseCase>();
    out->updateAddonColumns = r.get<UpdateAddonColumnsUseCase>();
    out->updateAddonPriceVisibility = r.get<UpdateAddonPriceVisibilityUseCase>();
    out->updateKeyboardVisibility = r.get<UpdateKeyboardVisibilityUseCase>();
    out->updateReceiptAutoPrint = r.get<UpdateReceiptAutoPrintUseCase>();
    out->updateLogoutDuration = r.get<UpdateLogoutDurationUseCase>();
    out->updateLogoutMode = r.get<UpdateLogoutModeUseCase>();
    out->updateScalingEnabled = r.get<UpdateScalingEnabledUseCase>();
    out->updateScalingThreshold = r.get<UpdateScalingThresholdUseCase>();
    out->updateScalingFactor = r.get<UpdateScalingFactorUseCase>();
    out->updateMaintenanceMode = r.get<UpdateMaintenanceModeUseCase>();
    out->updateSumupCloudReader = r.get<UpdateSumupCloudReaderUseCase>();
    return out;
}

QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> UnifiedConfigurationModule::provideUnifiedConfiguration(
    ServiceRegistry& r) const {
    using namespace unified_config;
    auto provide = UnifiedConfigurationProvider::provideUnifiedConfiguration(r.get<UnifiedConfigUseCases>(),
                                                                             r.get<LogSink>(), r.get<ErrorReportSink>());
    co_return co_await std::move(provide);
}

}  // namespace brelo

namespace brelo::unified_config {

// The feature's entries: its store's repository, use cases and the state holder (created
// on the first asynchronous lookup).
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;

    // The repository sends the store's jobs to the one database (registered as AppDatabase
    // by the database registration).
    r.registerLazySingleton<ConfigRepository>([&r] {
        auto api = r.get<ApiClient>();
        auto clock = r.get<Clock>();
        // The till is set up once its device identity holds a tenant.
        std::weak_ptr<ApiClient> weakApi = api;
        return std::make_shared<ConfigRepositoryImpl>(
            r.get<AppDatabase>(), api,
            [weakApi] {
                const auto client = weakApi.lock();
                return client && client->tenantBaseUrl().has_value();
            },
            [clock] { return clock->nowMicros(); });
    });
    r.lazy<GetUnifiedConfigUseCase, ConfigRepository>();
    r.lazy<SyncUnifiedConfigUseCase, ConfigRepository>();
    r.lazy<UpdateAddonColumnsUseCase, ConfigRepository>();
    r.lazy<UpdateAddonLayoutUseCase, ConfigRepository>();
    r.lazy<UpdateAddonPriceVisibilityUseCase, ConfigRepository>();
    r.lazy<UpdateAddonSelectionControlVisibilityUseCase, ConfigRepository>();
    r.lazy<UpdateConfigUseCase, ConfigRepository>();
    r.lazy<UpdateKeyboardVisibilityUseCase, ConfigRepository>();
    r.lazy<UpdateLogoutDurationUseCase, ConfigRepository>();
    r.lazy<UpdateLogoutModeUseCase, ConfigRepository>();
    r.lazy<UpdateMaintenanceModeUseCase, ConfigRepository>();
    r.lazy<UpdateReceiptAutoPrintUseCase, ConfigRepository>();
    r.lazy<UpdateReceiptCardSlipUseCase, ConfigRepository>();
    r.lazy<UpdateScalingEnabledUseCase, ConfigRepository>();
    r.lazy<UpdateScalingFactorUseCase, ConfigRepository>();
    r.lazy<UpdateScalingThresholdUseCase, ConfigRepository>();
    r.lazy<UpdateSumupCloudReaderUseCase, ConfigRepository>();
    r.lazy<UpdateThemeModeUseCase, ConfigRepository>();
    r.lazy<UpdateTileImageVisibilityUseCase, ConfigRepository>();
    r.lazy<UpdateTrackUseCase, ConfigRepository>();
    r.registerFactory<UnifiedConfigUseCases>([&context] { return context.useCaseModule.unifiedConfigUseCases(context.registry); });
    r.registerLazySingletonAsync<UnifiedConfigurationState>([&context]() -> QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> {
        auto provide = context.unifiedConfigurationModule.provideUnifiedConfiguration(context.registry);
        co_return co_await std::move(provide);
    });
}

}  // namespace brelo::unified_config
