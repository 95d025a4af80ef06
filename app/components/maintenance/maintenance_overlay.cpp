#include "app/components/maintenance/maintenance_overlay.h"

#include "app/data/device_role_state.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/utils/spawn.h"

#include <string_view>

namespace brelo {

namespace {

struct ActionRow {
    const char* key;
    const char* title;
    const char* subtitle;
    int icon;
};

constexpr ActionRow kActions[] = {
    {"logs", "View logs", "Open the in-app log viewer to inspect recent events and errors", 0xE873},
    {"upload", "Upload database to support", "Send a snapshot of the local database for diagnostics", 0xE2C3},
    {"sync", "Sync diagnostics", "Inspect sync status, audit schema, and recover failures", 0xE627},
    {"16", "Cloud Sync live inspector", "Real-time Ably stream, delta events, presence, and cursor", 0xE1B1},
    {"7", "Sync outbox health", "Unwedge a stuck batch, retry or skip quarantined rows", 0xE156},
    {"3", "Reachability check", "Ping the backend and report status code + latency", 0xE1BA},
    {"13", "Printers", "Discover, test, and program receipt and fiscal printers", 0xE8AD},
    {"12", "Secondary display", "Inspect connected screens and push the presentation UI", 0xE30C},
    {"2", "Device info", "Version, pairing, and platform details for support", 0xE88E},
    {"15", "Storage & paths", "Database location, sidecar files, and application directories", 0xE1DB},
    {"17", "Environment & feature flags", "Active environment variables, backend URLs, and feature flags", 0xE153},
    {"8", "Performance check", "Benchmark CPU, SQLite, UI frames, disk, and network speed", 0xE9E4},
    {"9", "Optimize database", "Refresh query stats, compact the WAL, and reclaim space", 0xF0C5},
    {"11", "Clock & time sync", "Compare device, NTP, and server time to detect drift", 0xE8B5},
    {"10", "Antivirus check", "Check if Windows Defender is excluding the database", 0xE32A},
    {"14", "Firewall check", "Check incoming connections are allowed for till sync", 0xF1DE},
};

constexpr ActionRow kPrinterActions[] = {
    {"1", "Find printers", "Discover network, USB, and Bluetooth printers nearby", 0xE8B6},
    {"5", "Test configured printers", "Read state, send a test slip, or break one on purpose", 0xE8AD},
    {"4", "Fiscal printer programming", "Configure header, payments, and operator details", 0xE8B8},
    {"6", "Fiscal service probe", "Read /service.cgi status and send a clear command", 0xE868},
};

template <std::size_t N>
QVariantList toList(const ActionRow (&rows)[N]) {
    QVariantList out;
    for (const ActionRow& row : rows) {
        out.push_back(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(row.key)},
                                  {QStringLiteral("title"), QString::fromUtf8(row.title)},
                                  {QStringLiteral("subtitle"), QString::fromUtf8(row.subtitle)},
                                  {QStringLiteral("icon"), row.icon}});
    }
    return out;
}

}  // namespace

std::string applicationVersion() {
    const std::string_view release = DeviceRoleState::kRelease;  // "brelo_pos@5.40.0"
    const std::size_t at = release.find('@');
    return std::string(at == std::string_view::npos ? release : release.substr(at + 1));
}

std::string maintenanceDeviceLabel(std::optional<std::int64_t> deviceId) {
    const std::string version = "v" + applicationVersion();
    if (!deviceId) return version;
    return "Device " + std::to_string(*deviceId) + " \u00b7 " + version;
}

MaintenanceOverlay::MaintenanceOverlay(Dependencies dependencies, QObject* parent)
    : QObject(parent), _deps(std::move(dependencies)) {
    if (!_deps.port) _deps.port = std::make_shared<DefaultMaintenancePort>(_deps.configuration, nullptr, nullptr);
    MaintenanceShortcutListener::Hooks hooks;
    hooks.configurationLoaded = [this] { return available(); };
    hooks.maintenanceMode = [this] { return maintenanceMode(); };
    std::shared_ptr<MaintenancePort> port = _deps.port;
    hooks.prompt = [port]() -> QCoro::Task<void> {
        auto prompt = port->promptAndEnableMaintenanceMode();
        co_await std::move(prompt);
    };
    _shortcut = std::make_unique<MaintenanceShortcutListener>(std::move(hooks));
    follow();
}

