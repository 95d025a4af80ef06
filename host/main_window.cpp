#include "host/main_window.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>

namespace {
using AppMain = int (*)(QQuickView*, const QStringList*);
}

std::unique_ptr<MainWindow> MainWindow::create(const QString& dataDir, const QStringList& arguments) {
    std::unique_ptr<MainWindow> window(new MainWindow);
    window->_library.setFileName(QDir(dataDir).filePath(QStringLiteral("app")));
    if (!window->_library.load()) {
        qCritical().noquote() << "brelo_pos: cannot load the app library:" << window->_library.errorString();
        return nullptr;
    }
    auto appMain = reinterpret_cast<AppMain>(window->_library.resolve("appMain"));
    if (!appMain) {
        qCritical().noquote() << "brelo_pos: the app library has no entry point";
        return nullptr;
    }
    QQuickView& view = window->_view;
    view.setTitle(QString::fromLatin1(kTitle));
    view.setPosition(10, 10);
    view.resize(1280, 720);
    if (appMain(&view, &arguments) != 0) return nullptr;
    return window;
}
