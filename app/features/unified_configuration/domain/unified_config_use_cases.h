#pragma once

// The single-purpose operations over the configuration repository: read the store, download
// into it, and write or delete one dotted key at the back office.

#include "app/features/unified_configuration/domain/config_models.h"
#include "app/features/unified_configuration/domain/config_repository.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brelo::unified_config {

// The wire text of an enumeration member as the configuration writes it.
template <typename E>
std::string configWireText(E value) {
    return std::string(wireText(value));
}

class ConfigUseCaseBase {
public:
    explicit ConfigUseCaseBase(std::shared_ptr<ConfigRepository> repository) : _repository(std::move(repository)) {}
    virtual ~ConfigUseCaseBase() = default;

protected:
    // The key is copied into the request (a moved-in key trips a false array-bounds warning
    // of g++ 12 inside coroutines).
    QCoro::Task<void> write(const std::string& key, Json value) { return _repository->updateConfig(key, std::move(value)); }
    QCoro::Task<void> erase(const std::string& key) { return _repository->deleteConfig(key); }
    std::shared_ptr<ConfigRepository> _repository;
};

class GetUnifiedConfigUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
    QCoro::Task<ConfigLoadResult> operator()() { return _repository->getConfiguration(); }
};

class SyncUnifiedConfigUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
    QCoro::Task<void> operator()() { return _repository->syncAll(); }
};

// One key written with a flag, a whole number, a real number or a text.
#define BRELO_CONFIG_KEY_WRITER(Name, Type, Key)                                   \
    class Name : public ConfigUseCaseBase {                                        \
    public:                                                                        \
        using ConfigUseCaseBase::ConfigUseCaseBase;                                \
        static constexpr const char* kKey = Key;                                   \
        QCoro::Task<void> operator()(Type value) { return write(kKey, Json(value)); } \
    };

BRELO_CONFIG_KEY_WRITER(UpdateKeyboardVisibilityUseCase, bool, "pos.ui.keyboard.is_visible")
BRELO_CONFIG_KEY_WRITER(UpdateScalingEnabledUseCase, bool, "pos.ui.scaling.is_enabled")
BRELO_CONFIG_KEY_WRITER(UpdateScalingThresholdUseCase, std::int64_t, "pos.ui.scaling.threshold_width")
BRELO_CONFIG_KEY_WRITER(UpdateScalingFactorUseCase, double, "pos.ui.scaling.factor")
BRELO_CONFIG_KEY_WRITER(UpdateTileImageVisibilityUseCase, bool, "pos.grid.tile.image.is_visible")
BRELO_CONFIG_KEY_WRITER(UpdateAddonSelectionControlVisibilityUseCase, bool,
                        "pos.register.ui.addons.selection_control.is_visible")
BRELO_CONFIG_KEY_WRITER(UpdateAddonPriceVisibilityUseCase, bool, "pos.register.ui.addons.price.is_visible")
BRELO_CONFIG_KEY_WRITER(UpdateReceiptAutoPrintUseCase, bool, "pos.receipt.auto_print.is_enabled")
BRELO_CONFIG_KEY_WRITER(UpdateMaintenanceModeUseCase, bool, "pos.system.maintenance_mode.is_enabled")

#undef BRELO_CONFIG_KEY_WRITER

// One key written with an enumeration's wire text.
#define BRELO_CONFIG_ENUM_WRITER(Name, Enum, Key)                                            \
    class Name : public ConfigUseCaseBase {                                                  \
    public:                                                                                  \
        using ConfigUseCaseBase::ConfigUseCaseBase;                                          \
        static constexpr const char* kKey = Key;                                             \
        QCoro::Task<void> operator()(Enum value) { return write(kKey, Json(configWireText(value))); } \
    };

