#pragma once

// The till's two colour schemes and the colour functions that depend on the active one.
// Colours are 0xAARRGGBB; a scheme is a plain value built anew on every call.

#include <QtGui/QColor>

#include <array>
#include <cstdint>
#include <string_view>

namespace brelo::ui {

enum class Brightness { Light, Dark };

struct ColorScheme {
    Brightness brightness = Brightness::Light;
    QRgb primary = 0, onPrimary = 0, primaryContainer = 0, onPrimaryContainer = 0;
    QRgb secondary = 0, onSecondary = 0, secondaryContainer = 0, onSecondaryContainer = 0;
    QRgb tertiary = 0, onTertiary = 0, tertiaryContainer = 0, onTertiaryContainer = 0;
    QRgb error = 0, onError = 0, errorContainer = 0, onErrorContainer = 0;
    QRgb surface = 0, onSurface = 0, surfaceDim = 0, surfaceBright = 0;
    QRgb surfaceContainerLowest = 0, surfaceContainerLow = 0, surfaceContainer = 0;
    QRgb surfaceContainerHigh = 0, surfaceContainerHighest = 0;
    QRgb onSurfaceVariant = 0, outline = 0, outlineVariant = 0, shadow = 0, scrim = 0;
    QRgb inverseSurface = 0, onInverseSurface = 0, inversePrimary = 0, surfaceTint = 0;

    bool operator==(const ColorScheme&) const = default;
};

// One role of a scheme: its label (as the showcase shows it), the property name QML reads
// and where its value lives.
struct ColorRole {
    std::string_view label;
    std::string_view key;
    QRgb ColorScheme::*member;
};

inline constexpr std::size_t kColorRoleCount = 34;

// Every role, in the order the colour-scheme showcase lists them.
const std::array<ColorRole, kColorRoleCount>& colorRoles();

ColorScheme lightColorScheme();
ColorScheme darkColorScheme();
ColorScheme colorSchemeFor(Brightness brightness);

// A colour given as 0xAARRGGBB made translucent with `alpha` out of 255.
QRgb withAlpha(QRgb color, int alpha);
// The same with the alpha as a fraction of full opacity (0.55), rounded as 8 bits.
QRgb withOpacity(QRgb color, double opacity);

// The two theme variants. Neither holds state; make one wherever it is needed.
class ThemeBase {
public:
    virtual ~ThemeBase() = default;
    virtual Brightness brightness() const = 0;
    virtual ColorScheme colorScheme() const = 0;
    // The scheme outlined and grouped cards take their outline and container colours from.
    virtual ColorScheme cardColorScheme() const = 0;
    // Laid behind blocking error overlays.
    virtual QRgb blockingErrorScrim() const = 0;
};

class LightTheme final : public ThemeBase {
public:
    Brightness brightness() const override { return Brightness::Light; }
    ColorScheme colorScheme() const override { return lightColorScheme(); }
    ColorScheme cardColorScheme() const override;
    QRgb blockingErrorScrim() const override;
};

class DarkTheme final : public ThemeBase {
public:
    Brightness brightness() const override { return Brightness::Dark; }
    ColorScheme colorScheme() const override { return darkColorScheme(); }
    ColorScheme cardColorScheme() const override { return darkColorScheme(); }
    QRgb blockingErrorScrim() const override;
};

// Barrier behind modal sheets and dialogs, and behind a modal opened from inside another.
QRgb modalScrimColor(Brightness brightness);
QRgb nestedModalScrimColor(Brightness brightness);
QRgb blockingErrorScrimColor(Brightness brightness);
// The rules inside sheets.
QRgb sheetDividerColor(Brightness brightness);
// The Surface colour made translucent (100 of 255): a frosted surface.
QRgb frostedSurfaceColor(Brightness brightness);
// The bottom app bar: Surface Container Low at 220 of 255.
QRgb bottomAppBarColor(Brightness brightness);

template <typename T>
const T& caseTheme(Brightness brightness, const T& darkValue, const T& lightValue) {
    return brightness == Brightness::Light ? lightValue : darkValue;
}

// The style of the operating system's bars.
struct SystemUi {
    QRgb navigationBarColor;
    Brightness navigationBarIconBrightness;
    QRgb statusBarColor;
    Brightness statusBarBrightness;
    Brightness statusBarIconBrightness;
    bool operator==(const SystemUi&) const = default;
};
SystemUi systemUiFor(Brightness brightness);

// Straight per-channel interpolation of two colours (alpha included), t in [0, 1].
QRgb lerpColor(QRgb a, QRgb b, double t);
ColorScheme lerpColorScheme(const ColorScheme& a, const ColorScheme& b, double t);

// WCAG relative luminance of an sRGB colour, 0 to 1.
double relativeLuminance(QRgb color);

}  // namespace brelo::ui
