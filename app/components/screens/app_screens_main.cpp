// Renders the app components' scenes offscreen to PNG files: brelo_app_screens <out-folder>.
// Every scenes/*.qml is drawn light and dark as <out>/<scene>-light.png and -dark.png, at the
// size its root item declares (1000 x 700 when it declares none).
#include "app/components/screens/scene_samples.h"
#include "app/main.h"
#include "brelo_ui/theme/theme.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <cstdio>

namespace {

bool render(const QFileInfo& scene, bool dark, const QDir& out) {
    brelo::ui::Theme::instance()->setTargetDark(dark);
    QQuickView view;
    setUpQmlEngine(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(scene.absoluteFilePath()));
    if (view.status() != QQuickView::Ready) {
        for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return false;
    }
    QQuickItem* root = view.rootObject();
    const int width = root && root->width() > 0 ? static_cast<int>(root->width()) : 1000;
    const int height = root && root->height() > 0 ? static_cast<int>(root->height()) : 700;
    view.resize(width, height);
    view.show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = view.grabWindow();
    const QString path = out.filePath(QStringLiteral("%1-%2.png").arg(scene.completeBaseName(),
                                                                       dark ? QStringLiteral("dark") : QStringLiteral("light")));
    if (!image.save(path)) return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("app-screens"));
    QDir().mkpath(out.path());
    brelo::ui::Theme::instance()->setReducedMotion(true);
    qmlRegisterType<brelo::scenes::PayButtonScenes>("Brelo.AppScenes", 1, 0, "PayButtonScenes");
    const QDir scenes(QStringLiteral(APP_SCENES_DIR));
    bool ok = true;
    for (const QFileInfo& scene : scenes.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name)) {
        for (bool dark : {false, true}) ok = render(scene, dark, out) && ok;
    }
    return ok ? 0 : 1;
}
