#pragma once

// The active theme as QML reads it: the colour scheme (interpolated during a theme switch),
// the tones, palette and tokens (switched when the switch completes), the button themes,
// the motion rule, breakpoints and the formatting helpers.

#include "brelo_ui/theme/button_themes.h"
#include "brelo_ui/theme/color_family.h"
#include "brelo_ui/theme/color_scheme.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QVariantAnimation>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace brelo::ui {

// The scheme's roles as colour properties.
class ThemeColors : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY colorsChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY colorsChanged)

public:
    explicit ThemeColors(QObject* parent = nullptr) : QObject(parent) {}
    const ColorScheme& scheme() const { return _scheme; }
    void setScheme(const ColorScheme& scheme) {
        if (scheme == _scheme) return;
        _scheme = scheme;
        Q_EMIT colorsChanged();
    }
    QColor surfaceTint() const { return QColor::fromRgba(_scheme.surfaceTint); }
    QColor primary() const { return QColor::fromRgba(_scheme.primary); }
    QColor onPrimary() const { return QColor::fromRgba(_scheme.onPrimary); }
    QColor primaryContainer() const { return QColor::fromRgba(_scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor::fromRgba(_scheme.onPrimaryContainer); }
    QColor secondary() const { return QColor::fromRgba(_scheme.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(_scheme.onSecondary); }
    QColor secondaryContainer() const { return QColor::fromRgba(_scheme.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor::fromRgba(_scheme.onSecondaryContainer); }
    QColor tertiary() const { return QColor::fromRgba(_scheme.tertiary); }
    QColor onTertiary() const { return QColor::fromRgba(_scheme.onTertiary); }
    QColor tertiaryContainer() const { return QColor::fromRgba(_scheme.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor::fromRgba(_scheme.onTertiaryContainer); }
    QColor error() const { return QColor::fromRgba(_scheme.error); }
    QColor onError() const { return QColor::fromRgba(_scheme.onError); }
    QColor errorContainer() const { return QColor::fromRgba(_scheme.errorContainer); }
    QColor onErrorContainer() const { return QColor::fromRgba(_scheme.onErrorContainer); }
    QColor surface() const { return QColor::fromRgba(_scheme.surface); }
    QColor onSurface() const { return QColor::fromRgba(_scheme.onSurface); }
    QColor onSurfaceVariant() const { return QColor::fromRgba(_scheme.onSurfaceVariant); }
    QColor outline() const { return QColor::fromRgba(_scheme.outline); }
    QColor outlineVariant() const { return QColor::fromRgba(_scheme.outlineVariant); }
    QColor shadow() const { return QColor::fromRgba(_scheme.shadow); }
    QColor scrim() const { return QColor::fromRgba(_scheme.scrim); }
    QColor inverseSurface() const { return QColor::fromRgba(_scheme.inverseSurface); }
    QColor onInverseSurface() const { return QColor::fromRgba(_scheme.onInverseSurface); }
    QColor inversePrimary() const { return QColor::fromRgba(_scheme.inversePrimary); }
    QColor surfaceDim() const { return QColor::fromRgba(_scheme.surfaceDim); }
    QColor surfaceBright() const { return QColor::fromRgba(_scheme.surfaceBright); }
    QColor surfaceContainerLowest() const { return QColor::fromRgba(_scheme.surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return QColor::fromRgba(_scheme.surfaceContainerLow); }
    QColor surfaceContainer() const { return QColor::fromRgba(_scheme.surfaceContainer); }
    QColor surfaceContainerHigh() const { return QColor::fromRgba(_scheme.surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return QColor::fromRgba(_scheme.surfaceContainerHighest); }

Q_SIGNALS:
    void colorsChanged();

private:
    ColorScheme _scheme = lightColorScheme();
};

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The scheme being shown (mid-way during a switch).
    Q_PROPERTY(brelo::ui::ThemeColors* colors READ colors CONSTANT)
    // The brightness asked for; `dark` follows it at the end of a switch.
    Q_PROPERTY(bool targetDark READ targetDark WRITE setTargetDark NOTIFY targetDarkChanged)
    // The brightness the tones, palette, tokens and scrims use.
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(double switchProgress READ switchProgress NOTIFY colorsChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    // The factor every text size of the screens is multiplied by (1.0 by default; the
    // configuration may set another). Not positive values fall back to 1.0.
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(QColor modalScrim READ modalScrim NOTIFY darkChanged)
    Q_PROPERTY(QColor nestedModalScrim READ nestedModalScrim NOTIFY darkChanged)
    Q_PROPERTY(QColor blockingErrorScrim READ blockingErrorScrim NOTIFY darkChanged)
    Q_PROPERTY(QColor sheetDivider READ sheetDivider NOTIFY darkChanged)
    Q_PROPERTY(QColor frostedSurface READ frostedSurface NOTIFY darkChanged)
    Q_PROPERTY(QColor bottomAppBar READ bottomAppBar NOTIFY darkChanged)
    Q_PROPERTY(QColor cardOutline READ cardOutline NOTIFY darkChanged)
    Q_PROPERTY(QColor applicationBackground READ applicationBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY darkChanged)
    Q_PROPERTY(QColor cartBackground READ cartBackground NOTIFY darkChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

public:
    static constexpr int kSwitchMs = 200;

    // The one instance every engine sees (created on first use, never deleted). The
    // constructor is private so that QML takes this instance through create().
    static Theme* instance();
    static Theme* create(QQmlEngine*, QJSEngine*);

    ThemeColors* colors() { return &_colors; }
    bool targetDark() const { return _target == Brightness::Dark; }
    void setTargetDark(bool dark);
    bool dark() const { return _brightness == Brightness::Dark; }
    Brightness brightness() const { return _brightness; }
    double switchProgress() const { return _progress; }
    bool reducedMotion() const { return _reducedMotion; }
    void setReducedMotion(bool reduced);
    double textScale() const { return _textScale; }
    void setTextScale(double factor);

    QColor modalScrim() const { return QColor::fromRgba(modalScrimColor(_brightness)); }
    QColor nestedModalScrim() const { return QColor::fromRgba(nestedModalScrimColor(_brightness)); }
    QColor blockingErrorScrim() const { return QColor::fromRgba(blockingErrorScrimColor(_brightness)); }
    QColor sheetDivider() const { return QColor::fromRgba(sheetDividerColor(_brightness)); }
    QColor frostedSurface() const { return QColor::fromRgba(frostedSurfaceColor(_brightness)); }
    QColor bottomAppBar() const { return QColor::fromRgba(bottomAppBarColor(_brightness)); }
    QColor cardOutline() const;
    QColor applicationBackground() const { return QColor::fromRgba(tokens::applicationBackground.color(_brightness)); }
    QColor textSecondary() const { return QColor::fromRgba(tokens::textSecondary.color(_brightness)); }
    QColor cartBackground() const { return QColor::fromRgba(tokens::cartBackground.color(_brightness)); }
    QString fontFamily() const { return QStringLiteral("Inter"); }
    QString monoFontFamily() const { return QStringLiteral("IBM Plex Mono"); }
    QString iconFontFamily() const { return QStringLiteral("Material Symbols Outlined"); }

    // The filled (or "elevated", "outlined", "text") style of a button theme as shown now:
    // {background, foreground}, interpolated during a switch. An unknown theme is an
    // error reported to QML.
    ButtonTheme buttonTheme(ButtonThemeKind kind) const;
    Q_INVOKABLE QVariantMap buttonStyle(const QString& theme, const QString& kind = QStringLiteral("filled")) const;
    // Metrics of a size variant: {minimumWidth, minimumHeight, paddingHorizontal,
    // paddingVertical, textStyle}.
    Q_INVOKABLE QVariantMap buttonSize(const QString& size) const;

    // A tone or palette colour's family for the active brightness (or the given one).
    Q_INVOKABLE QVariantMap family(const QString& name) const;
    Q_INVOKABLE QVariantMap familyFor(const QString& name, bool dark) const;
    Q_INVOKABLE QVariantList paletteFamilies(bool dark) const;
    // The family of a sheet message tone (warning, error, success, info).
    Q_INVOKABLE QVariantMap sheetBadgeColors(const QString& tone) const;
    Q_INVOKABLE QVariantList colorRoles(bool dark) const;
    // One role ("surface", "onPrimary", …) of the light or the dark scheme.
    Q_INVOKABLE QColor schemeColor(const QString& role, bool dark) const;

    // The motion rule: `ms`, or 0 when animations are switched off.
    Q_INVOKABLE int motionDuration(int ms) const { return _reducedMotion ? 0 : ms; }

    Q_INVOKABLE QString breakpoint(double width) const;
    Q_INVOKABLE int recommendedPanes(double width) const;
    Q_INVOKABLE bool isSinglePane(double width) const;
    Q_INVOKABLE bool isSmall(double width) const;
    // `values` maps breakpoint names ("small", "medium", …) to values.
    Q_INVOKABLE QVariant responsiveValue(double width, const QVariantMap& values, const QVariant& fallback) const;

    // Where a sheet sits: {bottomSheet, width, maxHeight, enterMs, exitMs}.
    Q_INVOKABLE QVariantMap sheetLayout(double screenWidth, double screenHeight, double maxWidth = 720) const;

    Q_INVOKABLE QColor stringToColor(const QString& text, const QColor& fallback = QColor()) const;
    Q_INVOKABLE QColor lighten(const QColor& color, double amount) const;
    Q_INVOKABLE QColor darken(const QColor& color, double amount) const;
    Q_INVOKABLE QString colorCode(const QColor& color) const;
    // Black text on colours of relative luminance 0.5 or more, white below.
    Q_INVOKABLE QColor readableTextOn(const QColor& color) const;

    Q_INVOKABLE QString formattedDate(const QDateTime& value) const;
    Q_INVOKABLE QString formattedDateTime(const QDateTime& value) const;
    Q_INVOKABLE QString formattedTime(const QDateTime& value) const;
    Q_INVOKABLE QString elapsedLabel(const QDateTime& start, const QDateTime& now) const;
    // Input filters: given the previous and the proposed value, the value the field takes
    // ({text, selectionStart, selectionEnd}).
    Q_INVOKABLE QVariantMap filterCurrency(const QVariantMap& oldValue, const QVariantMap& newValue,
                                           double maxValue, const QString& symbol) const;
    Q_INVOKABLE QVariantMap filterQuantity(const QVariantMap& oldValue, const QVariantMap& newValue,
                                           int decimals, bool allowNegative) const;

Q_SIGNALS:
    void colorsChanged();
    void targetDarkChanged();
    void darkChanged();
    void reducedMotionChanged();
    void textScaleChanged();

private:
    explicit Theme(QObject* parent = nullptr);
    void applyProgress(double t);

    ThemeColors _colors;
    Brightness _from = Brightness::Light;
    Brightness _target = Brightness::Light;
    Brightness _brightness = Brightness::Light;
    ColorScheme _fromScheme = lightColorScheme();
    double _progress = 1.0;
    bool _reducedMotion = false;
    double _textScale = 1.0;
    QVariantAnimation _switch;
};

}  // namespace brelo::ui
