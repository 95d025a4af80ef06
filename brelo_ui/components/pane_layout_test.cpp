#include "brelo_ui/components/pane_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace brelo::ui {
namespace {

TEST(PinnedHeaderMetrics, BandUnderAnAppBarHasNoTopPadding) {
    EXPECT_EQ(PinnedHeaderMetrics::headerPadding(true), (EdgeInsets{16, 0, 16, 12}));
    EXPECT_EQ(PinnedHeaderMetrics::bandHeight(true), 52);
    EXPECT_EQ(PinnedHeaderMetrics::bandControlInset(true), 6);
}

TEST(PinnedHeaderMetrics, BandElsewhereIsPaddedOnBothSides) {
    EXPECT_EQ(PinnedHeaderMetrics::headerPadding(false), (EdgeInsets{16, 12, 16, 12}));
    EXPECT_EQ(PinnedHeaderMetrics::bandHeight(false), 64);
    EXPECT_EQ(PinnedHeaderMetrics::bandControlInset(false), 12);
}

struct BandPaddingCase {
    const char* name;
    bool underAppBar;
    bool flush;
    std::optional<double> gap;
    EdgeInsets expected;
};
void PrintTo(const BandPaddingCase& c, std::ostream* os) { *os << c.name; }

class BandPaddingTest : public ::testing::TestWithParam<BandPaddingCase> {};

TEST_P(BandPaddingTest, FollowsGapAndFlush) {
    const BandPaddingCase& c = GetParam();
    EXPECT_EQ(PinnedHeaderMetrics::bandPadding(c.underAppBar, c.flush, c.gap), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandPaddingTest,
    ::testing::Values(BandPaddingCase{"gapUnderAppBar", true, false, 8.0, {16, 0, 16, 8}},
                      BandPaddingCase{"gapWithoutAppBar", false, false, 8.0, {16, 8, 16, 8}},
                      BandPaddingCase{"flushKeepsVertical", false, true, std::nullopt, {0, 12, 0, 12}},
                      BandPaddingCase{"flushUnderAppBarWithGap", true, true, 4.0, {0, 0, 0, 4}},
                      BandPaddingCase{"zeroGapIsAGap", false, false, 0.0, {16, 0, 16, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PinnedPaneSurface, FloatsOnlyOnWideScreensWithoutAppBar) {
    EXPECT_TRUE(pinnedPaneFloats(false, 600));
    EXPECT_TRUE(pinnedPaneFloats(false, 1200));
    EXPECT_TRUE(pinnedPaneFloats(false, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(pinnedPaneFloats(false, 599.9));
    EXPECT_FALSE(pinnedPaneFloats(true, 1200));
    EXPECT_FALSE(pinnedPaneFloats(true, std::numeric_limits<double>::quiet_NaN()));
}

TEST(ResponsiveModalBody, NarrowTakesSixtyPercentOfTheHeight) {
    EXPECT_DOUBLE_EQ(modalBodyHeight(700, 800, 420), 480);
    EXPECT_DOUBLE_EQ(modalBodyHeight(400, 800, 400), 480);
    EXPECT_DOUBLE_EQ(modalBodyHeight(900, 800, 420), 420);
}

struct CountCase {
    const char* name;
    std::optional<int> count;
    std::optional<std::string_view> plural;
    std::string singular;
    std::optional<std::string> expected;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class RailCountLabelTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(RailCountLabelTest, PicksTheNoun) {
    const CountCase& c = GetParam();
    EXPECT_EQ(railCountLabel(c.count, c.singular, c.plural), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RailCountLabelTest,
    ::testing::Values(CountCase{"one", 1, "sessions", "session", "1 session"},
                      CountCase{"zero", 0, "sessions", "session", "0 sessions"},
                      CountCase{"two", 2, "sessions", "session", "2 sessions"},
                      CountCase{"irregularPlural", 3, "companies", "company", "3 companies"},
                      CountCase{"onlySingular", 2, std::nullopt, "invoice", "2 invoices"},
                      CountCase{"onlySingularOne", 1, std::nullopt, "invoice", "1 invoice"},
                      CountCase{"noCount", std::nullopt, "sessions", "session", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResponsiveLayoutGrid, CellsSpanColumnsAndGutters) {
    const auto widths = layoutGridCellWidths(1000, 16, {6, 4});
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NEAR(widths[0], 574.4, 1e-9);
    EXPECT_NEAR(widths[1], 377.6, 1e-9);
    // Cells, gutters and margins fill the width exactly.
    EXPECT_NEAR(widths[0] + widths[1] + 16 + 2 * 16, 1000, 1e-9);
}

TEST(ResponsiveLayoutGrid, OneCellFillsBetweenTheMargins) {
    const auto widths = layoutGridCellWidths(500, 8, {3});
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_NEAR(widths[0], 484, 1e-9);
}

TEST(ResponsiveLayoutGrid, RefusesNoCellsAndEmptySpans) {
    EXPECT_THROW(layoutGridCellWidths(1000, 16, {}), std::invalid_argument);
    EXPECT_THROW(layoutGridCellWidths(1000, 16, {2, 0}), std::invalid_argument);
}

struct ChoiceCase {
    const char* name;
    Breakpoint breakpoint;
    bool hasMedium;
    bool hasMediumLarge;
    ResponsiveChoice expected;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ResponsiveChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ResponsiveChoiceTest, Cascades) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(responsiveChoice(c.breakpoint, c.hasMedium, c.hasMediumLarge), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResponsiveChoiceTest,
    ::testing::Values(
        ChoiceCase{"smallTakesDefault", Breakpoint::small, true, true, ResponsiveChoice::defaultChild},
        ChoiceCase{"standardTakesDefault", Breakpoint::standard, true, true, ResponsiveChoice::defaultChild},
        ChoiceCase{"mediumTakesMedium", Breakpoint::medium, true, true, ResponsiveChoice::medium},
        ChoiceCase{"mediumWithoutMedium", Breakpoint::medium, false, true, ResponsiveChoice::defaultChild},
        ChoiceCase{"largeTakesMediumLarge", Breakpoint::large, true, true, ResponsiveChoice::mediumLarge},
        ChoiceCase{"largeFallsToMedium", Breakpoint::extraLarge, true, false, ResponsiveChoice::medium},
        ChoiceCase{"largeFallsToDefault", Breakpoint::large, false, false, ResponsiveChoice::defaultChild}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelo::ui
