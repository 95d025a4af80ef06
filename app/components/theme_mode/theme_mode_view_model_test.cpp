#include "app/components/theme_mode/theme_mode_view_model.h"

#include "brelo_ui/theme/theme.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

class ThemeModeViewModelTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Theme::instance()->setReducedMotion(true); }
    void TearDown() override {
        ui::Theme::instance()->setTargetDark(false);
        ui::Theme::instance()->setReducedMotion(false);
    }
};

TEST_F(ThemeModeViewModelTest, ModeChangesReachTheThemeAndNotifyOnlyOnChange) {
    auto bloc = std::make_shared<ThemeModeBloc>(ThemeModeState{ThemeMode::Light, false});
    ThemeModeViewModel vm(bloc);
    int modeChanges = 0, darkChanges = 0;
    QObject::connect(&vm, &ThemeModeViewModel::modeChanged, [&] { ++modeChanges; });
    QObject::connect(&vm, &ThemeModeViewModel::darkChanged, [&] { ++darkChanges; });
    EXPECT_EQ(vm.mode(), "light");
    EXPECT_FALSE(ui::Theme::instance()->dark());

    ASSERT_TRUE(vm.setMode("dark"));
    EXPECT_EQ(vm.mode(), "dark");
    EXPECT_TRUE(vm.dark());
    EXPECT_TRUE(ui::Theme::instance()->dark());
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(darkChanges, 1);

    // Following a light system gives light; the system turning dark follows.
    ASSERT_TRUE(vm.setMode("system"));
    EXPECT_FALSE(vm.dark());
    EXPECT_FALSE(ui::Theme::instance()->dark());
    bloc->add(SystemBrightnessChanged{true});
    EXPECT_TRUE(vm.dark());
    EXPECT_EQ(modeChanges, 2);
    EXPECT_EQ(darkChanges, 3);

    // A system change while the mode is fixed changes nothing visible.
    ASSERT_TRUE(vm.setMode("light"));
    const int before = darkChanges;
    bloc->add(SystemBrightnessChanged{false});
    bloc->add(SystemBrightnessChanged{true});
    EXPECT_EQ(darkChanges, before);
    EXPECT_FALSE(vm.dark());
}

TEST_F(ThemeModeViewModelTest, UnknownModeIsRefused) {
    ThemeModeViewModel vm(std::make_shared<ThemeModeBloc>(ThemeModeState{ThemeMode::Dark, false}));
    EXPECT_FALSE(vm.setMode("sepia"));
    EXPECT_EQ(vm.mode(), "dark");
}

}  // namespace
}  // namespace brelo
