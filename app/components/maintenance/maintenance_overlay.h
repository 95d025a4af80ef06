#pragma once

// The state behind the overlays every screen carries: the maintenance flag (from the device
// configuration's notifier), the device label of the notch, the admin sheet's open flag and
// actions, the staging banner's text, and the Ctrl+D listener. Actions go to the maintenance
// port.

#include "app/components/maintenance/maintenance_port.h"
#include "app/components/maintenance/maintenance_shortcut_listener.h"
#include "app/utils/value_notifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo {

namespace unified_config {
class UnifiedConfigurationState;
}

// "5.40.0": the application's version, from its release name.
std::string applicationVersion();
// "Device 17 · v5.40.0" once the device id is known, "v5.40.0" before.
std::string maintenanceDeviceLabel(std::optional<std::int64_t> deviceId);

class MaintenanceOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root application object makes the maintenance overlay.")
    // Whether the device configuration is loaded; without it nothing shows.
    Q_PROPERTY(bool available READ available NOTIFY stateChanged)
    Q_PROPERTY(bool maintenanceMode READ maintenanceMode NOTIFY stateChanged)
    Q_PROPERTY(QString deviceLabel READ deviceLabel NOTIFY stateChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)
    Q_PROPERTY(bool staging READ staging CONSTANT)
    Q_PROPERTY(QString stagingText READ stagingText NOTIFY tenantChanged)
    // [{key, title, subtitle, icon}] of the sheet's first page and of its "Printers" page.
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)
    Q_PROPERTY(QVariantList printerActions READ printerActions CONSTANT)

public:
    struct Dependencies {
        // The loaded device configuration, or none.
        std::function<std::shared_ptr<unified_config::UnifiedConfigurationState>()> configuration;
        // The till's device id once its identity is known.
        std::function<std::optional<std::int64_t>()> deviceId;
        // Whether the environment points at a non-production back office.
        std::function<bool()> staging;
        // The tenant's domain, when known.
        std::function<std::optional<std::string>()> tenantDomain;
        // Whether the router has a root navigator to open routes and dialogs on.
        std::function<bool()> hasRootNavigator;
        std::shared_ptr<MaintenancePort> port;
    };

    // What a tap on an action asks of the sheet.
    static constexpr int kCloseSheet = -1;

    explicit MaintenanceOverlay(Dependencies dependencies, QObject* parent = nullptr);
    ~MaintenanceOverlay() override;

    bool available() const { return configuration() != nullptr; }
    bool maintenanceMode() const;
    QString deviceLabel() const;
    bool sheetOpen() const { return _sheetOpen; }
    bool staging() const;
    QString stagingText() const;
    static QVariantList actions();
    static QVariantList printerActions();
    MaintenanceShortcutListener& shortcut() { return *_shortcut; }
    MaintenancePort& port() { return *_deps.port; }

    // The entry handle's long press: the prompt, while maintenance mode is off.
    Q_INVOKABLE void longPress();
    // A tap on the notch: true when the sheet is to open (not when it is open already, nor
    // without a root navigator).
    Q_INVOKABLE bool openSheet();
    Q_INVOKABLE void sheetClosed();
    // What a tap on an action shows: its page, or kCloseSheet for the actions that leave the
    // sheet (the sheet closes, then runAction runs them). Unknown keys answer the first page.
    Q_INVOKABLE static int pageOf(const QString& key);
    // Runs an action that leaves the sheet, once the sheet has closed.
    Q_INVOKABLE void runAction(const QString& key);
    // The footer's button: called once the sheet has closed.
    Q_INVOKABLE void exitMaintenance();
    // Re-reads the configuration (after it became ready) and the device label.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void stateChanged();
    void sheetOpenChanged();
    void tenantChanged();

private:
    std::shared_ptr<unified_config::UnifiedConfigurationState> configuration() const;
    void follow();

    Dependencies _deps;
    bool _sheetOpen = false;
    std::shared_ptr<unified_config::UnifiedConfigurationState> _followed;
    ValueNotifier<bool>::Subscription _subscription;
    std::unique_ptr<MaintenanceShortcutListener> _shortcut;
};

}  // namespace brelo
