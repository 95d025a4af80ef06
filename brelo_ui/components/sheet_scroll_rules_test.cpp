#include "brelo_ui/components/sheet_scroll_rules.h"

#include "brelo_ui/components/sheet_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brelo::ui {
namespace {

struct ScrollCase {
    const char* name;
    double offset;
    double maxExtent;
    bool above;
    bool below;
};
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollRules : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollRules, FlagsFollowTheOffset) {
    SheetScrollRules rules;
    rules.apply(GetParam().offset, 0, GetParam().maxExtent);
    EXPECT_EQ(rules.contentAbove(), GetParam().above);
    EXPECT_EQ(rules.contentBelow(), GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(Metrics, ScrollRules,
                         ::testing::Values(ScrollCase{"fits", 0, 0, false, false},
                                           ScrollCase{"overflowBy8Top", 0, 8, false, false},
                                           ScrollCase{"overflowBy8End", 8, 8, false, false},
                                           ScrollCase{"overflowBy9Top", 0, 9, false, true},
                                           ScrollCase{"overflowBy9Mid", 8.4, 9, true, true},
                                           ScrollCase{"overflowBy9NearEnd", 8.5, 9, true, false},
                                           ScrollCase{"overflowBy9AtEnd", 9, 9, true, false},
                                           ScrollCase{"overScrollPastEnd", 40, 9, true, false},
                                           ScrollCase{"overScrollAboveStart", -20, 9, false, true},
                                           ScrollCase{"halfPixelFromStart", 0.5, 100, false, true}));

TEST(ScrollRulesState, NanMetricsChangeNothingAndResetClearsBoth) {
    SheetScrollRules rules;
    int changes = 0;
    QObject::connect(&rules, &SheetScrollRules::contentAboveChanged, [&] { ++changes; });
    QObject::connect(&rules, &SheetScrollRules::contentBelowChanged, [&] { ++changes; });
    rules.apply(50, 0, 100);
    EXPECT_EQ(changes, 2);
    rules.apply(std::nan(""), 0, 100);
    rules.apply(50, 0, std::nan(""));
    rules.apply(51, 0, 100);  // same flags: nobody is told
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(rules.contentAbove());
    EXPECT_TRUE(rules.contentBelow());
    rules.reset();
    EXPECT_FALSE(rules.contentAbove());
    EXPECT_FALSE(rules.contentBelow());
    EXPECT_EQ(changes, 4);
}

TEST(SheetCompletionTest, TheFirstResultWins) {
    SheetCompletion completion;
    QVariant seen;
    int count = 0;
    QObject::connect(&completion, &SheetCompletion::completed, [&](const QVariant& v) {
        seen = v;
        ++count;
    });
    completion.complete(true);
    completion.complete(false);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(seen, QVariant(true));
    EXPECT_TRUE(completion.done());
}

TEST(SheetLayoutTest, DialogAndBottomSheetSizes) {
    const SheetLayout wide = sheetLayoutFor(1000, 700);
    EXPECT_FALSE(wide.bottomSheet);
    EXPECT_EQ(wide.width, 720);
    EXPECT_EQ(wide.maxHeight, 560);
    EXPECT_EQ(sheetLayoutFor(768, 700).width, 720) << "wider than 720 + 48";
    EXPECT_EQ(sheetLayoutFor(760, 700).width, 712);
    EXPECT_EQ(sheetLayoutFor(600, 700).width, 552);
    EXPECT_TRUE(sheetLayoutFor(599, 700).bottomSheet);
    EXPECT_EQ(sheetLayoutFor(599, 700).maxHeight, 630);
    EXPECT_EQ(sheetLayoutFor(1000, 420).maxHeight, 360);
    EXPECT_EQ(sheetLayoutFor(1000, 400).maxHeight, 320);
    EXPECT_EQ(sheetLayoutFor(1000, 700, 480).width, 480);
    EXPECT_FALSE(sheetLayoutFor(std::nan(""), 700).bottomSheet) << "a width that is no number gives the dialog";
}

}  // namespace
}  // namespace brelo::ui