MaintenanceOverlay::~MaintenanceOverlay() = default;

std::shared_ptr<unified_config::UnifiedConfigurationState> MaintenanceOverlay::configuration() const {
    return _deps.configuration ? _deps.configuration() : nullptr;
}

void MaintenanceOverlay::follow() {
    auto state = configuration();
    if (state == _followed) return;
    _followed = state;
    _subscription = {};
    if (_followed) _subscription = _followed->maintenanceMode().listen([this](const bool&) { Q_EMIT stateChanged(); });
    Q_EMIT stateChanged();
}

void MaintenanceOverlay::refresh() {
    follow();
    Q_EMIT stateChanged();
    Q_EMIT tenantChanged();
}

bool MaintenanceOverlay::maintenanceMode() const {
    const auto state = configuration();
    return state && state->maintenanceMode().value();
}

QString MaintenanceOverlay::deviceLabel() const {
    return QString::fromStdString(maintenanceDeviceLabel(_deps.deviceId ? _deps.deviceId() : std::nullopt));
}

bool MaintenanceOverlay::staging() const { return _deps.staging && _deps.staging(); }

QString MaintenanceOverlay::stagingText() const {
    const std::optional<std::string> domain = _deps.tenantDomain ? _deps.tenantDomain() : std::nullopt;
    return domain && !domain->empty() ? QString::fromStdString(*domain) : QStringLiteral("STAGING");
}

QVariantList MaintenanceOverlay::actions() { return toList(kActions); }
QVariantList MaintenanceOverlay::printerActions() { return toList(kPrinterActions); }

void MaintenanceOverlay::longPress() {
    if (!available() || maintenanceMode()) return;
    std::shared_ptr<MaintenancePort> port = _deps.port;
    spawn(
        [port]() -> QCoro::Task<void> {
            auto prompt = port->promptAndEnableMaintenanceMode();
            co_await std::move(prompt);
        },
        "maintenance prompt");
}

bool MaintenanceOverlay::openSheet() {
    if (_sheetOpen) return false;
    if (_deps.hasRootNavigator && !_deps.hasRootNavigator()) return false;
    _sheetOpen = true;
    Q_EMIT sheetOpenChanged();
    return true;
}

void MaintenanceOverlay::sheetClosed() {
    if (!_sheetOpen) return;
    _sheetOpen = false;
    Q_EMIT sheetOpenChanged();
}

int MaintenanceOverlay::pageOf(const QString& key) {
    if (key == QLatin1String("logs") || key == QLatin1String("upload") || key == QLatin1String("sync")) return kCloseSheet;
    bool ok = false;
    const int page = key.toInt(&ok);
    return ok && page >= 1 && page <= 17 ? page : 0;
}

void MaintenanceOverlay::runAction(const QString& key) {
    const bool navigator = !_deps.hasRootNavigator || _deps.hasRootNavigator();
    if (key == QLatin1String("logs")) {
        _deps.port->openLogViewer();
    } else if (key == QLatin1String("upload")) {
        if (navigator) _deps.port->showUploadDatabaseDialog();
    } else if (key == QLatin1String("sync")) {
        if (navigator) _deps.port->openSyncDiagnostics();
    }
}

void MaintenanceOverlay::exitMaintenance() {
    std::shared_ptr<MaintenancePort> port = _deps.port;
    spawn(
        [port]() -> QCoro::Task<void> {
            auto disable = port->disableMaintenanceMode();
            co_await std::move(disable);
        },
        "exit maintenance mode");
}

}  // namespace brelo
