#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

namespace brelo {

// What the start-up mounts as the window's root: a QML file with its initial properties and
// the C++ object behind it, kept alive while it is shown.
struct RootScreen {
    QString source;
    QVariantMap properties;
    std::shared_ptr<QObject> owner;
};

}  // namespace brelo
