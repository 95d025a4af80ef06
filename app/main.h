#pragma once

// The entry points of the app library. The host program loads the library from its "data"
// folder and looks these up by name, so they keep C linkage.

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class QQmlEngine;
class QQuickView;

extern "C" {

// Starts the till in the host's main window with the program's command-line arguments
// (without the program path). Returns 0 when the root screen is up, non-zero otherwise.
Q_DECL_EXPORT int appMain(QQuickView* window, const QStringList* arguments);

// Prepares a QML engine for the app's screens: its modules, types and fonts. The entry
// points call it on their window's engine; QML tests call it on theirs.
Q_DECL_EXPORT void setUpQmlEngine(QQmlEngine* engine);

// Starts the customer display in the host's second window.
Q_DECL_EXPORT void secondaryDisplayMain(QQuickView* window);
}
