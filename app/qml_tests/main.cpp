// Runs the QML test files of the app library (tst_*.qml in this folder) offscreen, each on
// an engine prepared as the till prepares its own.
#include "app/main.h"

#include <QtCore/QObject>
#include <QtQml/QQmlEngine>
#include <QtQuickTest/quicktest.h>

class AppQmlTestSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) { setUpQmlEngine(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(app_qml, AppQmlTestSetup)

#include "main.moc"
