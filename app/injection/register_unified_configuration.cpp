#include "app/data/database_module.h"
#include "app/features/unified_configuration/data/config_dao.h"
#include "app/features/unified_configuration/data/config_repository_impl.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/common_service_seams.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"

namespace brelo {

using namespace unified_config;

std::shared_ptr<UnifiedConfigUseCases> UseCaseModule::unifiedConfigUseCases(ServiceRegistry& r) const {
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
    const CommonServiceSeams& seams = commonServiceSeams();
    auto provide = UnifiedConfigurationProvider::provideUnifiedConfiguration(r.get<UnifiedConfigUseCases>(), seams.log,
                                                                             seams.errorReports);
    co_return co_await std::move(provide);
}

void registerUnifiedConfigurationServices(RegistrationContext& context) {
    auto& r = context.registry;

    // The store access object over the one database (registered as AppDatabase by the
    // database registration).
    r.registerFactory<ConfigDaoContract>([&r] {
        auto clock = r.get<Clock>();
        return std::make_shared<ConfigDao>(r.get<AppDatabase>(), [clock] { return clock->nowMicros(); });
    });
    r.registerLazySingleton<ConfigRepository>([&r] {
        auto api = r.get<ApiClient>();
        // The till is set up once its device identity holds a tenant.
        std::weak_ptr<ApiClient> weakApi = api;
        return std::make_shared<ConfigRepositoryImpl>(r.get<ConfigDaoContract>(), api, [weakApi] {
            const auto client = weakApi.lock();
            return client && client->tenantBaseUrl().has_value();
        });
    });
    r.registerLazySingleton<GetUnifiedConfigUseCase>([&r] { return std::make_shared<GetUnifiedConfigUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<SyncUnifiedConfigUseCase>([&r] { return std::make_shared<SyncUnifiedConfigUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateAddonColumnsUseCase>([&r] { return std::make_shared<UpdateAddonColumnsUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateAddonLayoutUseCase>([&r] { return std::make_shared<UpdateAddonLayoutUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateAddonPriceVisibilityUseCase>([&r] { return std::make_shared<UpdateAddonPriceVisibilityUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateAddonSelectionControlVisibilityUseCase>([&r] { return std::make_shared<UpdateAddonSelectionControlVisibilityUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateConfigUseCase>([&r] { return std::make_shared<UpdateConfigUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateKeyboardVisibilityUseCase>([&r] { return std::make_shared<UpdateKeyboardVisibilityUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateLogoutDurationUseCase>([&r] { return std::make_shared<UpdateLogoutDurationUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateLogoutModeUseCase>([&r] { return std::make_shared<UpdateLogoutModeUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateMaintenanceModeUseCase>([&r] { return std::make_shared<UpdateMaintenanceModeUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateReceiptAutoPrintUseCase>([&r] { return std::make_shared<UpdateReceiptAutoPrintUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateReceiptCardSlipUseCase>([&r] { return std::make_shared<UpdateReceiptCardSlipUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateScalingEnabledUseCase>([&r] { return std::make_shared<UpdateScalingEnabledUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateScalingFactorUseCase>([&r] { return std::make_shared<UpdateScalingFactorUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateScalingThresholdUseCase>([&r] { return std::make_shared<UpdateScalingThresholdUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateSumupCloudReaderUseCase>([&r] { return std::make_shared<UpdateSumupCloudReaderUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateThemeModeUseCase>([&r] { return std::make_shared<UpdateThemeModeUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateTileImageVisibilityUseCase>([&r] { return std::make_shared<UpdateTileImageVisibilityUseCase>(r.get<ConfigRepository>()); });
    r.registerLazySingleton<UpdateTrackUseCase>([&r] { return std::make_shared<UpdateTrackUseCase>(r.get<ConfigRepository>()); });
    r.registerFactory<UnifiedConfigUseCases>([&context] { return context.useCaseModule.unifiedConfigUseCases(context.registry); });
    r.registerLazySingletonAsync<UnifiedConfigurationState>([&context]() -> QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> {
        auto provide = context.unifiedConfigurationModule.provideUnifiedConfiguration(context.registry);
        co_return co_await std::move(provide);
    });
}

}  // namespace brelo
