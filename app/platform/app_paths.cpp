#include "app/platform/app_paths.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <stdexcept>

namespace brelo::platform {

QString applicationSupportFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) throw std::runtime_error("The per-user data folder is unknown");
    const QString folder = base + QStringLiteral("/brelo_pos");
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("Cannot create the application-support folder " + folder.toStdString());
    }
    return folder;
}

}  // namespace brelo::platform
