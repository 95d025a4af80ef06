#include "app/platform/windows_diagnostics.h"

#include "app/data/database_module.h"

#include <nlohmann/json.hpp>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace brelo {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::int64_t> integerOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return static_cast<std::int64_t>(it->get<double>());
}

}  // namespace

WindowsDiagnostics::PowerShell WindowsDiagnostics::systemPowerShell() {
    // There is no PowerShell on this platform: every probe answers none.
    return [](std::string) -> QCoro::Task<std::optional<std::string>> { co_return std::nullopt; };
}

PowerPlanKind WindowsDiagnostics::kindOfScheme(const std::string& schemeId) {
    const std::string id = lower(schemeId);
    if (id == "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c") return PowerPlanKind::highPerformance;
    if (id == "e9a42b02-d5df-448d-aa00-03f14749eb61") return PowerPlanKind::ultimatePerformance;
    if (id == "381b4222-f694-41f0-9685-ff5bb260df2e") return PowerPlanKind::balanced;
    if (id == "a1841308-3541-4fab-bc81-f71556f20b4a") return PowerPlanKind::powerSaver;
    return PowerPlanKind::unknown;
}

std::optional<PowerPlanInfo> WindowsDiagnostics::parsePowerPlan(const std::string& output) {
    if (output.empty()) return std::nullopt;
    static const std::regex guid(
        "([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})");
    static const std::regex parenthesised("\\(([^)]*)\\)");
    std::smatch match;
    std::string id;
    if (std::regex_search(output, match, guid)) id = lower(match[1].str());
    std::string name;
    if (std::regex_search(output, match, parenthesised)) name = trimmed(match[1].str());
    if (name.empty()) name = "Unknown";
    return PowerPlanInfo{kindOfScheme(id), name};
}

QCoro::Task<std::optional<PowerPlanInfo>> WindowsDiagnostics::probePowerPlan(PowerShell runPs) {
    const std::optional<std::string> output = co_await runPs("powercfg /getactivescheme");
    if (!output) co_return std::nullopt;
    co_return parsePowerPlan(*output);
}

QCoro::Task<std::optional<DiskInfo>> WindowsDiagnostics::probeDisk(std::string path, PowerShell runPs) {
    if (path.size() <= 3 || path[1] != ':') co_return std::nullopt;
    const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    DiskInfo info;
    const std::optional<std::string> volume = co_await runPs(
        "Get-Volume -DriveLetter " + letter + " | Select-Object SizeRemaining,Size | ConvertTo-Json -Compress");
    if (volume && !volume->empty()) {
        const nlohmann::json object = nlohmann::json::parse(*volume, nullptr, false);
        if (object.is_object()) {
            info.freeBytes = integerOf(object, "SizeRemaining");
            info.totalBytes = integerOf(object, "Size");
        }
    }
    const std::optional<std::string> media =
        co_await runPs("(Get-Partition -DriveLetter " + letter + " | Get-Disk | Get-PhysicalDisk).MediaType");
    const std::string mediaText = media ? lower(*media) : std::string();
    info.mediaType = mediaText.find("ssd") != std::string::npos   ? DiskMediaType::ssd
                     : mediaText.find("hdd") != std::string::npos ? DiskMediaType::hdd
                                                                  : DiskMediaType::unknown;
    co_return info;
}

StorageLocationKind WindowsStorageUtils::classifyPath(const std::string& path, const std::optional<std::string>& systemDrive) {
    if (path.empty()) return StorageLocationKind::unknown;
    if (path.rfind("\\\\", 0) == 0) return StorageLocationKind::network;
    if (path.size() <= 3 || path[1] != ':') return StorageLocationKind::unknown;
    const std::string drive = upper(systemDrive.value_or("C:"));
    return upper(path.substr(0, 2)) == drive ? StorageLocationKind::local : StorageLocationKind::offSystemDrive;
}

QCoro::Task<void> WindowsStorageUtils::markDataFolderNotContentIndexed() {
    // Windows Search's "not content indexed" attribute has no counterpart here.
    co_return;
}

namespace {

// Kept out of the health check's coroutine: g++ 12 cannot keep a local array (nor an
// initializer list's) across a suspension.
std::string gibibytesWithOneDecimal(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1073741824.0);
    return text;
}

// One extra of a health message (built outside the coroutine for the same reason).
template <typename Value>
nlohmann::ordered_json healthExtra(const char* key, const Value& value) {
    nlohmann::ordered_json extras = nlohmann::ordered_json::object();
    extras[key] = value;
    return extras;
}

}  // namespace

WindowsStartupHealthCheck::Probes WindowsStartupHealthCheck::systemProbes(WarningReporter captureWarning) {
    Probes probes;
    probes.databasePath = []() -> QCoro::Task<std::string> {
        const QString path = co_await DatabaseUtils::getDatabasePath();
        co_return path.toStdString();
    };
    probes.classify = [](const std::string& path) {
        const char* drive = std::getenv("SystemDrive");
        return WindowsStorageUtils::classifyPath(path, drive ? std::optional<std::string>(drive) : std::nullopt);
    };
    probes.powerPlan = [] { return WindowsDiagnostics::probePowerPlan(); };
    probes.disk = [](std::string path) { return WindowsDiagnostics::probeDisk(std::move(path)); };
    probes.captureWarning = std::move(captureWarning);
    return probes;
}

QCoro::Task<void> WindowsStartupHealthCheck::run(LogSink& log, Probes probes) {
    std::exception_ptr failure;
    try {
        const std::string path = co_await probes.databasePath();
        switch (probes.classify(path)) {
        case StorageLocationKind::offSystemDrive:
            log.warning("WindowsHealth :: Database is not on the system drive (" + path + ")");
            break;
        case StorageLocationKind::network:
            log.warning("WindowsHealth :: Database is on a network/redirected path — SQLite over a share is very slow "
                        "and risks corruption. (" + path + ")");
            co_await probes.captureWarning("Windows: database on network/redirected path", healthExtra("path", path));
            break;
        default:
            break;
        }
        const std::optional<PowerPlanInfo> plan = co_await probes.powerPlan();
        if (plan && plan->kind == PowerPlanKind::powerSaver) {
            log.warning("WindowsHealth :: Active power plan is \"" + plan->name + "\" — the CPU is throttled system-wide.");
            co_await probes.captureWarning("Windows: Power saver plan active", healthExtra("power_plan", plan->name));
        }
        const std::optional<DiskInfo> disk = co_await probes.disk(path);
        if (disk) {
            if (disk->mediaType == DiskMediaType::hdd) {
                log.warning("WindowsHealth :: Database is on a spinning HDD — expect slower disk I/O.");
            }
            if (disk->freeBytes && *disk->freeBytes < 2147483648LL) {
                log.warning("WindowsHealth :: Low free disk space (" + gibibytesWithOneDecimal(*disk->freeBytes) + " GB).");
                co_await probes.captureWarning("Windows: low free disk space", healthExtra("free_bytes", *disk->freeBytes));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) log.log(LogLevel::error, "WindowsHealth check failed", failure);
}

}  // namespace brelo
