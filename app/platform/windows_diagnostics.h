#pragma once

// Probes of the machine the till runs on: the active power plan, the disk that holds the
// database and where a path lies, and the start-up health check that warns about settings
// that make a till slow or fragile. The probes speak to Windows' own tools; on other systems
// they answer "none" (and the health check finds nothing to warn about).

#include "app/utils/log_sink.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace brelo {

enum class PowerPlanKind { highPerformance, ultimatePerformance, balanced, powerSaver, unknown };

struct PowerPlanInfo {
    PowerPlanKind kind = PowerPlanKind::unknown;
    std::string name;
    bool operator==(const PowerPlanInfo&) const = default;
};

enum class DiskMediaType { ssd, hdd, unknown };

struct DiskInfo {
    DiskMediaType mediaType = DiskMediaType::unknown;
    std::optional<std::int64_t> freeBytes;
    std::optional<std::int64_t> totalBytes;
    bool operator==(const DiskInfo&) const = default;
};

enum class StorageLocationKind { local, offSystemDrive, network, unknown };

class WindowsDiagnostics {
public:
    // Runs a PowerShell command; the trimmed standard output, or none on a non-zero exit
    // code or any failure to run it.
    using PowerShell = std::function<QCoro::Task<std::optional<std::string>>(std::string command)>;

    // This machine's PowerShell: none where there is no Windows.
    static PowerShell systemPowerShell();

    static QCoro::Task<std::optional<PowerPlanInfo>> probePowerPlan(PowerShell runPs = systemPowerShell());
    static QCoro::Task<std::optional<DiskInfo>> probeDisk(std::string path, PowerShell runPs = systemPowerShell());

    // The answer of "powercfg /getactivescheme" read as a plan; none for empty output.
    static std::optional<PowerPlanInfo> parsePowerPlan(const std::string& output);
    static PowerPlanKind kindOfScheme(const std::string& schemeId);
};

class WindowsStorageUtils {
public:
    // `systemDrive` is the environment variable "SystemDrive" ("C:" when not set).
    static StorageLocationKind classifyPath(const std::string& path,
                                            const std::optional<std::string>& systemDrive = std::nullopt);
    // Marks the database's folder as not to be indexed by Windows Search; nothing elsewhere.
    // Never fails.
    static QCoro::Task<void> markDataFolderNotContentIndexed();
};

class WindowsStartupHealthCheck {
public:
    // Sends a warning message with its extras (an object) to the error-reporting service.
    using WarningReporter = std::function<QCoro::Task<void>(std::string message, nlohmann::ordered_json extras)>;

    struct Probes {
        std::function<QCoro::Task<std::string>()> databasePath;
        std::function<StorageLocationKind(const std::string&)> classify;
        std::function<QCoro::Task<std::optional<PowerPlanInfo>>()> powerPlan;
        std::function<QCoro::Task<std::optional<DiskInfo>>(std::string)> disk;
        WarningReporter captureWarning;
    };
    // This machine's probes; the warnings go to `captureWarning` (start-up hands in the
    // error-reporting service's).
    static Probes systemProbes(WarningReporter captureWarning);

    // Logs the warnings; never fails.
    static QCoro::Task<void> run(LogSink& log, Probes probes);
};

}  // namespace brelo
