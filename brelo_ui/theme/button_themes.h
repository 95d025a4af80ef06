#pragma once

// Buttons that carry meaning by colour: five button themes, each with the colours of its
// four button kinds, and the size variants any button style can be given.

#include "brelo_ui/theme/color_scheme.h"

#include <optional>
#include <string_view>

namespace brelo::ui {

// The colours (and, once sized, the metrics) one button style sets; what it leaves unset
// falls through to the component defaults.
struct ButtonStyle {
    std::optional<QRgb> background;
    std::optional<QRgb> foreground;  // text and icons
    std::optional<double> minimumWidth;
    std::optional<double> minimumHeight;
    std::optional<double> paddingHorizontal;
    std::optional<double> paddingVertical;
    std::optional<std::string_view> textStyle;  // a text role of the theme ("bodyMedium")
    bool operator==(const ButtonStyle&) const = default;
};

enum class ButtonThemeKind { Success, Danger, DangerBold, Warning, Tertiary };

struct ButtonTheme {
    ButtonThemeKind kind = ButtonThemeKind::Success;
    ButtonStyle filledStyle;
    ButtonStyle elevatedStyle;
    ButtonStyle outlinedStyle;
    ButtonStyle textButtonStyle;
    bool operator==(const ButtonTheme&) const = default;

    // The theme of `kind` with its role colours resolved against `scheme`.
    static ButtonTheme setTheme(ButtonThemeKind kind, const ColorScheme& scheme);

    // Each style interpolated toward `other` at t when `other` is the same kind; otherwise
    // this theme unchanged.
    ButtonTheme lerp(const ButtonTheme& other, double t) const;
};

ButtonStyle lerpButtonStyle(const ButtonStyle& a, const ButtonStyle& b, double t);

std::optional<ButtonThemeKind> buttonThemeKindFromName(std::string_view name);

namespace ButtonSizes {
// A new style with only the compact metrics: it ignores the style it is given.
ButtonStyle xs(const ButtonStyle& style);
ButtonStyle small(const ButtonStyle& style);
ButtonStyle medium(const ButtonStyle& style);
ButtonStyle large(const ButtonStyle& style);
}  // namespace ButtonSizes

}  // namespace brelo::ui
