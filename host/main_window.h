#pragma once

#include <QtCore/QLibrary>
#include <QtCore/QStringList>
#include <QtQuick/QQuickView>

#include <memory>

// The main window: loads the app library from `dataDir` and hands it the window.
class MainWindow {
public:
    static constexpr const char* kTitle = "Brelo POS";

    // Returns null (after logging why) when the library or its entry point can't be loaded
    // or the app fails to start.
    static std::unique_ptr<MainWindow> create(const QString& dataDir, const QStringList& arguments);

    QQuickView& view() { return _view; }

private:
    MainWindow() = default;
    QLibrary _library;
    QQuickView _view;
};
