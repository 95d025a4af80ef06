#pragma once

// What the maintenance entry and the admin bar ask of the maintenance tools: the PIN prompt
// that switches maintenance mode on, switching it off, and the admin sheet's actions. The
// default port below stands in until the maintenance tools are built: it switches the mode
// off through the device configuration and reports every other action as not available.

#include "app/utils/log_sink.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace brelo {

namespace unified_config {
class UnifiedConfigurationState;
}

class MaintenancePort {
public:
    virtual ~MaintenancePort() = default;
    // Asks for the maintenance PIN and, when it matches, switches maintenance mode on; true
    // when it did.
    virtual QCoro::Task<bool> promptAndEnableMaintenanceMode() = 0;
    // Switches maintenance mode off; false (after telling the user) when that failed.
    virtual QCoro::Task<bool> disableMaintenanceMode() = 0;
    virtual void openLogViewer() = 0;
    virtual void showUploadDatabaseDialog() = 0;
    // The sync status modal at its first page.
    virtual void openSyncDiagnostics() = 0;
    // Whether the admin sheet's maintenance page `index` (1 to 17, 13 aside) can be shown.
    virtual bool hasPage(int index) const = 0;
};

class DefaultMaintenancePort final : public MaintenancePort {
public:
    using ConfigurationSource = std::function<std::shared_ptr<unified_config::UnifiedConfigurationState>()>;
    static constexpr const char* kDisableFailed = "Could not disable maintenance mode.";

    // `openLogViewer` pushes the in-app log viewer's route.
    DefaultMaintenancePort(ConfigurationSource configuration, std::function<void()> openLogViewer,
                           std::shared_ptr<LogSink> log);

    QCoro::Task<bool> promptAndEnableMaintenanceMode() override;
    QCoro::Task<bool> disableMaintenanceMode() override;
    void openLogViewer() override;
    void showUploadDatabaseDialog() override;
    void openSyncDiagnostics() override;
    bool hasPage(int) const override { return false; }

private:
    void notAvailable(const char* what);

    ConfigurationSource _configuration;
    std::function<void()> _openLogViewer;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo
