#include "app/platform/app_restarter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QProcess>

namespace brelo::platform {

void ProcessAppRestarter::restart() {
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!QProcess::startDetached(program, arguments)) {
        qWarning().noquote() << "Restart :: could not start" << program;
    }
    QCoreApplication::quit();
}

}  // namespace brelo::platform
