#include "brelo_ui/components/pane_layouts_qml.h"

#include "brelo_ui/components/pane_layout.h"

#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>

#include <stdexcept>

namespace brelo::ui {

namespace {
Breakpoint paneBreakpointFromName(const QString& name) {
    for (int i = static_cast<int>(Breakpoint::standard); i <= static_cast<int>(Breakpoint::extraLarge); ++i) {
        const auto b = static_cast<Breakpoint>(i);
        if (QString::fromStdString(toString(b)) == QStringLiteral("Breakpoint.") + name) return b;
    }
    return Breakpoint::standard;
}
}  // namespace

QQuickItem* PaneLayouts::nearestPinnedPaneScope(QQuickItem* item) const {
    for (QQuickItem* it = item; it; it = it->parentItem()) {
        if (it->property("isPinnedPaneScope").toBool()) return it;
    }
    return nullptr;
}

QVariant PaneLayouts::underAppBarOf(QQuickItem* item) const {
    QQuickItem* scope = nearestPinnedPaneScope(item);
    if (!scope) return {};
    QVariant flag = scope->property("underAppBar");
    if (flag.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue value = flag.value<QJSValue>();
        if (!value.isBool()) return {};
        return value.toBool();
    }
    if (flag.typeId() != QMetaType::Bool) return {};
    return flag;
}

bool PaneLayouts::frameHasAppBar(QQuickItem* item) const {
    for (QQuickItem* it = item; it; it = it->parentItem()) {
        if (it->inherits("QQuickPage") || it->property("isScreenFrame").toBool()) {
            return it->property("header").value<QQuickItem*>() != nullptr;
        }
    }
    return false;
}

bool PaneLayouts::isUnderAppBar(QQuickItem* item) const {
    const QVariant flag = underAppBarOf(item);
    return flag.isValid() ? flag.toBool() : frameHasAppBar(item);
}

double PaneLayouts::bandHeight(bool underAppBar) const { return PinnedHeaderMetrics::bandHeight(underAppBar); }

double PaneLayouts::bandControlInset(bool underAppBar) const {
    return PinnedHeaderMetrics::bandControlInset(underAppBar);
}

QVariantMap PaneLayouts::bandPadding(bool underAppBar, bool flush, const QVariant& gap) const {
    std::optional<double> g;
    if (gap.isValid() && !gap.isNull()) {
        bool ok = false;
        const double v = gap.toDouble(&ok);
        if (ok) g = v;
    }
    const EdgeInsets p = PinnedHeaderMetrics::bandPadding(underAppBar, flush, g);
    return {{QStringLiteral("left"), p.left},
            {QStringLiteral("top"), p.top},
            {QStringLiteral("right"), p.right},
            {QStringLiteral("bottom"), p.bottom}};
}

bool PaneLayouts::paneFloats(bool underAppBar, double screenWidth) const {
    return pinnedPaneFloats(underAppBar, screenWidth);
}

double PaneLayouts::modalBodyHeight(double screenWidth, double screenHeight, double wideHeight) const {
    return brelo::ui::modalBodyHeight(screenWidth, screenHeight, wideHeight);
}

QString PaneLayouts::railCountLabel(const QVariant& count, const QString& singular, const QVariant& plural) const {
    std::optional<int> c;
    if (count.isValid() && !count.isNull()) c = count.toInt();
    const std::string singularText = singular.toStdString();
    const std::string pluralText = plural.toString().toStdString();
    std::optional<std::string_view> p;
    if (plural.isValid() && !plural.isNull() && !pluralText.empty()) p = pluralText;
    const auto label = brelo::ui::railCountLabel(c, singularText, p);
    return label ? QString::fromStdString(*label) : QString();
}

QVariantList PaneLayouts::gridCellWidths(double width, double margin, const QVariantList& spans) const {
    std::vector<int> s;
    s.reserve(static_cast<std::size_t>(spans.size()));
    for (const QVariant& v : spans) s.push_back(v.toInt());
    QVariantList out;
    try {
        for (const double w : layoutGridCellWidths(width, margin, s)) out.append(w);
    } catch (const std::invalid_argument& e) {
        if (QJSEngine* engine = qjsEngine(this)) engine->throwError(QString::fromUtf8(e.what()));
    }
    return out;
}

QString PaneLayouts::responsiveChoice(const QString& breakpoint, bool hasMedium, bool hasMediumLarge) const {
    switch (brelo::ui::responsiveChoice(paneBreakpointFromName(breakpoint), hasMedium, hasMediumLarge)) {
    case ResponsiveChoice::medium: return QStringLiteral("medium");
    case ResponsiveChoice::mediumLarge: return QStringLiteral("mediumLarge");
    case ResponsiveChoice::defaultChild: break;
    }
    return QStringLiteral("default");
}

}  // namespace brelo::ui
