#include "app/main.h"

#include "app/app.h"
#include "app/bootstrap.h"
#include "app/injection/service_registry.h"
#include "app/platform/app_restarter.h"
#include "app/platform/window_service.h"
#include "app/services/app_lifecycle_service.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/services/logging/logger.h"
#include "app/startup/error_reporting_options.h"
#include "app/utils/spawn.h"
#include "brelo_ui/ui_kit.h"

#include <QtCore/QDebug>
#include <QtCore/QEventLoop>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlError>
#include <QtQuick/QQuickView>

#include <memory>
#include <stdexcept>

namespace {

using namespace brelo;

// The C++ side of the screen on show.
std::shared_ptr<QObject>& mountedOwner() {
    static std::shared_ptr<QObject> owner;
    return owner;
}

void mountRoot(QQuickView* window, RootScreen screen) {
    window->setInitialProperties(screen.properties);
    window->setSource(QUrl(screen.source));
    if (window->status() != QQuickView::Ready) {
        QStringList errors;
        for (const auto& error : window->errors()) errors << error.toString();
        throw std::runtime_error("The screen " + screen.source.toStdString() + " cannot be shown: " +
                                 errors.join(QStringLiteral("; ")).toStdString());
    }
    mountedOwner() = std::move(screen.owner);
}

// The plain entry point's builder: the root application object over the registry's router
// and start-up tasks.
QCoro::Task<RootScreen> buildRoot(bool usageSharing) {
    ServiceRegistry& registry = serviceRegistry();
    DovezADA::Dependencies dependencies;
    dependencies.router = registry.get<AppRouter>();
    dependencies.initAppUseCase = [&registry] { return registry.get<InitAppUseCase>(); };
    auto app = std::make_shared<DovezADA>(usageSharing, std::move(dependencies), *registry.get<Clock>());
    co_return DovezADA::rootScreen(std::move(app));
}

void restart() {
    static platform::ProcessAppRestarter restarter;
    ServiceRegistry& registry = serviceRegistry();
    std::shared_ptr<AppLifecycleService> lifecycle;
    if (registry.isReady<AppLifecycleService>()) lifecycle = registry.get<AppLifecycleService>();
    spawn([lifecycle]() { return restartTill(lifecycle.get(), restarter); }, "restart");
}

int start(QQuickView* window, std::optional<Flavor> flavor) {
    if (!window) return 1;
    setUpQmlEngine(window->engine());
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    WindowService::instance().setChannel(makeWindowChannel(window));

    BootstrapOptions options;
    options.flavor = flavor;
    options.mountRoot = [window](RootScreen screen) { mountRoot(window, std::move(screen)); };
    options.afterNextFrame = [window](std::function<void()> callback) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection, callback] {
            QObject::disconnect(*connection);
            callback();
        });
    };
    options.restart = restart;
    // Errors the QML engine reports itself go to the in-app log and error reporting; the
    // engine prints them to the console in its own form.
    options.installUiErrorHook = [window] {
        QObject::connect(window->engine(), &QQmlEngine::warnings, window, [](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors) {
                const std::string context = error.line() > 0 ? "at line " + std::to_string(error.line()) : std::string();
                const std::string message = error_reporting::uiErrorMessage(
                    "Qt Quick", error.url().toString().toStdString(), context, error.description().toStdString());
                ServiceRegistry& registry = serviceRegistry();
                if (registry.isReady<AppLogger>()) registry.get<AppLogger>()->error(message);
                if (SentryClient* client = SentryHelper::client()) client->captureException("QQmlError", message);
            }
        });
    };

    // The first frame is drawn only once the preparation is done: the host shows the window
    // after this returns.
    QEventLoop loop;
    bool done = false;
    spawn(
        [&]() -> QCoro::Task<void> {
            AppBuilder builder = buildRoot;
            auto startUp = bootstrap(std::move(builder), std::move(options));
            co_await std::move(startUp);
            done = true;
            loop.quit();
        },
        "start-up");
    if (!done) loop.exec();
    return window->rootObject() ? 0 : 1;
}

}  // namespace

extern "C" void setUpQmlEngine(QQmlEngine* engine) {
    // The app's QML modules are compiled into this library under qrc:/<Uri>/; the UI kit's
    // module comes from its static library and needs its types registered and fonts loaded.
    brelo::ui::initUiKit(engine);
}

extern "C" int appMain(QQuickView* window, const QStringList* arguments) {
    // The production entry point: the command-line arguments are not used.
    Q_UNUSED(arguments);
    return start(window, Flavor::production);
}

extern "C" void secondaryDisplayMain(QQuickView* window) {
    // The customer display comes with its own screen; until then the window stays blank.
    Q_UNUSED(window);
}
