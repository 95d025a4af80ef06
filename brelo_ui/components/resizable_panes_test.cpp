#include "brelo_ui/components/resizable_panes.h"

#include <gtest/gtest.h>

#include <vector>

namespace brelo::ui {
namespace {

struct InitialFractionCase {
    double initial;
    double expected;
};

class ResizableInitialFractionTest : public ::testing::TestWithParam<InitialFractionCase> {};

TEST_P(ResizableInitialFractionTest, IsClampedIntoTheLimits) {
    ResizablePaneModel model;
    model.setInitialFraction(GetParam().initial);
    EXPECT_DOUBLE_EQ(model.fraction(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizableInitialFractionTest,
                         ::testing::Values(InitialFractionCase{0.1, 0.15}, InitialFractionCase{0.5, 0.4},
                                           InitialFractionCase{0.22, 0.22}));

TEST(ResizablePaneModel, DragMovesByWidthLessHandleAndStopsAtTheMaximum) {
    ResizablePaneModel model;
    model.setInitialFraction(0.2);
    model.setAvailableWidth(1004);
    model.dragUpdate(100);
    EXPECT_NEAR(model.fraction(), 0.3, 1e-12);
    model.dragUpdate(100);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.4);
    model.dragUpdate(-1000);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.15);
}

TEST(ResizablePaneModel, InitialFractionIsReadOnce) {
    ResizablePaneModel model;
    model.setInitialFraction(0.3);
    model.setInitialFraction(0.2);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.3);
}

TEST(ResizablePaneModel, FlexFactorsAreThousandthsAndNeverZero) {
    EXPECT_EQ(ResizablePaneRules::flexFactors(0.22), std::make_pair(220, 780));
    EXPECT_EQ(ResizablePaneRules::flexFactors(0.0004), std::make_pair(1, 1000));
    EXPECT_EQ(ResizablePaneRules::flexFactors(1.0), std::make_pair(1000, 1));
    ResizablePaneModel model;
    model.setInitialFraction(0.22);
    EXPECT_EQ(model.firstFlex(), 220);
    EXPECT_EQ(model.secondFlex(), 780);
}

TEST(ResizablePaneModel, NarrowOrUnlaidRowIgnoresDragsAndShowsNothing) {
    for (const double width : {0.0, 4.0, -10.0}) {
        ResizablePaneModel model;
        model.setInitialFraction(0.22);
        model.setAvailableWidth(width);
        model.dragUpdate(50);
        EXPECT_DOUBLE_EQ(model.fraction(), 0.22) << width;
        EXPECT_EQ(model.shown(), width > 0) << width;
    }
}

TEST(ResizablePaneModel, CommitsOnceAtTheEndOfTheDrag) {
    ResizablePaneModel model;
    model.setInitialFraction(0.2);
    model.setAvailableWidth(1004);
    std::vector<double> committed;
    QObject::connect(&model, &ResizablePaneModel::committed, [&](double f) { committed.push_back(f); });
    model.dragUpdate(20);
    model.dragUpdate(30);
    EXPECT_TRUE(committed.empty());
    model.dragEnd();
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_NEAR(committed[0], 0.25, 1e-12);
}

TEST(ResizableTwoPaneCubit, StartsStandardAndPublishesEveryUpdateAsANewState) {
    ResizableTwoPaneCubit cubit;
    EXPECT_EQ(cubit.state()->first, Breakpoint::standard);
    EXPECT_EQ(cubit.state()->second, Breakpoint::standard);
    int changed = 0;
    QObject::connect(&cubit, &ResizableTwoPaneCubit::stateChanged, [&] { ++changed; });
    const auto before = cubit.state();
    cubit.updateBreakpoints(Breakpoint::standard, Breakpoint::standard);
    EXPECT_EQ(changed, 1);
    EXPECT_NE(cubit.state(), before);
}

TEST(ResizableTwoPaneCubit, LayoutUpdatesOnlyWhenABreakpointChanges) {
    ResizableTwoPaneCubit cubit;
    int changed = 0;
    QObject::connect(&cubit, &ResizableTwoPaneCubit::stateChanged, [&] { ++changed; });
    EXPECT_TRUE(cubit.layout(2000, 0.25));  // 500 and 1500
    EXPECT_EQ(cubit.state()->first, Breakpoint::small);
    EXPECT_EQ(cubit.state()->second, Breakpoint::large);
    EXPECT_EQ(cubit.firstBreakpoint(), QStringLiteral("small"));
    EXPECT_FALSE(cubit.layout(2100, 0.25));  // 525 and 1575: same classes
    EXPECT_TRUE(cubit.layout(2000, 0.4));     // 800 and 1200
    EXPECT_EQ(cubit.state()->first, Breakpoint::medium);
    EXPECT_EQ(cubit.state()->second, Breakpoint::large);
    EXPECT_FALSE(cubit.layout(0, 0.4));
    EXPECT_EQ(changed, 2);
}

}  // namespace
}  // namespace brelo::ui
