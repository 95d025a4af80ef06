#include "testing/qml_view.h"

#include "app/main.h"

#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

namespace brelo::testing {

bool showQmlView(QQuickView& view, const QUrl& source, const QVariantMap& properties, QSize size) {
    setUpQmlEngine(view.engine());
    view.setInitialProperties(properties);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(source);
    for (const auto& e : view.errors()) ADD_FAILURE() << e.toString().toStdString();
    if (view.status() != QQuickView::Ready) return false;
    view.show();
    return true;
}

}  // namespace brelo::testing
