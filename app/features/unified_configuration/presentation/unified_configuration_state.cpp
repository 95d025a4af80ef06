#include "app/features/unified_configuration/presentation/unified_configuration_state.h"

#include "app/features/unified_configuration/domain/config_path.h"
#include "app/injection/service_registry.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"
#include "app/utils/spawn.h"

#include <stdexcept>
#include <typeinfo>

namespace brelo::unified_config {

namespace {

std::string errorTypeOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangledTypeName(typeid(e));
    } catch (...) {
    }
    return "unknown";
}

}  // namespace

UnifiedConfigurationState::UnifiedConfigurationState(std::shared_ptr<UnifiedConfigUseCases> useCases,
                                                     std::shared_ptr<LogSink> log,
                                                     std::shared_ptr<ErrorReportSink> errorReports)
    : _useCases(std::move(useCases)),
      _log(log ? std::move(log) : std::make_shared<NullLogSink>()),
      _errorReports(errorReports ? std::move(errorReports) : std::make_shared<NullErrorReportSink>()) {}

std::shared_ptr<UnifiedConfigurationState> UnifiedConfigurationState::getInstance() {
    return getInstance(serviceRegistry());
}

std::shared_ptr<UnifiedConfigurationState> UnifiedConfigurationState::getInstance(ServiceRegistry& registry) {
    if (!registry.isRegistered<UnifiedConfigurationState>()) return nullptr;
    if (!registry.isReady<UnifiedConfigurationState>()) return nullptr;
    return registry.get<UnifiedConfigurationState>();
}

QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> UnifiedConfigurationState::waitUntilLoaded() {
    auto wait = waitUntilLoaded(serviceRegistry());
    co_return co_await std::move(wait);
}

QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> UnifiedConfigurationState::waitUntilLoaded(
    ServiceRegistry& registry) {
    auto lookup = registry.getAsync<UnifiedConfigurationState>();
    co_return co_await std::move(lookup);
}

QCoro::Task<void> UnifiedConfigurationState::init() {
    co_await load();
    _log->info("Unified Config initialised");
}

QCoro::Task<void> UnifiedConfigurationState::refresh() {
    auto self = shared_from_this();  // kept alive across the waits
    try {
        auto download = (*_useCases->syncUnifiedConfig)();
        co_await std::move(download);
    } catch (...) {
        // Dropped: the back-office client reports its own failures, and the reload below
        // shows the store as it is.
    }
    co_await load();
    _log->info("Unified Config refreshed");
}

QCoro::Task<void> UnifiedConfigurationState::load() {
    try {
        auto read = (*_useCases->getUnifiedConfig)();
        ConfigLoadResult result = co_await std::move(read);
        UnifiedConfigurationModel model = std::move(result.model);
        if (_config) {
            for (const auto& failure : result.failures) {
                model = withNamespaceFrom(model, failure.namespaceName, *_config);
            }
        }
        _config = std::make_shared<const UnifiedConfigurationModel>(std::move(model));
        std::vector<std::string> failed;
        for (const auto& failure : result.failures) {
            report(failure.error, "ConfigTypeError", failure.stackTrace, failure.namespaceName);
            failed.push_back(failure.namespaceName);
        }
        if (failed.empty()) {
            _loadError.set(std::nullopt);
        } else {
            _loadError.set(UnifiedConfigLoadError{std::move(failed), false});
        }
    } catch (...) {
        const auto error = std::current_exception();
        report(describeError(error), errorTypeOf(error), {}, std::nullopt);
        _loadError.set(UnifiedConfigLoadError{{}, _config == nullptr});
    }
    _maintenanceMode.set(path::orElse(path::walk(root(), &UnifiedConfigurationModel::pos, &PosConfigModel::system,
                                                 &SystemConfigModel::maintenanceMode,
                                                 &MaintenanceModeConfigModel::isEnabled),
                                      false));
}

void UnifiedConfigurationState::report(const std::string& errorText, const std::string& errorType,
                                       const std::string& stackTrace, const std::optional<std::string>& namespaceName) {
    const std::string message = "Unified Config :: could not load " +
                                (namespaceName ? "namespace " + *namespaceName : std::string("configuration"));
    _log->error(message, std::make_exception_ptr(std::runtime_error(errorText)));
    const std::string key = namespaceName.value_or("*") + "|" + errorText;
    if (!_reportedFailures.insert(key).second) return;
    ErrorReport report;
    report.exceptionType = errorType;
    report.message = errorText;
    report.stackTrace = stackTrace;
    report.tags.emplace_back("config_namespace", namespaceName.value_or("all"));
    _errorReports->captureException(std::move(report));
}

