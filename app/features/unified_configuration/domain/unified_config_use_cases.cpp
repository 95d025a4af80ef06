#include "app/features/unified_configuration/domain/unified_config_use_cases.h"

namespace brelo::unified_config {

QCoro::Task<void> UpdateSumupCloudReaderUseCase::operator()(std::optional<std::string> readerId,
                                                           std::optional<std::string> readerName) {
    const std::string idKey = kIdKey;
    const std::string nameKey = kNameKey;
    if (readerId) {
        co_await write(idKey, Json(*readerId));
    } else {
        co_await erase(idKey);
    }
    if (readerName) {
        co_await write(nameKey, Json(*readerName));
    } else {
        co_await erase(nameKey);
    }
}

std::shared_ptr<UnifiedConfigUseCases> UnifiedConfigUseCases::over(const std::shared_ptr<ConfigRepository>& r) {
    auto out = std::make_shared<UnifiedConfigUseCases>();
    out->getUnifiedConfig = std::make_shared<GetUnifiedConfigUseCase>(r);
    out->syncUnifiedConfig = std::make_shared<SyncUnifiedConfigUseCase>(r);
    out->updateThemeMode = std::make_shared<UpdateThemeModeUseCase>(r);
    out->updateTrack = std::make_shared<UpdateTrackUseCase>(r);
    out->updateTileImageVisibility = std::make_shared<UpdateTileImageVisibilityUseCase>(r);
    out->updateAddonLayout = std::make_shared<UpdateAddonLayoutUseCase>(r);
    out->updateAddonSelectionControlVisibility = std::make_shared<UpdateAddonSelectionControlVisibilityUseCase>(r);
    out->updateAddonColumns = std::make_shared<UpdateAddonColumnsUseCase>(r);
    out->updateAddonPriceVisibility = std::make_shared<UpdateAddonPriceVisibilityUseCase>(r);
    out->updateKeyboardVisibility = std::make_shared<UpdateKeyboardVisibilityUseCase>(r);
    out->updateReceiptAutoPrint = std::make_shared<UpdateReceiptAutoPrintUseCase>(r);
    out->updateLogoutDuration = std::make_shared<UpdateLogoutDurationUseCase>(r);
    out->updateLogoutMode = std::make_shared<UpdateLogoutModeUseCase>(r);
    out->updateScalingEnabled = std::make_shared<UpdateScalingEnabledUseCase>(r);
    out->updateScalingThreshold = std::make_shared<UpdateScalingThresholdUseCase>(r);
    out->updateScalingFactor = std::make_shared<UpdateScalingFactorUseCase>(r);
    out->updateMaintenanceMode = std::make_shared<UpdateMaintenanceModeUseCase>(r);
    out->updateSumupCloudReader = std::make_shared<UpdateSumupCloudReaderUseCase>(r);
    return out;
}

}  // namespace brelo::unified_config
