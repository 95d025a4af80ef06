#include "brelo_ui/theme/color_scheme.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brelo::ui {
namespace {

// The role table as designed: label, light, dark.
struct RoleRow {
    const char* label;
    QRgb light;
    QRgb dark;
};
constexpr RoleRow kRoles[] = {
    {"Primary", 0xFF2560D0, 0xFFDB5987},
    {"On Primary", 0xFFFFFFFF, 0xFFFFFFFF},
    {"Primary Container", 0xFFDCE1FF, 0xFFAD294E},
    {"On Primary Container", 0xFF001A41, 0xFFFAE9F1},
    {"Secondary", 0xFF263782, 0xFF54608E},
    {"On Secondary", 0xFFFFFFFF, 0xFFFFFFFF},
    {"Secondary Container", 0xFFFFFFFF, 0xFF3A496A},
    {"On Secondary Container", 0xFF1A2B51, 0xFFFFFFFF},
    {"Tertiary", 0xFF263782, 0xFF54608E},
    {"On Tertiary", 0xFFFFFFFF, 0xFFFFFFFF},
    {"Tertiary Container", 0xFFDCE2FF, 0xFF3A496A},
    {"On Tertiary Container", 0xFF1A2B51, 0xFFFFFFFF},
    {"Error", 0xFF991B1B, 0xFFB91C1C},
    {"On Error", 0xFFFFFFFF, 0xFFFFFFFF},
    {"Error Container", 0xFFFEE2E2, 0xFFB91C1C},
    {"On Error Container", 0xFFDC2626, 0xFFFFFFFF},
    {"Surface", 0xFFEAEDF4, 0xFF171B26},
    {"On Surface", 0xFF171B26, 0xFFFFFFFF},
    {"Surface Dim", 0xFFD1D8E6, 0xFF171B26},
    {"Surface Bright", 0xFFFFFFFF, 0xFF2E374C},
    {"Surface Container Lowest", 0xFFFFFFFF, 0xFF000000},
    {"Surface Container Low", 0xFFF5F6FA, 0xFF171B26},
    {"Surface Container", 0xFFE5E8EF, 0xFF1E222D},
    {"Surface Container High", 0xFFE0E3EA, 0xFF252933},
    {"Surface Container Highest", 0xFFDCDEE5, 0xFF2C2F39},
    {"On Surface Variant", 0xFF454B5F, 0xFFB2B7C7},
    {"Outline", 0xFF5A729D, 0xFF8890A8},
    {"Outline Variant", 0xFFFFFFFF, 0xFF333F59},
    {"Shadow", 0xFF000000, 0xFF000000},
    {"Scrim", 0xFF171B26, 0xFF000000},
    {"Inverse Surface", 0xFF000000, 0xFFE5E2E2},
    {"On Inverse Surface", 0xFFEAEDF4, 0xFF171B26},
    {"Inverse Primary", 0xFFFFFFFF, 0xFFFFFFFF},
    {"Surface Tint", 0xFF244EA9, 0xFFC93965},
};

TEST(ColorScheme, EveryRoleHasItsDesignedValueInBothSchemes) {
    std::map<std::string, const ColorRole*> byLabel;
    for (const auto& role : colorRoles()) byLabel.emplace(std::string(role.label), &role);
    ASSERT_EQ(byLabel.size(), std::size(kRoles)) << "each role is listed exactly once";
    const ColorScheme light = lightColorScheme();
    const ColorScheme dark = darkColorScheme();
    for (const auto& row : kRoles) {
        SCOPED_TRACE(row.label);
        const auto it = byLabel.find(row.label);
        ASSERT_NE(it, byLabel.end());
        EXPECT_EQ(light.*(it->second->member), row.light);
        EXPECT_EQ(dark.*(it->second->member), row.dark);
    }
    EXPECT_EQ(light.brightness, Brightness::Light);
    EXPECT_EQ(dark.brightness, Brightness::Dark);
}

TEST(ColorScheme, ShowcaseOrderStartsWithSurfaceTintAndEndsWithTheHighestContainer) {
    EXPECT_EQ(colorRoles().front().label, "Surface Tint");
    EXPECT_EQ(colorRoles()[27].label, "Surface Dim");
    EXPECT_EQ(colorRoles().back().label, "Surface Container Highest");
}

TEST(ColorScheme, ThemeVariantsBuildEqualButFreshSchemesAndTheirCardSchemes) {
    std::unique_ptr<ThemeBase> dark = std::make_unique<DarkTheme>();
    EXPECT_EQ(dark->colorScheme(), darkColorScheme());
    EXPECT_EQ(dark->cardColorScheme(), darkColorScheme());
    const ColorScheme card = LightTheme().cardColorScheme();
    EXPECT_EQ(card.secondaryContainer, 0xFFDEE8FBu);
    EXPECT_EQ(card.outlineVariant, 0xFFD1D8E6u);
    EXPECT_EQ(LightTheme().colorScheme().outlineVariant, 0xFFFFFFFFu) << "the theme keeps the table's values";
    EXPECT_EQ(LightTheme().blockingErrorScrim(), 0xCC991B1Bu);
    EXPECT_EQ(DarkTheme().blockingErrorScrim(), 0xCCB91C1Cu);
}

TEST(ColorScheme, ScrimsDividersAndTranslucentSurfaces) {
    EXPECT_EQ(modalScrimColor(Brightness::Light), 0x8C171B26u);
    EXPECT_EQ(modalScrimColor(Brightness::Dark), 0xB8000000u);
    EXPECT_EQ(nestedModalScrimColor(Brightness::Light), 0x57171B26u);
    EXPECT_EQ(nestedModalScrimColor(Brightness::Dark), 0x7A000000u);
    EXPECT_EQ(blockingErrorScrimColor(Brightness::Dark), 0xCCB91C1Cu);
    EXPECT_EQ(sheetDividerColor(Brightness::Light), lightColorScheme().outlineVariant);
    EXPECT_EQ(sheetDividerColor(Brightness::Dark), 0xFF333F59u);
    EXPECT_EQ(frostedSurfaceColor(Brightness::Light), 0x64EAEDF4u);
    EXPECT_EQ(frostedSurfaceColor(Brightness::Dark), 0x64171B26u);
    EXPECT_EQ(bottomAppBarColor(Brightness::Light), 0xDCF5F6FAu);
    EXPECT_EQ(bottomAppBarColor(Brightness::Dark), 0xDC171B26u);
}

TEST(ColorScheme, CaseThemePicksTheLightValueUnderTheLightTheme) {
    const std::string a = "dark", b = "light";
    EXPECT_EQ(caseTheme(Brightness::Light, a, b), "light");
    EXPECT_EQ(caseTheme(Brightness::Dark, a, b), "dark");
}

TEST(ColorScheme, SystemBarsFollowTheSurface) {
    const SystemUi light = systemUiFor(Brightness::Light);
    EXPECT_EQ(light.navigationBarColor, 0xFFEAEDF4u);
    EXPECT_EQ(light.statusBarBrightness, Brightness::Light);
    EXPECT_EQ(light.statusBarIconBrightness, Brightness::Dark);
    const SystemUi dark = systemUiFor(Brightness::Dark);
    EXPECT_EQ(dark.statusBarColor, 0xFF171B26u);
    EXPECT_EQ(dark.navigationBarIconBrightness, Brightness::Light);
    EXPECT_EQ(dark.statusBarBrightness, Brightness::Dark);
    EXPECT_EQ(dark.statusBarIconBrightness, Brightness::Light);
}

TEST(ColorScheme, LerpIsExactAtTheEndsAndMidwayBetween) {
    const ColorScheme l = lightColorScheme(), d = darkColorScheme();
    EXPECT_EQ(lerpColorScheme(l, d, 0.0), l);
    EXPECT_EQ(lerpColorScheme(l, d, 1.0), d);
    const ColorScheme mid = lerpColorScheme(l, d, 0.5);
    // Surface 0xEAEDF4 → 0x171B26 halfway: (0xEA+0x17)/2 rounds to 0x81, 0x84, 0x8D.
    EXPECT_EQ(mid.surface, 0xFF81848Du);
}

TEST(ColorScheme, RelativeLuminanceOfBlackWhiteAndALightContainer) {
    EXPECT_DOUBLE_EQ(relativeLuminance(0xFF000000), 0.0);
    EXPECT_NEAR(relativeLuminance(0xFFFFFFFF), 1.0, 1e-12);
    EXPECT_GE(relativeLuminance(0xFFDCE1FF), 0.5);
    EXPECT_LT(relativeLuminance(0xFF2560D0), 0.5);
}

}  // namespace
}  // namespace brelo::ui
