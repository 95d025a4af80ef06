#pragma once

// Extended colours: the five semantic tones, the ten palette colours, the fixed design
// tokens, and the colour utilities (hex parsing, lighten and darken).

#include "brelo_ui/theme/color_scheme.h"

#include <QtCore/QString>

#include <array>
#include <optional>
#include <string_view>

namespace brelo::ui {

// Four colours always used together.
struct ColorFamily {
    QRgb tone = 0;
    QRgb onTone = 0;
    QRgb toneContainer = 0;
    QRgb onToneContainer = 0;
    bool operator==(const ColorFamily&) const = default;
};

struct ExtendedColor {
    std::string_view name;  // the key screens look it up by ("success", "criticalRed")
    QRgb seedColor = 0;
    QRgb baseColor = 0;
    ColorFamily lightFamily;
    ColorFamily darkFamily;

    const ColorFamily& familyFor(Brightness b) const {
        return b == Brightness::Light ? lightFamily : darkFamily;
    }
};

// The tones, in the order success, pending, warning, error, info.
enum class Tone { Success, Pending, Warning, Error, Info };
const ExtendedColor& toneColor(Tone tone);
const std::array<ExtendedColor, 5>& allTones();

// The palette, red first and slate grey last.
enum class PaletteColor {
    CriticalRed, UrgentOrange, WarningAmber, SafeGreen, BaseBlue,
    SkyCyan, RoyalPurple, Magenta, DeepNavy, SlateGray,
};
const ExtendedColor& paletteColor(PaletteColor color);
const std::array<ExtendedColor, 10>& allExtendedColors();

// A tone or palette colour by its key, or none.
const ExtendedColor* findExtendedColor(std::string_view name);

// A colour for one named place, per theme.
struct ColorTokenScheme {
    QRgb lightColor;
    QRgb darkColor;
    QRgb color(Brightness b) const { return b == Brightness::Light ? lightColor : darkColor; }
};
namespace tokens {
inline constexpr ColorTokenScheme applicationBackground{0xFFEAEDF4, 0xFF171B26};
inline constexpr ColorTokenScheme textSecondary{0xFF545C75, 0xFFB2B7C7};
inline constexpr ColorTokenScheme cartBackground{0xFFFFFFFF, 0xFF2E374C};
}  // namespace tokens

// An opaque colour from a hex text, with or without a leading "#": six digits are RGB.
// A text that is no hex number after its first "#" gives none.
std::optional<QRgb> stringToColor(const QString& text);

// HSL lightness raised or lowered by `amount` (a fraction), clamped into 0..1; hue,
// saturation and alpha are kept.
QRgb lighten(QRgb color, double amount);
QRgb darken(QRgb color, double amount);

}  // namespace brelo::ui