BRELO_CONFIG_ENUM_WRITER(UpdateThemeModeUseCase, ThemeModeConfig, "pos.ui.theme")
BRELO_CONFIG_ENUM_WRITER(UpdateAddonLayoutUseCase, AddonLayoutConfig, "pos.register.ui.addons.layout")
BRELO_CONFIG_ENUM_WRITER(UpdateLogoutModeUseCase, LogoutModeConfig, "pos.security.logout.mode")
BRELO_CONFIG_ENUM_WRITER(UpdateTrackUseCase, UpdateTrackConfig, "pos.system.updates.track")

#undef BRELO_CONFIG_ENUM_WRITER

// The number of add-on columns; no value deletes the key.
class UpdateAddonColumnsUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
    static constexpr const char* kKey = "pos.register.ui.addons.cols";
    QCoro::Task<void> operator()(std::optional<std::int64_t> columns) {
        return columns ? write(kKey, Json(*columns)) : erase(kKey);
    }
};

// The inactivity time-out; no value is sent as a JSON null (not a delete).
class UpdateLogoutDurationUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
    static constexpr const char* kKey = "pos.security.logout.inactivity_timeout_seconds";
    QCoro::Task<void> operator()(std::optional<std::int64_t> seconds) {
        return write(kKey, seconds ? Json(*seconds) : Json(nullptr));
    }
};

// The linked SumUp cloud reader: its id, then its name; a missing one deletes its key.
class UpdateSumupCloudReaderUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
    static constexpr const char* kIdKey = "sumup.cloud_reader_id";
    static constexpr const char* kNameKey = "sumup.cloud_reader_name";
    QCoro::Task<void> operator()(std::optional<std::string> readerId, std::optional<std::string> readerName);
};

// Registered for callers that may come; they do nothing yet.
class UpdateConfigUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
};
class UpdateReceiptCardSlipUseCase : public ConfigUseCaseBase {
public:
    using ConfigUseCaseBase::ConfigUseCaseBase;
};

// Every use case the configuration state holder needs, in one bundle.
struct UnifiedConfigUseCases {
    std::shared_ptr<GetUnifiedConfigUseCase> getUnifiedConfig;
    std::shared_ptr<SyncUnifiedConfigUseCase> syncUnifiedConfig;
    std::shared_ptr<UpdateThemeModeUseCase> updateThemeMode;
    std::shared_ptr<UpdateTrackUseCase> updateTrack;
    std::shared_ptr<UpdateTileImageVisibilityUseCase> updateTileImageVisibility;
    std::shared_ptr<UpdateAddonLayoutUseCase> updateAddonLayout;
    std::shared_ptr<UpdateAddonSelectionControlVisibilityUseCase> updateAddonSelectionControlVisibility;
    std::shared_ptr<UpdateAddonColumnsUseCase> updateAddonColumns;
    std::shared_ptr<UpdateAddonPriceVisibilityUseCase> updateAddonPriceVisibility;
    std::shared_ptr<UpdateKeyboardVisibilityUseCase> updateKeyboardVisibility;
    std::shared_ptr<UpdateReceiptAutoPrintUseCase> updateReceiptAutoPrint;
    std::shared_ptr<UpdateLogoutDurationUseCase> updateLogoutDuration;
    std::shared_ptr<UpdateLogoutModeUseCase> updateLogoutMode;
    std::shared_ptr<UpdateScalingEnabledUseCase> updateScalingEnabled;
    std::shared_ptr<UpdateScalingThresholdUseCase> updateScalingThreshold;
    std::shared_ptr<UpdateScalingFactorUseCase> updateScalingFactor;
    std::shared_ptr<UpdateMaintenanceModeUseCase> updateMaintenanceMode;
    std::shared_ptr<UpdateSumupCloudReaderUseCase> updateSumupCloudReader;

    // Every use case built over one repository.
    static std::shared_ptr<UnifiedConfigUseCases> over(const std::shared_ptr<ConfigRepository>& repository);
};

}  // namespace brelo::unified_config
