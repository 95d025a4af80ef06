#include "brelo_ui/theme/color_family.h"

#include <algorithm>
#include <cctype>

namespace brelo::ui {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

ExtendedColor toneOf(std::string_view name, QRgb seed, QRgb lightContainer, QRgb lightOn, QRgb darkContainer,
                     QRgb darkOn) {
    return {name, seed, seed, {seed, kWhite, lightContainer, lightOn}, {seed, kWhite, darkContainer, darkOn}};
}

ExtendedColor paletteOf(std::string_view name, QRgb seed, QRgb lightContainer, QRgb lightOn, ColorFamily dark) {
    return {name, seed, seed, {seed, kWhite, lightContainer, lightOn}, dark};
}

}  // namespace

const std::array<ExtendedColor, 5>& allTones() {
    static const std::array<ExtendedColor, 5> tones{{
        toneOf("success", 0xFF16A34A, 0xFFB7F1BA, 0xFF14532D, 0xFF14532D, 0xFFB7F1BA),
        toneOf("pending", 0xFF2560D0, 0xFFBFDBFE, 0xFF001B3D, 0xFF102E60, 0xFFBFDBFE),
        toneOf("warning", 0xFFF59E0B, 0xFFFDE68A, 0xFF92400E, 0xFF78350F, 0xFFFDE68A),
        toneOf("error", 0xFFD02525, 0xFFFCA5A5, 0xFF410E0B, 0xFF601410, 0xFFFCA5A5),
        toneOf("info", 0xFF7C3AED, 0xFFDDD6FE, 0xFF4C1D95, 0xFF4C1D95, 0xFFDDD6FE),
    }};
    return tones;
}

const ExtendedColor& toneColor(Tone tone) { return allTones()[static_cast<std::size_t>(tone)]; }

const std::array<ExtendedColor, 10>& allExtendedColors() {
    static const std::array<ExtendedColor, 10> palette{{
        paletteOf("criticalRed", 0xFFD02525, 0xFFF9DEDC, 0xFF410E0B, {0xFFE57373, 0xFF501010, 0xFF931818, 0xFFFFDAD6}),
        paletteOf("urgentOrange", 0xFFD06025, 0xFFFFDBCB, 0xFF341100, {0xFFFF8A65, 0xFF552100, 0xFF9D4317, 0xFFFFDBCB}),
        paletteOf("warningAmber", 0xFFD0A825, 0xFFFFE082, 0xFF241A00, {0xFFFFD54F, 0xFF463600, 0xFF8C7012, 0xFFFFE082}),
        paletteOf("safeGreen", 0xFF25D040, 0xFFB9F6CA, 0xFF002105, {0xFF69F0AE, 0xFF003912, 0xFF118A27, 0xFFB9F6CA}),
        paletteOf("baseBlue", 0xFF2560D0, 0xFFD6E4FF, 0xFF001B3D, {0xFF64B5F6, 0xFF002A60, 0xFF1042A0, 0xFFD6E4FF}),
        paletteOf("skyCyan", 0xFF25A0D0, 0xFFC4E7FF, 0xFF001E2D, {0xFF4DD0E1, 0xFF003642, 0xFF006F91, 0xFFC4E7FF}),
        paletteOf("royalPurple", 0xFF6025D0, 0xFFEADDFF, 0xFF21005D, {0xFF9575CD, 0xFF380092, 0xFF5200CC, 0xFFEADDFF}),
        paletteOf("magenta", 0xFFD02590, 0xFFFFD8EC, 0xFF370022, {0xFFDB5987, 0xFF4D0D2B, 0xFF8F145F, 0xFFFFD8EC}),
        paletteOf("deepNavy", 0xFF153570, 0xFFD9E2FF, 0xFF001944, {0xFF7986CB, 0xFF001F58, 0xFF0F295D, 0xFFD9E2FF}),
        paletteOf("slateGray", 0xFF708090, 0xFFDEE3EB, 0xFF2B3238, {0xFF90A4AE, 0xFF20282E, 0xFF546069, 0xFFDEE3EB}),
    }};
    return palette;
}

const ExtendedColor& paletteColor(PaletteColor color) {
    return allExtendedColors()[static_cast<std::size_t>(color)];
}

const ExtendedColor* findExtendedColor(std::string_view name) {
    for (const auto& c : allTones()) {
        if (c.name == name) return &c;
    }
    for (const auto& c : allExtendedColors()) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

std::optional<QRgb> stringToColor(const QString& text) {
    QString hex = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (hex.isEmpty() || hex.size() > 8) return std::nullopt;
    for (const QChar c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) return std::nullopt;
    }
    bool ok = false;
    const quint32 v = hex.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<QRgb>(v + 0xFF000000u);  // modulo 2^32 by unsigned wrap-around
}

namespace {

QRgb shiftLightness(QRgb color, double delta) {
    const QColor c = QColor::fromRgba(color);
    float h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    const double lightness = std::clamp(static_cast<double>(l) + delta, 0.0, 1.0);
    return QColor::fromHslF(h, s, static_cast<float>(lightness), a).rgba();
}

}  // namespace

QRgb lighten(QRgb color, double amount) { return shiftLightness(color, amount); }
QRgb darken(QRgb color, double amount) { return shiftLightness(color, -amount); }

}  // namespace brelo::ui
