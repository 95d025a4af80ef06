#include "brelo_ui/components/wheel_scrolling.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace brelo::ui {
namespace {

struct WheelCase {
    std::string name;
    double offset;
    double dx;
    double dy;
    double maxExtent;
    std::optional<double> expected;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class WheelTargetTest : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelTargetTest, MovesWithinTheRange) {
    const WheelCase& c = GetParam();
    EXPECT_EQ(WheelScrollRules::target(c.offset, c.dx, c.dy, 0, c.maxExtent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelTargetTest,
    ::testing::Values(WheelCase{"Down", 50, 0, 100, 400, 150.0},
                      // 30 from the end: a step of 100 stops at the end.
                      WheelCase{"StopsAtTheEnd", 370, 0, 100, 400, 400.0},
                      WheelCase{"AtTheEndNothing", 400, 0, 100, 400, std::nullopt},
                      WheelCase{"StopsAtTheStart", 30, 0, -100, 400, 0.0},
                      // Content that fits has no range.
                      WheelCase{"NoRange", 0, 0, 100, 0, std::nullopt},
                      WheelCase{"HorizontalPartLeftToTheStrip", 50, 10, 100, 400, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(WheelScrollDeltaTest, OneNotchTowardsTheUserScrollsOneHundredTowardsTheEnd) {
    EXPECT_DOUBLE_EQ(WheelScrollRules::scrollDelta(-120, 0), 100);
    EXPECT_DOUBLE_EQ(WheelScrollRules::scrollDelta(240, 0), -200);
    // A pixel delta wins over the angle.
    EXPECT_DOUBLE_EQ(WheelScrollRules::scrollDelta(-120, -7), 7);
}

TEST(WheelScrollingTest, ReportsUndefinedWhenTheStripStays) {
    WheelScrolling scrolling;
    EXPECT_EQ(scrolling.wheelTarget(370, 0, 400, 0, -120, 0, 0), QVariant(400.0));
    EXPECT_FALSE(scrolling.wheelTarget(400, 0, 400, 0, -120, 0, 0).isValid());
    EXPECT_FALSE(scrolling.wheelTarget(100, 0, 400, -120, -120, 0, 0).isValid());
}

TEST(PosScrollBehaviorTest, DragsWithTheMouseAndTheUsualPointers) {
    for (auto device : {QInputDevice::DeviceType::Mouse, QInputDevice::DeviceType::TouchScreen,
                        QInputDevice::DeviceType::TouchPad, QInputDevice::DeviceType::Stylus,
                        QInputDevice::DeviceType::Unknown}) {
        EXPECT_TRUE(PosScrollBehavior::allowsDrag(device)) << static_cast<int>(device);
    }
    EXPECT_FALSE(PosScrollBehavior::allowsDrag(QInputDevice::DeviceType::Keyboard));
    EXPECT_FALSE(PosScrollBehavior::allowsDrag(QInputDevice::DeviceType::Puck));
}

}  // namespace
}  // namespace brelo::ui
