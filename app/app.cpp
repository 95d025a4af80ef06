#include "app/app.h"

#include "app/components/keyboard/keyboard_environment.h"
#include "app/components/keyboard/popup_keyboard.h"
#include "app/components/maintenance/maintenance_wiring.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/service_registry.h"
#include "app/platform/keep_awake.h"
#include "app/platform/window_service.h"
#include "app/storage/rail_split_ratio_store.h"
#include "app/utils/spawn.h"
#include "brelo_ui/theme/theme.h"

namespace brelo {

namespace {

double& uiScaleFactor() {
    static double factor = 1.0;
    return factor;
}

QString stateText(InitTaskState state) {
    switch (state) {
    case InitTaskState::pending: return QStringLiteral("pending");
    case InitTaskState::inProgress: return QStringLiteral("inProgress");
    case InitTaskState::completed: return QStringLiteral("completed");
    case InitTaskState::error: return QStringLiteral("error");
    }
    return {};
}

}  // namespace

InitAppViewModel::InitAppViewModel(std::shared_ptr<InitAppRun> run, QObject* parent)
    : QObject(parent), _run(std::move(run)), _tasks({"label", "taskState", "detail"}) {
    _run->setClosedListener([this] {
        _done = true;
        Q_EMIT doneChanged();
    });
    _run->setStatusListener([this](const InitTaskStatus& status) { onStatus(status); });
}

void InitAppViewModel::onStatus(const InitTaskStatus& status) {
    // A task seen before keeps its row; a new one goes to the end.
    _tasks.upsert({{QStringLiteral("id"), QString::fromStdString(status.id)},
                   {QStringLiteral("label"), QString::fromStdString(status.label)},
                   {QStringLiteral("taskState"), stateText(status.state)},
                   {QStringLiteral("detail"), QString::fromStdString(status.detail.value_or(""))}});
}

DovezADA::DovezADA(bool usageSharing, Dependencies dependencies, Clock& clock, QObject* parent)
    : QObject(parent),
      _usageSharing(usageSharing),
      _deps(std::move(dependencies)),
      _clock(clock),
      _configurationNotice(std::make_unique<unified_config::UnifiedConfigFailureNotice>(_deps.configurationState)),
      _maintenance(std::make_unique<MaintenanceOverlay>(_deps.maintenance)),
      _railSplitRatio(std::make_unique<RailSplitRatioModel>(_deps.railSplitRatio)),
      _upgradeAlert(std::make_unique<UpgradeAlertModel>(_deps.updateFeed)) {
    ui::Theme::instance()->setTextScale(textScale());
    _keyboardBloc = std::make_shared<KeyboardBloc>();
    KeyboardServices keyboard;
    keyboard.popupKeyboard = _deps.popupKeyboard;
    keyboard.keyboardBloc = _keyboardBloc;
    keyboard.isKeyboardVisible = [config = std::weak_ptr(_deps.configurationState)] {
        auto state = config.lock();
        return state && state->isKeyboardVisible();
    };
    keyboard.clock = &_clock;
    keyboard.log = _deps.log;
    KeyboardEnvironment::instance().install(std::move(keyboard));
    _upgradeTimer = _clock.startSingleShot(std::chrono::duration_cast<std::chrono::milliseconds>(kUpgradeAlertDelay), [this] {
        _upgradeAlertReady = true;
        Q_EMIT upgradeAlertReadyChanged();
    });
    _deps.router->addRouteListener([this](const std::string& location) { onLocation(location); });
    // The router starts at "/": its gates run once the root screen is up.
    goLater("/");
}

DovezADA::~DovezADA() {
    // The keyboard environment outlives the root only with stand-ins.
    if (KeyboardEnvironment::instance().keyboardBloc() == _keyboardBloc) KeyboardEnvironment::instance().reset();
}

DovezADA::Dependencies DovezADA::dependenciesFrom(ServiceRegistry& registry) {
    Dependencies dependencies;
    dependencies.router = registry.get<AppRouter>();
    dependencies.initAppUseCase = [&registry] { return registry.get<InitAppUseCase>(); };
    dependencies.configurationState = unified_config::UnifiedConfigurationState::getInstance(registry);
    dependencies.popupKeyboard = registry.get<PopupKeyboard>();
    dependencies.maintenance = maintenanceDependencies(registry, dependencies.router);
    dependencies.railSplitRatio = registry.get<RailSplitRatioStore>();
    dependencies.updateFeed = platform::makeUpdateFeed();
    return dependencies;
}

double DovezADA::textScale() const {
    const std::optional<double> setting = _deps.textScaleSetting ? _deps.textScaleSetting() : std::nullopt;
    return setting && *setting > 0 ? *setting : 1.0;
}

double DovezADA::globalUiScale() {
    return uiScaleFactor();
}

void DovezADA::setGlobalUiScale(double factor) {
    uiScaleFactor() = factor > 0 ? factor : 1.0;
}

void DovezADA::applyCaptionTheme(const QColor& surface, bool dark, const QColor& onSurface) {
    spawn(WindowService::instance().setCaptionTheme(surface, dark, onSurface), "caption theme");
}

void DovezADA::onLocation(const std::string& location) {
    if (location == "/") {
        // The initial-sync screen moves on once the first download is complete.
        if (!_deps.initialSyncComplete || _deps.initialSyncComplete()) goLater("/init-app");
        return;
    }
    if (location == "/init-app" && !_initApp && _deps.initAppUseCase) {
        std::shared_ptr<InitAppUseCase> useCase = _deps.initAppUseCase();
        InitAppContext context = _deps.initAppContext ? _deps.initAppContext() : InitAppContext{};
        if (!context.mounted) {
            context.mounted = [this] { return _deps.router->currentLocation() == "/init-app"; };
        }
        _initApp = std::make_shared<InitAppViewModel>(useCase->call(std::move(context)));
        // The start-up status screen goes to sign-in once its tasks are done.
        auto toSignIn = [this] {
            if (_deps.router->currentLocation() == "/init-app") goLater("/pos/login");
        };
        connect(_initApp.get(), &InitAppViewModel::doneChanged, this, toSignIn);
        Q_EMIT initAppChanged();
        if (_initApp->done()) toSignIn();
    }
}

void DovezADA::goLater(std::string location) {
    // Navigation from a route listener waits for the current change to finish.
    QMetaObject::invokeMethod(
        this, [this, location = std::move(location)] { spawn(_deps.router->go(location), "navigation"); },
        Qt::QueuedConnection);
}

RootScreen DovezADA::rootScreen(std::shared_ptr<DovezADA> app) {
    RootScreen screen;
    screen.source = QStringLiteral("qrc:/Brelo/App/qml/Main.qml");
    screen.properties.insert(QStringLiteral("app"), QVariant::fromValue<QObject*>(app.get()));
    screen.owner = std::move(app);
    return screen;
}

}  // namespace brelo
