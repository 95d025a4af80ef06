// Runs the kit's QML tests (tst_*.qml in this folder) offscreen on engines that know the
// "Brelo.Ui" module and its fonts.
#include "brelo_ui/ui_kit.h"

#include <QtCore/QObject>
#include <QtQml/QQmlEngine>
#include <QtQuickTest/quicktest.h>

class UiQmlTestSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) { brelo::ui::initUiKit(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(brelo_ui_qml, UiQmlTestSetup)

#include "main.moc"
