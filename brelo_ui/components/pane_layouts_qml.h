#pragma once

// The pane-layout measures as QML calls them (see pane_layout.h).

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace brelo::ui {

class PaneLayouts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PaneLayouts(QObject* parent = nullptr) : QObject(parent) {}

    // Lookups from an item up its parents. A pinned pane scope is an item whose
    // `isPinnedPaneScope` is true (its `underAppBar` may be undefined); a screen frame is a
    // page (QtQuick.Templates Page) or an item whose `isScreenFrame` is true, and it has an
    // app bar when its `header` is set.
    Q_INVOKABLE QQuickItem* nearestPinnedPaneScope(QQuickItem* item) const;
    // The nearest scope's flag, or undefined when there is no scope or it holds none.
    Q_INVOKABLE QVariant underAppBarOf(QQuickItem* item) const;
    Q_INVOKABLE bool frameHasAppBar(QQuickItem* item) const;
    // The scope's flag when it holds one, else whether the nearest frame has an app bar.
    Q_INVOKABLE bool isUnderAppBar(QQuickItem* item) const;
    Q_INVOKABLE double bandHeightOf(QQuickItem* item) const { return bandHeight(isUnderAppBar(item)); }
    Q_INVOKABLE double bandControlInsetOf(QQuickItem* item) const { return bandControlInset(isUnderAppBar(item)); }
    Q_INVOKABLE QVariantMap headerPaddingOf(QQuickItem* item) const {
        return bandPadding(isUnderAppBar(item), false, QVariant());
    }

    Q_INVOKABLE double bandHeight(bool underAppBar) const;
    Q_INVOKABLE double bandControlInset(bool underAppBar) const;
    // {left, top, right, bottom}; `gap` is a number or undefined.
    Q_INVOKABLE QVariantMap bandPadding(bool underAppBar, bool flush, const QVariant& gap) const;
    Q_INVOKABLE bool paneFloats(bool underAppBar, double screenWidth) const;
    Q_INVOKABLE double modalBodyHeight(double screenWidth, double screenHeight, double wideHeight) const;
    // Empty for an undefined count; `plural` may be undefined or empty.
    Q_INVOKABLE QString railCountLabel(const QVariant& count, const QString& singular, const QVariant& plural) const;
    // The cells' widths; an error reported to QML for no cells.
    Q_INVOKABLE QVariantList gridCellWidths(double width, double margin, const QVariantList& spans) const;
    // "default", "medium" or "mediumLarge" for a breakpoint name ("small", "medium", …).
    Q_INVOKABLE QString responsiveChoice(const QString& breakpoint, bool hasMedium, bool hasMediumLarge) const;
};

}  // namespace brelo::ui
