#include "brelo_ui/theme/button_themes.h"

namespace brelo::ui {

namespace {

constexpr QRgb kOnSeedWhite = 0xFFFFFFFF;

ButtonStyle colours(std::optional<QRgb> background, QRgb foreground) {
    ButtonStyle s;
    s.background = background;
    s.foreground = foreground;
    return s;
}

ButtonTheme fixedTheme(ButtonThemeKind kind, QRgb seed) {
    return {kind, colours(seed, kOnSeedWhite), colours(seed, kOnSeedWhite), colours(std::nullopt, seed),
            colours(std::nullopt, seed)};
}

std::optional<QRgb> lerpOptional(std::optional<QRgb> a, std::optional<QRgb> b, double t) {
    if (!a && !b) return std::nullopt;
    // A missing colour interpolates from or to its transparent self.
    const QRgb from = a ? *a : (b ? (*b & 0x00FFFFFFu) : 0u);
    const QRgb to = b ? *b : (*a & 0x00FFFFFFu);
    return lerpColor(from, to, t);
}

std::optional<double> lerpOptional(std::optional<double> a, std::optional<double> b, double t) {
    if (a && b) return *a + (*b - *a) * t;
    return t < 0.5 ? a : b;
}

ButtonStyle sized(ButtonStyle style, double horizontal, double vertical, std::string_view text) {
    style.paddingHorizontal = horizontal;
    style.paddingVertical = vertical;
    style.textStyle = text;
    return style;
}

}  // namespace

ButtonTheme ButtonTheme::setTheme(ButtonThemeKind kind, const ColorScheme& scheme) {
    switch (kind) {
    case ButtonThemeKind::Success: return fixedTheme(kind, 0xFF16A34A);
    case ButtonThemeKind::Warning: return fixedTheme(kind, 0xFFF59E0B);
    case ButtonThemeKind::DangerBold: return fixedTheme(kind, 0xFFD02525);
    case ButtonThemeKind::Danger:
        return {kind, colours(scheme.errorContainer, scheme.onErrorContainer),
                colours(scheme.onError, scheme.onErrorContainer), colours(std::nullopt, scheme.error),
                colours(std::nullopt, scheme.error)};
    case ButtonThemeKind::Tertiary:
        return {kind, colours(scheme.tertiaryContainer, scheme.onTertiaryContainer),
                colours(scheme.tertiaryContainer, scheme.onTertiaryContainer),
                colours(std::nullopt, scheme.tertiary), colours(std::nullopt, scheme.tertiary)};
    }
    return {};
}

ButtonStyle lerpButtonStyle(const ButtonStyle& a, const ButtonStyle& b, double t) {
    ButtonStyle out;
    out.background = lerpOptional(a.background, b.background, t);
    out.foreground = lerpOptional(a.foreground, b.foreground, t);
    out.minimumWidth = lerpOptional(a.minimumWidth, b.minimumWidth, t);
    out.minimumHeight = lerpOptional(a.minimumHeight, b.minimumHeight, t);
    out.paddingHorizontal = lerpOptional(a.paddingHorizontal, b.paddingHorizontal, t);
    out.paddingVertical = lerpOptional(a.paddingVertical, b.paddingVertical, t);
    out.textStyle = t < 0.5 ? a.textStyle : b.textStyle;
    return out;
}

ButtonTheme ButtonTheme::lerp(const ButtonTheme& other, double t) const {
    if (other.kind != kind) return *this;
    return {kind, lerpButtonStyle(filledStyle, other.filledStyle, t),
            lerpButtonStyle(elevatedStyle, other.elevatedStyle, t),
            lerpButtonStyle(outlinedStyle, other.outlinedStyle, t),
            lerpButtonStyle(textButtonStyle, other.textButtonStyle, t)};
}

std::optional<ButtonThemeKind> buttonThemeKindFromName(std::string_view name) {
    if (name == "success") return ButtonThemeKind::Success;
    if (name == "danger") return ButtonThemeKind::Danger;
    if (name == "dangerBold") return ButtonThemeKind::DangerBold;
    if (name == "warning") return ButtonThemeKind::Warning;
    if (name == "tertiary") return ButtonThemeKind::Tertiary;
    return std::nullopt;
}

namespace ButtonSizes {

ButtonStyle xs(const ButtonStyle&) {
    ButtonStyle s;
    s.minimumWidth = 64;
    s.minimumHeight = 32;
    return sized(s, 12, 8, "labelSmall");
}
ButtonStyle small(const ButtonStyle& style) { return sized(style, 16, 10, "bodySmall"); }
ButtonStyle medium(const ButtonStyle& style) { return sized(style, 20, 12, "bodyMedium"); }
ButtonStyle large(const ButtonStyle& style) { return sized(style, 24, 14, "bodyMedium"); }

}  // namespace ButtonSizes

}  // namespace brelo::ui