// ---- single-key updates --------------------------------------------------------------------

QCoro::Task<void> UnifiedConfigurationState::updateThemeMode(ThemeModeConfig mode) {
    auto self = shared_from_this();
    co_await (*_useCases->updateThemeMode)(mode);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateKeyboardVisibility(bool visible) {
    auto self = shared_from_this();
    co_await (*_useCases->updateKeyboardVisibility)(visible);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateScaling(std::optional<bool> isEnabled,
                                                           std::optional<std::int64_t> thresholdWidth,
                                                           std::optional<double> factor) {
    auto self = shared_from_this();
    if (isEnabled) co_await (*_useCases->updateScalingEnabled)(*isEnabled);
    if (thresholdWidth) co_await (*_useCases->updateScalingThreshold)(*thresholdWidth);
    if (factor) co_await (*_useCases->updateScalingFactor)(*factor);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateTileImageVisibility(bool visible) {
    auto self = shared_from_this();
    co_await (*_useCases->updateTileImageVisibility)(visible);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateAddonLayout(AddonLayoutConfig layout) {
    auto self = shared_from_this();
    co_await (*_useCases->updateAddonLayout)(layout);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateAddonSelectionControlVisibility(bool visible) {
    auto self = shared_from_this();
    co_await (*_useCases->updateAddonSelectionControlVisibility)(visible);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateAddonColumns(std::optional<std::int64_t> columns) {
    auto self = shared_from_this();
    co_await (*_useCases->updateAddonColumns)(columns);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateAddonPriceVisibility(bool visible) {
    auto self = shared_from_this();
    co_await (*_useCases->updateAddonPriceVisibility)(visible);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateReceiptAutoPrint(bool enabled) {
    auto self = shared_from_this();
    co_await (*_useCases->updateReceiptAutoPrint)(enabled);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateLogoutMode(LogoutModeConfig mode) {
    auto self = shared_from_this();
    co_await (*_useCases->updateLogoutMode)(mode);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateInactivityTimeoutSeconds(std::optional<std::int64_t> seconds) {
    auto self = shared_from_this();
    co_await (*_useCases->updateLogoutDuration)(seconds);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateMaintenanceMode(bool enabled) {
    auto self = shared_from_this();
    co_await (*_useCases->updateMaintenanceMode)(enabled);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateTrack(UpdateTrackConfig track) {
    auto self = shared_from_this();
    co_await (*_useCases->updateTrack)(track);
    co_await refresh();
}

QCoro::Task<void> UnifiedConfigurationState::updateSumupCloudReader(std::optional<std::string> readerId,
                                                                    std::optional<std::string> readerName) {
    auto self = shared_from_this();
    co_await (*_useCases->updateSumupCloudReader)(std::move(readerId), std::move(readerName));
    co_await refresh();
}

// ---- creation ------------------------------------------------------------------------------

QCoro::Task<std::shared_ptr<UnifiedConfigurationState>> UnifiedConfigurationProvider::provideUnifiedConfiguration(
    std::shared_ptr<UnifiedConfigUseCases> useCases, std::shared_ptr<LogSink> log,
    std::shared_ptr<ErrorReportSink> errorReports) {
    std::shared_ptr<LogSink> logSink = log ? log : std::make_shared<NullLogSink>();
    try {
        auto state = std::make_shared<UnifiedConfigurationState>(std::move(useCases), logSink, std::move(errorReports));
        co_await state->init();
        spawn(
            [state, logSink]() -> QCoro::Task<void> {
                try {
                    co_await state->refresh();
                } catch (const std::exception& e) {
                    logSink->error(std::string("Failed to refresh unified config: ") + e.what());
                }
            },
            "configuration refresh");
        logSink->info("Unified Config Initialised");
        co_return state;
    } catch (...) {
        logSink->error("Unified Config :: could not be created", std::current_exception());
        throw;
    }
}

}  // namespace brelo::unified_config
