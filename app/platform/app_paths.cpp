#include "app/platform/app_paths.h"

#include <QtCore/QDir>

#include <stdexcept>

namespace brelo::platform {

namespace {

// $XDG_DATA_HOME when it names an absolute folder; a relative or empty value is ignored, as
// the XDG base-directory rules ask, so the folder never depends on where the till was started.
QString perUserDataFolder() {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

}  // namespace

QString applicationSupportFolder() {
    const QString folder = perUserDataFolder() + QStringLiteral("/brelo_pos");
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("Cannot create the application-support folder " + folder.toStdString());
    }
    return folder;
}

}  // namespace brelo::platform
