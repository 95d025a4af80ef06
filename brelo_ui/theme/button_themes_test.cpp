#include "brelo_ui/theme/button_themes.h"

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

TEST(ButtonThemes, DangerResolvesAgainstTheScheme) {
    const auto light = ButtonTheme::setTheme(ButtonThemeKind::Danger, lightColorScheme());
    EXPECT_EQ(light.filledStyle.background, 0xFFFEE2E2u);
    EXPECT_EQ(light.filledStyle.foreground, 0xFFDC2626u);
    const auto dark = ButtonTheme::setTheme(ButtonThemeKind::Danger, darkColorScheme());
    EXPECT_EQ(dark.filledStyle.background, 0xFFB91C1Cu);
    EXPECT_EQ(dark.filledStyle.foreground, 0xFFFFFFFFu);
    EXPECT_EQ(dark.elevatedStyle.background, darkColorScheme().onError);
    EXPECT_EQ(dark.outlinedStyle.background, std::nullopt);
    EXPECT_EQ(dark.outlinedStyle.foreground, 0xFFB91C1Cu);
}

TEST(ButtonThemes, FixedThemesUseTheToneSeeds) {
    for (auto [kind, seed] : {std::pair{ButtonThemeKind::Success, 0xFF16A34Au},
                              std::pair{ButtonThemeKind::Warning, 0xFFF59E0Bu},
                              std::pair{ButtonThemeKind::DangerBold, 0xFFD02525u}}) {
        const auto t = ButtonTheme::setTheme(kind, darkColorScheme());
        EXPECT_EQ(t.filledStyle.background, seed);
        EXPECT_EQ(t.filledStyle.foreground, 0xFFFFFFFFu);
        EXPECT_EQ(t.textButtonStyle.foreground, seed);
        EXPECT_EQ(t, ButtonTheme::setTheme(kind, lightColorScheme())) << "the same in both themes";
    }
}

TEST(ButtonThemes, TertiaryPassesThroughIntermediateColoursDuringASwitch) {
    const auto from = ButtonTheme::setTheme(ButtonThemeKind::Tertiary, lightColorScheme());
    const auto to = ButtonTheme::setTheme(ButtonThemeKind::Tertiary, darkColorScheme());
    EXPECT_EQ(from.filledStyle.background, 0xFFDCE2FFu);
    EXPECT_EQ(to.filledStyle.background, 0xFF3A496Au);
    const auto mid = from.lerp(to, 0.5);
    // 0xDCE2FF → 0x3A496A halfway: 0x8B, 0x96, 0xB5 (rounded half up).
    EXPECT_EQ(mid.filledStyle.background, 0xFF8B96B5u);
    EXPECT_EQ(from.lerp(to, 0.0), from);
    EXPECT_EQ(from.lerp(to, 1.0), to);
}

TEST(ButtonThemes, LerpWithAnotherKindReturnsItselfUnchanged) {
    const auto tertiary = ButtonTheme::setTheme(ButtonThemeKind::Tertiary, lightColorScheme());
    const auto danger = ButtonTheme::setTheme(ButtonThemeKind::Danger, darkColorScheme());
    EXPECT_EQ(tertiary.lerp(danger, 0.5), tertiary);
}

TEST(ButtonSizes, XsIgnoresTheStyleItIsGiven) {
    ButtonStyle red;
    red.background = 0xFFFF0000;
    red.foreground = 0xFFFFFFFF;
    const ButtonStyle s = ButtonSizes::xs(red);
    EXPECT_EQ(s.background, std::nullopt);
    EXPECT_EQ(s.foreground, std::nullopt);
    EXPECT_EQ(s.minimumWidth, 64);
    EXPECT_EQ(s.minimumHeight, 32);
    EXPECT_EQ(s.paddingHorizontal, 12);
    EXPECT_EQ(s.paddingVertical, 8);
    EXPECT_EQ(s.textStyle, "labelSmall");
}

TEST(ButtonSizes, MediumKeepsTheColoursAndSetsItsMetrics) {
    const auto success = ButtonTheme::setTheme(ButtonThemeKind::Success, lightColorScheme()).filledStyle;
    const ButtonStyle s = ButtonSizes::medium(success);
    EXPECT_EQ(s.background, 0xFF16A34Au);
    EXPECT_EQ(s.foreground, 0xFFFFFFFFu);
    EXPECT_EQ(s.paddingHorizontal, 20);
    EXPECT_EQ(s.paddingVertical, 12);
    EXPECT_EQ(s.textStyle, "bodyMedium");
    EXPECT_EQ(s.minimumHeight, std::nullopt);
    EXPECT_EQ(ButtonSizes::small(success).paddingVertical, 10);
    EXPECT_EQ(ButtonSizes::large(success).paddingHorizontal, 24);
    EXPECT_EQ(ButtonSizes::large(success).textStyle, "bodyMedium");
}

}  // namespace
}  // namespace brelo::ui
