#pragma once

// Loading a screen's QML into a window for a test, as the till prepares its own engine.

#include <QtCore/QSize>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

class QQuickView;

namespace brelo::testing {

// Loads `source` into `view` (its engine set up as the till's, `properties` given before the
// root is created, the root sized to `size`) and shows it. Each QML error fails the running
// test; answers whether the view is ready.
bool showQmlView(QQuickView& view, const QUrl& source, const QVariantMap& properties, QSize size);

}  // namespace brelo::testing
