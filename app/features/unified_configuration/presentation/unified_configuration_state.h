#pragma once

// UnifiedConfigurationState: the one holder of the till's device configuration for the whole
// application. It loads the configuration from the local store, keeps the last good value of
// a namespace that fails to read, refreshes from the back office on request, and publishes
// the maintenance-mode flag and the load error. Features read settings through the
// accessors it inherits; each load replaces the configuration as a whole, so a reader sees
// the old or the new document, never a mix.
//
// Start-up: `co_await UnifiedConfigurationState::waitUntilLoaded()` before the first screen
// (it creates the holder through the service registry; the first load from the store has
// finished when it returns, and the download it starts afterwards is not awaited). After
// that, `UnifiedConfigurationState::getInstance()` answers the holder from anywhere.

#include "app/features/unified_configuration/domain/unified_config_load_error.h"
#include "app/features/unified_configuration/domain/unified_config_reader.h"
#include "app/features/unified_configuration/domain/unified_config_use_cases.h"
#include "app/utils/value_notifier.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace brelo {
class ErrorReportSink;
class LogSink;
class ServiceRegistry;
}  // namespace brelo

namespace brelo::unified_config {

class UnifiedConfigurationState : public UnifiedConfigReader,
                                  public std::enable_shared_from_this<UnifiedConfigurationState> {
public:
    UnifiedConfigurationState(std::shared_ptr<UnifiedConfigUseCases> useCases, std::shared_ptr<LogSink> log,
                              std::shared_ptr<ErrorReportSink> errorReports);

    // The holder once the registry has finished creating it; null before (or when none is
    // registered). Never starts the creation and never waits.
    static std::shared_ptr<UnifiedConfigurationState> getInstance();
    static std::shared_ptr<UnifiedConfigurationState> getInstance(ServiceRegistry& registry);

    // Creates the holder through the registry, or waits for the creation already running,
    // and answers it once its first load from the store has finished. Fails only when the
    // creation itself failed.
    static QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> waitUntilLoaded();
    static QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> waitUntilLoaded(ServiceRegistry& registry);

    // The first load.
    QCoro::Task<void> init();
    // Downloads (failures dropped), then reloads; never fails.
    QCoro::Task<void> refresh();

    ValueNotifier<bool>& maintenanceMode() { return _maintenanceMode; }
    ValueNotifier<std::optional<UnifiedConfigLoadError>>& loadError() { return _loadError; }

    // ---- single-key updates: the write, then a refresh. A failed write ends the update with
    // the back office's error: later writes are not sent and nothing is refreshed.
    QCoro::Task<void> updateThemeMode(ThemeModeConfig mode);
    QCoro::Task<void> updateKeyboardVisibility(bool visible);
    QCoro::Task<void> updateScaling(std::optional<bool> isEnabled, std::optional<std::int64_t> thresholdWidth,
                                    std::optional<double> factor);
    QCoro::Task<void> updateTileImageVisibility(bool visible);
    QCoro::Task<void> updateAddonLayout(AddonLayoutConfig layout);
    QCoro::Task<void> updateAddonSelectionControlVisibility(bool visible);
    QCoro::Task<void> updateAddonColumns(std::optional<std::int64_t> columns);
    QCoro::Task<void> updateAddonPriceVisibility(bool visible);
    QCoro::Task<void> updateReceiptAutoPrint(bool enabled);
    QCoro::Task<void> updateLogoutMode(LogoutModeConfig mode);
    QCoro::Task<void> updateInactivityTimeoutSeconds(std::optional<std::int64_t> seconds);
    QCoro::Task<void> updateMaintenanceMode(bool enabled);
    QCoro::Task<void> updateTrack(UpdateTrackConfig track);
    QCoro::Task<void> updateSumupCloudReader(std::optional<std::string> readerId, std::optional<std::string> readerName);

private:
    QCoro::Task<void> load();
    void report(const std::string& errorText, const std::string& errorType, const std::string& stackTrace,
                const std::optional<std::string>& namespaceName);

    std::shared_ptr<UnifiedConfigUseCases> _useCases;
    std::shared_ptr<LogSink> _log;
    std::shared_ptr<ErrorReportSink> _errorReports;
    ValueNotifier<bool> _maintenanceMode{false};
    ValueNotifier<std::optional<UnifiedConfigLoadError>> _loadError;
    std::set<std::string> _reportedFailures;
};

// Builds the holder for the registry: the first load awaited, then a refresh started and not
// awaited.
struct UnifiedConfigurationProvider {
    static QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> provideUnifiedConfiguration(
        std::shared_ptr<UnifiedConfigUseCases> useCases, std::shared_ptr<LogSink> log,
        std::shared_ptr<ErrorReportSink> errorReports);
};

}  // namespace brelo::unified_config
