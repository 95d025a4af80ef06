#pragma once

// The pane-layout measures as QML calls them (see pane_layout.h).

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brelo::ui {

class PaneLayouts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PaneLayouts(QObject* parent = nullptr) : QObject(parent) {}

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
