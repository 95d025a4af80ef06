#include "app/components/maintenance/maintenance_port.h"

#include "app/features/unified_configuration/presentation/unified_configuration_state.h"

namespace brelo {

DefaultMaintenancePort::DefaultMaintenancePort(ConfigurationSource configuration, std::function<void()> openLogViewer,
                                               std::shared_ptr<LogSink> log)
    : _configuration(std::move(configuration)), _openLogViewer(std::move(openLogViewer)), _log(std::move(log)) {}

void DefaultMaintenancePort::notAvailable(const char* what) {
    if (_log) _log->log(LogLevel::warning, std::string("Maintenance :: ") + what + " is not available in this build");
}

QCoro::Task<bool> DefaultMaintenancePort::promptAndEnableMaintenanceMode() {
    notAvailable("the maintenance PIN prompt");
    co_return false;
}

QCoro::Task<bool> DefaultMaintenancePort::disableMaintenanceMode() {
    const auto configuration = _configuration ? _configuration() : nullptr;
    if (!configuration) {
        if (_log) _log->log(LogLevel::error, std::string("Maintenance :: ") + kDisableFailed);
        co_return false;
    }
    std::exception_ptr failure;
    try {
        auto update = configuration->updateMaintenanceMode(false);
        co_await std::move(update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (_log) _log->log(LogLevel::error, std::string("Maintenance :: ") + kDisableFailed, failure);
        co_return false;
    }
    co_return true;
}

void DefaultMaintenancePort::openLogViewer() {
    if (_openLogViewer) _openLogViewer();
    else notAvailable("the log viewer");
}

void DefaultMaintenancePort::showUploadDatabaseDialog() { notAvailable("the database upload"); }

void DefaultMaintenancePort::openSyncDiagnostics() { notAvailable("the sync status modal"); }

}  // namespace brelo
