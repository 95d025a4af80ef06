#include "brelo_ui/components/priority_plus_row.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brelo::ui {
namespace {

struct FitCase {
    std::string name;
    std::vector<double> widths;
    double moreWidth;
    double maxWidth;
    std::optional<int> pinned;
    std::vector<int> shown;
    std::vector<int> hidden;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class PriorityPlusFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PriorityPlusFitTest, ShowsWhatFits) {
    const FitCase& c = GetParam();
    const PriorityPlusRules::Fit fit = PriorityPlusRules::fit(c.widths, c.moreWidth, c.maxWidth, c.pinned);
    EXPECT_EQ(fit.shown, c.shown);
    EXPECT_EQ(fit.hidden, c.hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriorityPlusFitTest,
    ::testing::Values(
        // 100 + 8 + 100 + 8 + 100 = 316: everything fits exactly, the more button is not
        // reserved.
        FitCase{"AllFitExactly", {100, 100, 100}, 40, 316, std::nullopt, {0, 1, 2}, {}},
        // One short: the room is 315 - 40 - 8 = 267, two items take 208.
        FitCase{"OneShort", {100, 100, 100}, 40, 315, std::nullopt, {0, 1}, {2}},
        FitCase{"PinnedLastPushesOneOut", {100, 100, 100}, 40, 315, 2, {0, 2}, {1}},
        FitCase{"PinnedAlreadyTaken", {100, 100, 100}, 40, 315, 0, {0, 1}, {2}},
        // The first item that does not fit ends the taking: the narrow 10 after it is not
        // tried.
        FitCase{"NoSkippingAhead", {100, 200, 10}, 40, 300, std::nullopt, {0}, {1, 2}},
        // A pinned item wider than the room is still shown, alone.
        FitCase{"PinnedWiderThanRoom", {100, 100, 500}, 40, 315, 2, {2}, {0, 1}},
        FitCase{"PinnedOutOfRangeIgnored", {100, 100, 100}, 40, 315, 7, {0, 1}, {2}},
        FitCase{"NothingFits", {300, 100}, 40, 200, std::nullopt, {}, {0, 1}},
        FitCase{"NoItems", {}, 40, 100, std::nullopt, {}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(PriorityPlusSpanTest, AddsOneSpacingPerGap) {
    EXPECT_DOUBLE_EQ(PriorityPlusRules::span({100, 50, 30}, {}), 0);
    EXPECT_DOUBLE_EQ(PriorityPlusRules::span({100, 50, 30}, {1}), 50);
    EXPECT_DOUBLE_EQ(PriorityPlusRules::span({100, 50, 30}, {0, 2}), 138);
}

// One layout pass as the row runs it: the more button's width depends on the applied hidden
// list (as a count chip's text does).
std::vector<int> layoutPass(const PriorityPlusCatchUp& state, double maxWidth) {
    const double moreWidth = state.hidden().size() == 1 ? 100 : 40;
    return PriorityPlusRules::fit({100, 100, 100}, moreWidth, maxWidth, std::nullopt).hidden;
}

TEST(PriorityPlusCatchUpTest, AppliesANewHiddenListOnce) {
    PriorityPlusCatchUp state;
    EXPECT_TRUE(state.report({2}, 315));
    // A second report before the callback replaces the pending list without a new callback.
    EXPECT_FALSE(state.report({1, 2}, 315));
    EXPECT_TRUE(state.hidden().empty());
    EXPECT_TRUE(state.applyPending());
    EXPECT_EQ(state.hidden(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(state.applyPending());
    // The same list again asks for nothing.
    EXPECT_FALSE(state.report({1, 2}, 315));
}

TEST(PriorityPlusCatchUpTest, AnAlternatingWidthSettlesAfterThreeRebuilds) {
    PriorityPlusCatchUp state;
    int rebuilds = 0;
    for (int frame = 0; frame < 10; ++frame) {
        if (state.report(layoutPass(state, 315), 315) && state.applyPending()) ++rebuilds;
    }
    EXPECT_EQ(rebuilds, 3);
    // It keeps the last applied list although the layout still disagrees.
    EXPECT_EQ(state.hidden(), (std::vector<int>{2}));
    EXPECT_EQ(layoutPass(state, 315), (std::vector<int>{1, 2}));

    // A new width starts over.
    EXPECT_TRUE(state.report({}, 400));
    EXPECT_TRUE(state.applyPending());
    EXPECT_TRUE(state.hidden().empty());
}

}  // namespace
}  // namespace brelo::ui
