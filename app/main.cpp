#include "app/main.h"

#include "brelo_ui/ui_kit.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickView>

namespace {

int mount(QQuickView* window, const QString& source) {
    if (!window) return 1;
    setUpQmlEngine(window->engine());
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->setSource(QUrl(source));
    if (window->status() != QQuickView::Ready) {
        for (const auto& error : window->errors()) qCritical().noquote() << error.toString();
        return 1;
    }
    return 0;
}

}  // namespace

extern "C" void setUpQmlEngine(QQmlEngine* engine) {
    // The app's QML modules are compiled into this library under qrc:/<Uri>/; the UI kit's
    // module comes from its static library and needs its types registered and fonts loaded.
    brelo::ui::initUiKit(engine);
}

extern "C" int appMain(QQuickView* window, const QStringList* arguments) {
    Q_UNUSED(arguments);
    return mount(window, QStringLiteral("qrc:/Brelo/App/qml/Main.qml"));
}

extern "C" void secondaryDisplayMain(QQuickView* window) {
    // The customer display comes with its own screen; until then the window stays blank.
    Q_UNUSED(window);
}
