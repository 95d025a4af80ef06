#include "brelo_ui/theme/theme.h"

#include "brelo_ui/components/sheet_layout.h"
#include "brelo_ui/utils/breakpoints.h"
#include "brelo_ui/utils/formatters.h"

#include <QtCore/QEasingCurve>
#include <QtQml/QJSEngine>
#include <QtQml/QQmlEngine>

#include <chrono>

namespace brelo::ui {

namespace {

QVariantMap familyMap(const ColorFamily& f) {
    return {{QStringLiteral("tone"), QColor::fromRgba(f.tone)},
            {QStringLiteral("onTone"), QColor::fromRgba(f.onTone)},
            {QStringLiteral("toneContainer"), QColor::fromRgba(f.toneContainer)},
            {QStringLiteral("onToneContainer"), QColor::fromRgba(f.onToneContainer)}};
}

QVariant optionalColor(const std::optional<QRgb>& c) {
    return c ? QVariant(QColor::fromRgba(*c)) : QVariant();
}

TextEditingValue toValue(const QVariantMap& m) {
    return {m.value(QStringLiteral("text")).toString(), m.value(QStringLiteral("selectionStart"), -1).toInt(),
            m.value(QStringLiteral("selectionEnd"), -1).toInt()};
}

QVariantMap toMap(const TextEditingValue& v) {
    return {{QStringLiteral("text"), v.text},
            {QStringLiteral("selectionStart"), v.selectionStart},
            {QStringLiteral("selectionEnd"), v.selectionEnd}};
}

Breakpoint breakpointFromName(const QString& name, bool* ok) {
    static const std::pair<const char*, Breakpoint> names[] = {
        {"standard", Breakpoint::standard}, {"small", Breakpoint::small},
        {"medium", Breakpoint::medium},     {"mediumLarge", Breakpoint::mediumLarge},
        {"large", Breakpoint::large},       {"extraLarge", Breakpoint::extraLarge}};
    for (const auto& [n, b] : names) {
        if (name == QLatin1String(n)) {
            *ok = true;
            return b;
        }
    }
    *ok = false;
    return Breakpoint::standard;
}

}  // namespace

Theme::Theme(QObject* parent) : QObject(parent) {
    _switch.setStartValue(0.0);
    _switch.setEndValue(1.0);
    _switch.setEasingCurve(QEasingCurve::Linear);
    connect(&_switch, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyProgress(v.toDouble()); });
    connect(&_switch, &QVariantAnimation::finished, this, [this] { applyProgress(1.0); });
}

