#pragma once

// The till's root application object: what the root screen binds to (the router, the UI
// scale, the configuration failure notice, the upgrade alert's readiness) and the start-up
// status screen's runner of the start-up tasks. The configuration's text scale goes to the UI
// kit's theme (Theme.textScale).

#include "app/components/id_list_model/id_list_model.h"
#include "app/components/maintenance/maintenance_overlay.h"
#include "app/components/tiles/upgrade_alert_model.h"
#include "app/components/two_pane/rail_split_ratio_model.h"
#include "app/components/keyboard/keyboard_bloc.h"
#include "app/features/unified_configuration/presentation/unified_config_failure_notice.h"
#include "app/routing/app_router.h"
#include "app/startup/init_app_use_case.h"
#include "app/startup/root_screen.h"
#include "app/utils/clock.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brelo {

class PopupKeyboard;
class ServiceRegistry;

// The start-up status screen's checklist: the latest status per task, in first-seen order,
// as a list keyed by the task's id (roles "id", "label", "taskState", "detail").
class InitAppViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root application object makes it when the start-up tasks run.")
    Q_PROPERTY(brelo::IdListModel* tasks READ tasks CONSTANT)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
public:
    explicit InitAppViewModel(std::shared_ptr<InitAppRun> run, QObject* parent = nullptr);
    IdListModel* tasks() { return &_tasks; }
    bool done() const { return _done; }

Q_SIGNALS:
    void doneChanged();

private:
    void onStatus(const InitTaskStatus& status);

    std::shared_ptr<InitAppRun> _run;
    IdListModel _tasks;
    bool _done = false;
};

class DovezADA : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till's entry point makes the root application object.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(brelo::AppRouter* router READ router CONSTANT)
    Q_PROPERTY(brelo::InitAppViewModel* initApp READ initApp NOTIFY initAppChanged)
    Q_PROPERTY(brelo::unified_config::UnifiedConfigFailureNotice* configurationNotice READ configurationNotice CONSTANT)
    Q_PROPERTY(double uiScale READ uiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(bool upgradeAlertReady READ upgradeAlertReady NOTIFY upgradeAlertReadyChanged)
    Q_PROPERTY(bool usageSharing READ usageSharing CONSTANT)
    // The overlays of every screen (staging banner, maintenance entry and admin bar); it also
    // holds the Ctrl+D listener, which lives as long as this object.
    Q_PROPERTY(brelo::MaintenanceOverlay* maintenance READ maintenance CONSTANT)
    // The rail share of the list-and-detail screens, shared by all of them.
    Q_PROPERTY(brelo::RailSplitRatioModel* railSplitRatio READ railSplitRatio CONSTANT)
    // The update prompt over the application, shown once the start has finished.
    Q_PROPERTY(brelo::UpgradeAlertModel* upgradeAlert READ upgradeAlert CONSTANT)
public:
    struct Dependencies {
        std::shared_ptr<AppRouter> router;
        // A new start-up task runner, with the context the status screen gives it.
        std::function<std::shared_ptr<InitAppUseCase>()> initAppUseCase;
        std::function<InitAppContext()> initAppContext;
        // Whether the cloud sync has finished its first download (or its gate was dismissed);
        // absent: no cloud sync in this build, the initial-sync screen moves on at once.
        std::function<bool()> initialSyncComplete;
        // The configuration's "pos.ui.text.scale_factor"; none when absent.
        std::function<std::optional<double>()> textScaleSetting;
        // The configuration state the failure notice watches; none: the notice never shows.
        std::shared_ptr<unified_config::UnifiedConfigurationState> configurationState;
        std::shared_ptr<LogSink> log;
        // The maintenance overlay's collaborators; the defaults show nothing and open nothing.
        MaintenanceOverlay::Dependencies maintenance;
        std::shared_ptr<RailSplitRatioStore> railSplitRatio;
        // The installer-feed updater whose offers the update prompt shows; none: no prompt.
        std::shared_ptr<UpdateFeed> updateFeed;
        // The registry's popup keyboard; a stand-in of its own when absent.
        std::shared_ptr<PopupKeyboard> popupKeyboard;
    };

    static constexpr std::chrono::seconds kUpgradeAlertDelay{1};

    DovezADA(bool usageSharing, Dependencies dependencies, Clock& clock = systemClock(), QObject* parent = nullptr);
    ~DovezADA() override;

    QString title() const { return QStringLiteral("Brelo POS"); }
    AppRouter* router() const { return _deps.router.get(); }
    InitAppViewModel* initApp() const { return _initApp.get(); }
    unified_config::UnifiedConfigFailureNotice* configurationNotice() const { return _configurationNotice.get(); }
    // The text scale the configuration sets (1.0 when it sets none); the theme shows it.
    double textScale() const;
    double uiScale() const { return globalUiScale(); }
    bool upgradeAlertReady() const { return _upgradeAlertReady; }
    bool usageSharing() const { return _usageSharing; }
    MaintenanceOverlay* maintenance() const { return _maintenance.get(); }
    RailSplitRatioModel* railSplitRatio() const { return _railSplitRatio.get(); }
    UpgradeAlertModel* upgradeAlert() const { return _upgradeAlert.get(); }

    // The whole UI's scale factor (1.0 until the settings set one).
    static double globalUiScale();
    static void setGlobalUiScale(double factor);

    // Colours the window's caption bar from the theme; the window service sends only changes.
    Q_INVOKABLE void applyCaptionTheme(const QColor& surface, bool dark, const QColor& onSurface);

    // The root screen of this object.
    static RootScreen rootScreen(std::shared_ptr<DovezADA> app);
    // The root's dependencies from the service registry.
    static Dependencies dependenciesFrom(ServiceRegistry& registry);

    // The on-screen keyboard state of the whole application (made at start, lives as long
    // as the root); the keyboard-aware components find it, with the registry's popup
    // keyboard, in the keyboard environment this root installs.
    const std::shared_ptr<KeyboardBloc>& keyboardBloc() const { return _keyboardBloc; }

Q_SIGNALS:
    void initAppChanged();
    void uiScaleChanged();
    void upgradeAlertReadyChanged();

private:
    void onLocation(const std::string& location);
    void goLater(std::string location);

    bool _usageSharing;
    Dependencies _deps;
    Clock& _clock;
    std::unique_ptr<TimerHandle> _upgradeTimer;
    bool _upgradeAlertReady = false;
    std::shared_ptr<InitAppViewModel> _initApp;
    std::unique_ptr<unified_config::UnifiedConfigFailureNotice> _configurationNotice;
    std::unique_ptr<MaintenanceOverlay> _maintenance;
    std::unique_ptr<RailSplitRatioModel> _railSplitRatio;
    std::unique_ptr<UpgradeAlertModel> _upgradeAlert;
    std::shared_ptr<KeyboardBloc> _keyboardBloc;
};

}  // namespace brelo
