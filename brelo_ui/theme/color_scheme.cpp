#include "brelo_ui/theme/color_scheme.h"

#include <algorithm>
#include <cmath>

namespace brelo::ui {

const std::array<ColorRole, kColorRoleCount>& colorRoles() {
    using S = ColorScheme;
    static const std::array<ColorRole, kColorRoleCount> roles{{
        {"Surface Tint", "surfaceTint", &S::surfaceTint},
        {"Primary", "primary", &S::primary},
        {"On Primary", "onPrimary", &S::onPrimary},
        {"Primary Container", "primaryContainer", &S::primaryContainer},
        {"On Primary Container", "onPrimaryContainer", &S::onPrimaryContainer},
        {"Secondary", "secondary", &S::secondary},
        {"On Secondary", "onSecondary", &S::onSecondary},
        {"Secondary Container", "secondaryContainer", &S::secondaryContainer},
        {"On Secondary Container", "onSecondaryContainer", &S::onSecondaryContainer},
        {"Tertiary", "tertiary", &S::tertiary},
        {"On Tertiary", "onTertiary", &S::onTertiary},
        {"Tertiary Container", "tertiaryContainer", &S::tertiaryContainer},
        {"On Tertiary Container", "onTertiaryContainer", &S::onTertiaryContainer},
        {"Error", "error", &S::error},
        {"On Error", "onError", &S::onError},
        {"Error Container", "errorContainer", &S::errorContainer},
        {"On Error Container", "onErrorContainer", &S::onErrorContainer},
        {"Surface", "surface", &S::surface},
        {"On Surface", "onSurface", &S::onSurface},
        {"On Surface Variant", "onSurfaceVariant", &S::onSurfaceVariant},
        {"Outline", "outline", &S::outline},
        {"Outline Variant", "outlineVariant", &S::outlineVariant},
        {"Shadow", "shadow", &S::shadow},
        {"Scrim", "scrim", &S::scrim},
        {"Inverse Surface", "inverseSurface", &S::inverseSurface},
        {"On Inverse Surface", "onInverseSurface", &S::onInverseSurface},
        {"Inverse Primary", "inversePrimary", &S::inversePrimary},
        {"Surface Dim", "surfaceDim", &S::surfaceDim},
        {"Surface Bright", "surfaceBright", &S::surfaceBright},
        {"Surface Container Lowest", "surfaceContainerLowest", &S::surfaceContainerLowest},
        {"Surface Container Low", "surfaceContainerLow", &S::surfaceContainerLow},
        {"Surface Container", "surfaceContainer", &S::surfaceContainer},
        {"Surface Container High", "surfaceContainerHigh", &S::surfaceContainerHigh},
        {"Surface Container Highest", "surfaceContainerHighest", &S::surfaceContainerHighest},
    }};
    return roles;
}

ColorScheme lightColorScheme() {
    ColorScheme s;
    s.brightness = Brightness::Light;
    s.primary = 0xFF2560D0;
    s.onPrimary = 0xFFFFFFFF;
    s.primaryContainer = 0xFFDCE1FF;
    s.onPrimaryContainer = 0xFF001A41;
    s.secondary = 0xFF263782;
    s.onSecondary = 0xFFFFFFFF;
    s.secondaryContainer = 0xFFFFFFFF;
    s.onSecondaryContainer = 0xFF1A2B51;
    s.tertiary = 0xFF263782;
    s.onTertiary = 0xFFFFFFFF;
    s.tertiaryContainer = 0xFFDCE2FF;
    s.onTertiaryContainer = 0xFF1A2B51;
    s.error = 0xFF991B1B;
    s.onError = 0xFFFFFFFF;
    s.errorContainer = 0xFFFEE2E2;
    s.onErrorContainer = 0xFFDC2626;
    s.surface = 0xFFEAEDF4;
    s.onSurface = 0xFF171B26;
    s.surfaceDim = 0xFFD1D8E6;
    s.surfaceBright = 0xFFFFFFFF;
    s.surfaceContainerLowest = 0xFFFFFFFF;
    s.surfaceContainerLow = 0xFFF5F6FA;
    s.surfaceContainer = 0xFFE5E8EF;
    s.surfaceContainerHigh = 0xFFE0E3EA;
    s.surfaceContainerHighest = 0xFFDCDEE5;
    s.onSurfaceVariant = 0xFF454B5F;
    s.outline = 0xFF5A729D;
    s.outlineVariant = 0xFFFFFFFF;
    s.shadow = 0xFF000000;
    s.scrim = 0xFF171B26;
    s.inverseSurface = 0xFF000000;
    s.onInverseSurface = 0xFFEAEDF4;
    s.inversePrimary = 0xFFFFFFFF;
    s.surfaceTint = 0xFF244EA9;
    return s;
}

ColorScheme darkColorScheme() {
    ColorScheme s;
    s.brightness = Brightness::Dark;
    s.primary = 0xFFDB5987;
    s.onPrimary = 0xFFFFFFFF;
    s.primaryContainer = 0xFFAD294E;
    s.onPrimaryContainer = 0xFFFAE9F1;
    s.secondary = 0xFF54608E;
    s.onSecondary = 0xFFFFFFFF;
    s.secondaryContainer = 0xFF3A496A;
    s.onSecondaryContainer = 0xFFFFFFFF;
    s.tertiary = 0xFF54608E;
    s.onTertiary = 0xFFFFFFFF;
    s.tertiaryContainer = 0xFF3A496A;
    s.onTertiaryContainer = 0xFFFFFFFF;
    s.error = 0xFFB91C1C;
    s.onError = 0xFFFFFFFF;
    s.errorContainer = 0xFFB91C1C;
    s.onErrorContainer = 0xFFFFFFFF;
    s.surface = 0xFF171B26;
    s.onSurface = 0xFFFFFFFF;
    s.surfaceDim = 0xFF171B26;
    s.surfaceBright = 0xFF2E374C;
    s.surfaceContainerLowest = 0xFF000000;
    s.surfaceContainerLow = 0xFF171B26;
    s.surfaceContainer = 0xFF1E222D;
    s.surfaceContainerHigh = 0xFF252933;
    s.surfaceContainerHighest = 0xFF2C2F39;
    s.onSurfaceVariant = 0xFFB2B7C7;
    s.outline = 0xFF8890A8;
    s.outlineVariant = 0xFF333F59;
    s.shadow = 0xFF000000;
    s.scrim = 0xFF000000;
    s.inverseSurface = 0xFFE5E2E2;
    s.onInverseSurface = 0xFF171B26;
    s.inversePrimary = 0xFFFFFFFF;
    s.surfaceTint = 0xFFC93965;
    return s;
}

ColorScheme colorSchemeFor(Brightness brightness) {
    return brightness == Brightness::Light ? lightColorScheme() : darkColorScheme();
}

QRgb withAlpha(QRgb color, int alpha) {
    return (color & 0x00FFFFFFu) | (static_cast<QRgb>(std::clamp(alpha, 0, 255)) << 24);
}

QRgb withOpacity(QRgb color, double opacity) {
    return withAlpha(color, static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)));
}

