#include "brelo_ui/utils/breakpoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brelo::ui {
namespace {

using BU = std::map<Breakpoint, std::optional<char>>;
using namespace BreakpointUtility;

struct WidthCase {
    double width;
    Breakpoint expected;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.width; }

class MatchWidth : public ::testing::TestWithParam<WidthCase> {};
TEST_P(MatchWidth, FindsTheRangeThatHoldsTheWidth) {
    EXPECT_EQ(matchWidth(GetParam().width), GetParam().expected) << toString(matchWidth(GetParam().width));
}
INSTANTIATE_TEST_SUITE_P(
    Edges, MatchWidth,
    ::testing::Values(WidthCase{0, Breakpoint::small}, WidthCase{599.9, Breakpoint::small},
                      WidthCase{600, Breakpoint::medium}, WidthCase{839.99, Breakpoint::medium},
                      WidthCase{840, Breakpoint::mediumLarge}, WidthCase{1199.5, Breakpoint::mediumLarge},
                      WidthCase{1200, Breakpoint::large}, WidthCase{1600, Breakpoint::extraLarge},
                      WidthCase{100000, Breakpoint::extraLarge}, WidthCase{-0.5, Breakpoint::standard},
                      WidthCase{std::numeric_limits<double>::infinity(), Breakpoint::standard},
                      WidthCase{std::nan(""), Breakpoint::standard}));

TEST(Breakpoints, TextFormAndPanes) {
    EXPECT_EQ(toString(Breakpoint::mediumLarge), "Breakpoint.mediumLarge");
    EXPECT_EQ(rangeOf(Breakpoint::large).recommendedPanes, 2);
    EXPECT_TRUE(isSinglePane(839.9));
    EXPECT_FALSE(isSinglePane(840));
    EXPECT_EQ(caseRecommendedPanes(1000.0, 1, 2), 2);
    EXPECT_EQ(caseRecommendedPanes(700.0, 1, 2), 1);
    EXPECT_TRUE(isSmall(599));
    EXPECT_FALSE(isSmall(600));
}

TEST(Breakpoints, CascadingFallbackRule) {
    EXPECT_EQ(chooseCascading(Breakpoint::large, 'F', BU{{Breakpoint::small, 'A'}, {Breakpoint::medium, 'B'}}), 'B');
    EXPECT_EQ(chooseCascading(Breakpoint::small, 'F', BU{{Breakpoint::medium, 'B'}}), 'F');
    EXPECT_EQ(chooseCascading(Breakpoint::medium, 'F', BU{{Breakpoint::standard, 'S'}}), 'F');
    EXPECT_EQ(chooseCascading(Breakpoint::standard, 'F', BU{{Breakpoint::standard, 'S'}}), 'S');
    EXPECT_EQ(chooseCascading(Breakpoint::standard, 'F', BU{{Breakpoint::small, 'A'}}), 'F');
    // A key without a value resets what lower entries gave.
    EXPECT_EQ(chooseCascading(Breakpoint::mediumLarge, 'F', BU{{Breakpoint::small, 'A'}, {Breakpoint::medium, std::nullopt}}),
              'F');
    EXPECT_EQ(chooseCascading(Breakpoint::extraLarge, 'F', BU{{Breakpoint::large, 'L'}, {Breakpoint::small, 'A'}}), 'L');
}

TEST(Breakpoints, KitExamplesAndContainerCases) {
    const std::map<Breakpoint, std::optional<int>> padding{{Breakpoint::small, 16}, {Breakpoint::medium, 20}};
    EXPECT_EQ(chooseCascading(matchWidth(599.9), 16, padding), 16);
    EXPECT_EQ(chooseCascading(matchWidth(600), 16, padding), 20);
    EXPECT_EQ(chooseCascading(matchWidth(5000), 16, padding), 20);
    EXPECT_EQ(caseContainer(900.0, 250, 320, 360, 400, 450, 0), 360);
    EXPECT_EQ(caseContainer(std::numeric_limits<double>::infinity(), 250, 320, 360, 400, 450, 7), 7);
}

}  // namespace
}  // namespace brelo::ui