Theme* Theme::instance() {
    static Theme* theme = new Theme();  // lives as long as the process, like the QML engines
    return theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    Theme* theme = instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void Theme::setTargetDark(bool dark) {
    const Brightness next = dark ? Brightness::Dark : Brightness::Light;
    if (next == _target) return;
    _switch.stop();
    _fromScheme = _colors.scheme();  // a reversal mid-way starts from what is shown
    _from = _brightness;
    _target = next;
    Q_EMIT targetDarkChanged();
    const int duration = motionDuration(kSwitchMs);
    if (duration == 0) {
        applyProgress(1.0);
        return;
    }
    _progress = 0.0;
    _switch.setDuration(duration);
    _switch.start();
}

void Theme::setReducedMotion(bool reduced) {
    if (reduced == _reducedMotion) return;
    _reducedMotion = reduced;
    Q_EMIT reducedMotionChanged();
}

void Theme::setTextScale(double factor) {
    const double next = factor > 0 ? factor : 1.0;
    if (next == _textScale) return;
    _textScale = next;
    Q_EMIT textScaleChanged();
}

void Theme::applyProgress(double t) {
    _progress = t;
    const ColorScheme target = colorSchemeFor(_target);
    _colors.setScheme(t >= 1.0 ? target : lerpColorScheme(_fromScheme, target, t));
    if (t >= 1.0 && _brightness != _target) {
        _brightness = _target;
        Q_EMIT darkChanged();
    }
    Q_EMIT colorsChanged();
}

QColor Theme::cardOutline() const {
    return QColor::fromRgba(_brightness == Brightness::Light ? LightTheme().cardColorScheme().outlineVariant
                                                             : DarkTheme().cardColorScheme().outlineVariant);
}

ButtonTheme Theme::buttonTheme(ButtonThemeKind kind) const {
    const ButtonTheme to = ButtonTheme::setTheme(kind, colorSchemeFor(_target));
    if (_progress >= 1.0) return to;
    return ButtonTheme::setTheme(kind, _fromScheme).lerp(to, _progress);
}

QVariantMap Theme::buttonStyle(const QString& theme, const QString& kind) const {
    const auto themeKind = buttonThemeKindFromName(theme.toStdString());
    if (!themeKind) {
        if (auto* engine = qjsEngine(this)) engine->throwError(QStringLiteral("Unknown button theme: ") + theme);
        return {};
    }
    const ButtonTheme bt = buttonTheme(*themeKind);
    const ButtonStyle& s = kind == QLatin1String("elevated")   ? bt.elevatedStyle
                           : kind == QLatin1String("outlined") ? bt.outlinedStyle
                           : kind == QLatin1String("text")     ? bt.textButtonStyle
                                                               : bt.filledStyle;
    return {{QStringLiteral("background"), optionalColor(s.background)},
            {QStringLiteral("foreground"), optionalColor(s.foreground)}};
}

QVariantMap Theme::buttonSize(const QString& size) const {
    const ButtonStyle none;
    const ButtonStyle s = size == QLatin1String("xs")      ? ButtonSizes::xs(none)
                          : size == QLatin1String("small") ? ButtonSizes::small(none)
                          : size == QLatin1String("large") ? ButtonSizes::large(none)
                                                           : ButtonSizes::medium(none);
    QVariantMap m{{QStringLiteral("paddingHorizontal"), *s.paddingHorizontal},
                  {QStringLiteral("paddingVertical"), *s.paddingVertical},
                  {QStringLiteral("textStyle"), QString::fromUtf8(s.textStyle->data(), s.textStyle->size())}};
    m.insert(QStringLiteral("minimumWidth"), s.minimumWidth ? QVariant(*s.minimumWidth) : QVariant());
    m.insert(QStringLiteral("minimumHeight"), s.minimumHeight ? QVariant(*s.minimumHeight) : QVariant());
    return m;
}

QVariantMap Theme::family(const QString& name) const { return familyFor(name, dark()); }

QVariantMap Theme::familyFor(const QString& name, bool isDark) const {
    const ExtendedColor* c = findExtendedColor(name.toStdString());
    if (!c) {
        if (auto* engine = qjsEngine(this)) engine->throwError(QStringLiteral("Unknown colour family: ") + name);
        return {};
    }
    return familyMap(c->familyFor(isDark ? Brightness::Dark : Brightness::Light));
}

QVariantMap Theme::sheetBadgeColors(const QString& tone) const {
    if (tone == QLatin1String("warning")) return familyMap(toneColor(Tone::Warning).familyFor(_brightness));
    if (tone == QLatin1String("success")) return familyMap(toneColor(Tone::Success).familyFor(_brightness));
    const ColorScheme& s = _colors.scheme();
    if (tone == QLatin1String("error")) {
        return familyMap({s.error, s.onError, s.errorContainer, s.onErrorContainer});
    }
    return familyMap({s.primary, s.onPrimary, s.primaryContainer, s.onPrimaryContainer});
}

QVariantList Theme::paletteFamilies(bool isDark) const {
    QVariantList out;
    for (const auto& c : allExtendedColors()) {
        QVariantMap m = familyMap(c.familyFor(isDark ? Brightness::Dark : Brightness::Light));
        m.insert(QStringLiteral("name"), QString::fromUtf8(c.name.data(), c.name.size()));
        out.push_back(m);
    }
    return out;
}

QVariantList Theme::colorRoles(bool isDark) const {
    const ColorScheme s = colorSchemeFor(isDark ? Brightness::Dark : Brightness::Light);
    QVariantList out;
    for (const auto& role : ::brelo::ui::colorRoles()) {
        out.push_back(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(role.label.data(), role.label.size())},
                                  {QStringLiteral("color"), QColor::fromRgba(s.*role.member)}});
    }
    return out;
}