ColorScheme LightTheme::cardColorScheme() const {
    ColorScheme s = lightColorScheme();
    s.secondaryContainer = 0xFFDEE8FB;
    s.outlineVariant = 0xFFD1D8E6;
    return s;
}

QRgb LightTheme::blockingErrorScrim() const { return withOpacity(0xFF991B1B, 0.8); }
QRgb DarkTheme::blockingErrorScrim() const { return withOpacity(0xFFB91C1C, 0.8); }

QRgb modalScrimColor(Brightness b) {
    const ColorScheme s = colorSchemeFor(b);
    return withOpacity(s.scrim, b == Brightness::Light ? 0.55 : 0.72);
}

QRgb nestedModalScrimColor(Brightness b) {
    const ColorScheme s = colorSchemeFor(b);
    return withOpacity(s.scrim, b == Brightness::Light ? 0.34 : 0.48);
}

QRgb blockingErrorScrimColor(Brightness b) {
    return b == Brightness::Light ? LightTheme().blockingErrorScrim() : DarkTheme().blockingErrorScrim();
}

QRgb sheetDividerColor(Brightness b) {
    return b == Brightness::Light ? 0xFFFFFFFF : darkColorScheme().outlineVariant;
}

QRgb frostedSurfaceColor(Brightness b) { return withAlpha(colorSchemeFor(b).surface, 100); }

QRgb bottomAppBarColor(Brightness b) { return withAlpha(colorSchemeFor(b).surfaceContainerLow, 220); }

SystemUi systemUiFor(Brightness b) {
    const QRgb bar = colorSchemeFor(b).surface;
    if (b == Brightness::Light) {
        return {bar, Brightness::Light, bar, Brightness::Light, Brightness::Dark};
    }
    return {bar, Brightness::Light, bar, Brightness::Dark, Brightness::Light};
}

QRgb lerpColor(QRgb a, QRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

ColorScheme lerpColorScheme(const ColorScheme& a, const ColorScheme& b, double t) {
    ColorScheme out = t < 0.5 ? a : b;
    for (const auto& role : colorRoles()) out.*role.member = lerpColor(a.*role.member, b.*role.member, t);
    return out;
}

double relativeLuminance(QRgb color) {
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) +
           0.0722 * channel(qBlue(color));
}

}  // namespace brelo::ui
