#include "brelo_ui/components/on_screen_keyboard_metrics.h"

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

struct KeyboardSizeCase {
    double width;
    double height;
    double alphanumeric;
    double numeric;
    double cardMaxWidth;
};
void PrintTo(const KeyboardSizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class KeyboardMetricsBySize : public ::testing::TestWithParam<KeyboardSizeCase> {};

TEST_P(KeyboardMetricsBySize, FollowTheDeviceWidthAndStayUnderTheScreenShare) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::alphanumericKeyboardHeight(c.width, c.height), c.alphanumeric);
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::numericKeyboardHeight(c.width, c.height), c.numeric);
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::frostedCardMaxWidth(c.width), c.cardMaxWidth);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardMetricsBySize,
                         ::testing::Values(KeyboardSizeCase{500, 900, 220, 250, 280},
                                           KeyboardSizeCase{700, 900, 320, 320, 360},
                                           KeyboardSizeCase{1000, 900, 320, 360, 400},
                                           // Large cascades from medium large.
                                           KeyboardSizeCase{1300, 900, 320, 360, 400},
                                           // 45 % of 600 is 270: nothing is taller.
                                           KeyboardSizeCase{1000, 600, 270, 270, 400},
                                           KeyboardSizeCase{500, 600, 220, 250, 280}));

TEST(KeyboardDrawer, AddsTheGapAndAtLeast24BelowTheKeyboard) {
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::drawerBottomPadding(0), 24);
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::drawerBottomPadding(34), 34);
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::alphanumericDrawerHeight(500, 900, 0), 220 + 16 + 24);
    EXPECT_DOUBLE_EQ(OnScreenKeyboardMetrics::numericDrawerHeight(1000, 900, 34), 360 + 16 + 34);
}

}  // namespace
}  // namespace brelo::ui