QColor Theme::schemeColor(const QString& role, bool isDark) const {
    const ColorScheme s = colorSchemeFor(isDark ? Brightness::Dark : Brightness::Light);
    for (const auto& r : ::brelo::ui::colorRoles()) {
        if (role == QLatin1String(r.key.data(), static_cast<qsizetype>(r.key.size()))) return QColor::fromRgba(s.*r.member);
    }
    if (auto* engine = qjsEngine(this)) engine->throwError(QStringLiteral("Unknown colour role: ") + role);
    return {};
}

QString Theme::breakpoint(double width) const {
    const std::string s = toString(BreakpointUtility::matchWidth(width));
    return QString::fromStdString(s.substr(s.find('.') + 1));
}

int Theme::recommendedPanes(double width) const {
    return rangeOf(BreakpointUtility::matchWidth(width)).recommendedPanes;
}

bool Theme::isSinglePane(double width) const { return BreakpointUtility::isSinglePane(width); }
bool Theme::isSmall(double width) const { return BreakpointUtility::isSmall(width); }

QVariant Theme::responsiveValue(double width, const QVariantMap& values, const QVariant& fallback) const {
    std::map<Breakpoint, std::optional<QVariant>> map;
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool ok = false;
        const Breakpoint b = breakpointFromName(it.key(), &ok);
        if (!ok) continue;
        const bool present = it.value().isValid() && !it.value().isNull();
        map.emplace(b, present ? std::optional<QVariant>(it.value()) : std::nullopt);
    }
    return BreakpointUtility::chooseCascading(BreakpointUtility::matchWidth(width), fallback, map);
}

QVariantMap Theme::sheetLayout(double screenWidth, double screenHeight, double maxWidth) const {
    const SheetLayout l = sheetLayoutFor(screenWidth, screenHeight, maxWidth);
    return {{QStringLiteral("bottomSheet"), l.bottomSheet}, {QStringLiteral("width"), l.width},
            {QStringLiteral("maxHeight"), l.maxHeight},     {QStringLiteral("enterMs"), motionDuration(l.enterMs)},
            {QStringLiteral("exitMs"), motionDuration(l.exitMs)}};
}

QColor Theme::stringToColor(const QString& text, const QColor& fallback) const {
    const auto c = ::brelo::ui::stringToColor(text);
    return c ? QColor::fromRgba(*c) : fallback;
}

QColor Theme::lighten(const QColor& color, double amount) const {
    return QColor::fromRgba(::brelo::ui::lighten(color.rgba(), amount));
}

QColor Theme::darken(const QColor& color, double amount) const {
    return QColor::fromRgba(::brelo::ui::darken(color.rgba(), amount));
}

QString Theme::colorCode(const QColor& color) const {
    return QStringLiteral("#%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QColor Theme::readableTextOn(const QColor& color) const {
    if (!color.isValid()) return QColor(Qt::black);
    return relativeLuminance(color.rgba()) >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QString Theme::formattedDate(const QDateTime& value) const { return DateChecker::formattedDate(value); }
QString Theme::formattedDateTime(const QDateTime& value) const { return DateChecker::formattedDateTime(value); }
QString Theme::formattedTime(const QDateTime& value) const { return DateChecker::formattedTime(value); }

QString Theme::elapsedLabel(const QDateTime& start, const QDateTime& now) const {
    return elapsedDurationString(std::chrono::milliseconds(start.msecsTo(now)), start);
}

QVariantMap Theme::filterCurrency(const QVariantMap& oldValue, const QVariantMap& newValue, double maxValue,
                                  const QString& symbol) const {
    return toMap(CustomCurrencyInputFormatter(maxValue, symbol).formatEditUpdate(toValue(oldValue), toValue(newValue)));
}

QVariantMap Theme::filterQuantity(const QVariantMap& oldValue, const QVariantMap& newValue, int decimals,
                                  bool allowNegative) const {
    return toMap(FractionalQuantityInputFormatter(decimals, allowNegative)
                     .formatEditUpdate(toValue(oldValue), toValue(newValue)));
}

}  // namespace brelo::ui
