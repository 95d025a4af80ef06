#include "brelo_ui/theme/color_family.h"

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

TEST(ColorFamily, SuccessUnderTheDarkThemeSwapsTheLightContainerPair) {
    const ColorFamily f = toneColor(Tone::Success).familyFor(Brightness::Dark);
    EXPECT_EQ(f, (ColorFamily{0xFF16A34A, 0xFFFFFFFF, 0xFF14532D, 0xFFB7F1BA}));
    EXPECT_EQ(toneColor(Tone::Success).familyFor(Brightness::Light),
              (ColorFamily{0xFF16A34A, 0xFFFFFFFF, 0xFFB7F1BA, 0xFF14532D}));
}

TEST(ColorFamily, TonesKeepTheirSeedInBothFamilies) {
    for (const auto& t : allTones()) {
        SCOPED_TRACE(std::string(t.name));
        EXPECT_EQ(t.baseColor, t.seedColor);
        EXPECT_EQ(t.lightFamily.tone, t.seedColor);
        EXPECT_EQ(t.darkFamily.tone, t.seedColor);
        EXPECT_EQ(t.darkFamily.onTone, 0xFFFFFFFFu);
    }
    EXPECT_EQ(toneColor(Tone::Warning).darkFamily.toneContainer, 0xFF78350Fu);
    EXPECT_EQ(toneColor(Tone::Info).lightFamily.toneContainer, 0xFFDDD6FEu);
}

TEST(ColorFamily, PaletteOrderAndDarkFamilies) {
    const auto& all = allExtendedColors();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front().name, "criticalRed");
    EXPECT_EQ(all.back().name, "slateGray");
    EXPECT_EQ(paletteColor(PaletteColor::BaseBlue).darkFamily.tone, 0xFF64B5F6u);
    EXPECT_EQ(paletteColor(PaletteColor::BaseBlue).lightFamily.tone, 0xFF2560D0u);
    EXPECT_EQ(paletteColor(PaletteColor::Magenta).darkFamily.tone, darkColorScheme().primary);
    EXPECT_EQ(paletteColor(PaletteColor::WarningAmber).darkFamily,
              (ColorFamily{0xFFFFD54F, 0xFF463600, 0xFF8C7012, 0xFFFFE082}));
    EXPECT_EQ(findExtendedColor("skyCyan"), &paletteColor(PaletteColor::SkyCyan));
    EXPECT_EQ(findExtendedColor("pending"), &toneColor(Tone::Pending));
    EXPECT_EQ(findExtendedColor("nope"), nullptr);
}

TEST(ColorFamily, TokensPerTheme) {
    EXPECT_EQ(tokens::cartBackground.color(Brightness::Dark), 0xFF2E374Cu);
    EXPECT_EQ(tokens::textSecondary.color(Brightness::Light), 0xFF545C75u);
    EXPECT_EQ(tokens::applicationBackground.color(Brightness::Dark), 0xFF171B26u);
}

struct HexCase {
    const char* text;
    std::optional<QRgb> expected;
};
void PrintTo(const HexCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StringToColor : public ::testing::TestWithParam<HexCase> {};

TEST_P(StringToColor, ParsesOrRefuses) {
    EXPECT_EQ(stringToColor(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, StringToColor,
                         ::testing::Values(HexCase{"1A2B3C", 0xFF1A2B3C}, HexCase{"#1A2B3C", 0xFF1A2B3C},
                                           HexCase{"#1a2b3c", 0xFF1A2B3C}, HexCase{"#000000", 0xFF000000},
                                           // Alpha digits add up modulo 2^32, as stored texts rely on.
                                           HexCase{"01000000", 0x00000000}, HexCase{"##1A2B3C", std::nullopt},
                                           HexCase{"#12G456", std::nullopt}, HexCase{"", std::nullopt},
                                           HexCase{"#", std::nullopt}, HexCase{"#123456789", std::nullopt},
                                           HexCase{"#-12345", std::nullopt}));

double lightnessOf(QRgb c) { return QColor::fromRgba(c).lightnessF(); }

TEST(ColorUtil, LightenAndDarkenClampTheLightnessAndKeepAlpha) {
    const QRgb dim = QColor::fromHslF(0.6f, 0.5f, 0.2f, 0.5f).rgba();
    EXPECT_NEAR(lightnessOf(darken(dim, 0.3)), 0.0, 1e-3);
    EXPECT_EQ(qAlpha(darken(dim, 0.3)), qAlpha(dim));
    EXPECT_NEAR(lightnessOf(lighten(dim, 0.1)), 0.3, 1e-2);
    EXPECT_NEAR(lightnessOf(lighten(0xFFEEEEEE, 0.3)), 1.0, 1e-3);
    EXPECT_EQ(lighten(0xFFEEEEEE, 0.3), 0xFFFFFFFFu);
    const QColor shifted = QColor::fromRgba(lighten(0xFF2560D0, 0.1));
    EXPECT_NEAR(shifted.hslHueF(), QColor::fromRgba(0xFF2560D0).hslHueF(), 1e-2);
}

}  // namespace
}  // namespace brelo::ui
