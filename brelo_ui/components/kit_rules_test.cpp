#include "brelo_ui/components/kit_rules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace brelo::ui {
namespace {

struct GridCase {
    const char* name;
    int cells;
    double width, minCell, spacing;
    int columns;
    double cellWidth;
    int rows;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class KpiGridShapeTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(KpiGridShapeTest, BalancesTheRows) {
    const auto& c = GetParam();
    const auto shape = kpiGridShape(c.cells, c.width, c.minCell, c.spacing);
    EXPECT_EQ(shape.columns, c.columns);
    EXPECT_DOUBLE_EQ(shape.cellWidth, c.cellWidth);
    EXPECT_EQ(shape.rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KpiGridShapeTest,
    ::testing::Values(GridCase{"AllFit", 5, 1000, 200, 0, 5, 200, 1},
                      GridCase{"FitThreeGivesThreeAndTwo", 5, 700, 200, 0, 3, 200, 2},
                      GridCase{"NarrowerThanOneCellTakesTheWidth", 5, 150, 200, 0, 1, 150, 5},
                      GridCase{"NineWithRoomForFive", 9, 1000, 200, 0, 5, 200, 2},
                      GridCase{"SixWithRoomForFourGivesThreeAndThree", 6, 800, 200, 0, 3, 200, 2},
                      GridCase{"FourWithRoomForThreeGivesTwoAndTwo", 4, 600, 200, 0, 2, 200, 2},
                      // (1000 + 24) / (200 + 24) = 4.57: four fit, not five.
                      GridCase{"SpacingCountsBetweenCells", 5, 1000, 200, 24, 3, 200, 2},
                      GridCase{"SpacingExactFit", 4, 872, 200, 24, 4, 200, 1},
                      GridCase{"MoreRoomThanCells", 2, 2000, 200, 0, 2, 200, 1},
                      GridCase{"NoCells", 0, 1000, 200, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaginatedListPhase, DecidesInOrder) {
    struct Case {
        ListSnapshot s;
        ListPhase phase;
        ListFooter footer;
    };
    const Case cases[] = {
        {{}, ListPhase::Nothing, ListFooter::None},
        {{true, 0}, ListPhase::Empty, ListFooter::None},
        // An empty list while a further page loads shows only the footer spinner.
        {{true, 0, false, false, true, false}, ListPhase::Items, ListFooter::LoadingMore},
        {{true, 0, false, false, false, true}, ListPhase::Items, ListFooter::LoadMoreError},
        {{true, 3}, ListPhase::Items, ListFooter::None},
        {{false, 0, true, true}, ListPhase::Loading, ListFooter::None},
        {{true, 3, false, true}, ListPhase::Error, ListFooter::None},
        {{true, 3, false, false, false, true}, ListPhase::Items, ListFooter::LoadMoreError},
        {{true, 3, false, false, true, true}, ListPhase::Items, ListFooter::LoadingMore},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(listPhase(cases[i].s), cases[i].phase) << "case " << i;
        EXPECT_EQ(listFooter(cases[i].s), cases[i].footer) << "case " << i;
    }
}

TEST(LocationScopeTexts, LabelsAndEntries) {
    EXPECT_EQ(locationLabel(std::nullopt), "This location");
    EXPECT_EQ(locationLabel(QString()), "This location");
    EXPECT_EQ(locationLabel(QStringLiteral("   \t")), "This location");
    EXPECT_EQ(locationLabel(QStringLiteral("  Harbour Bar ")), "Harbour Bar");
    EXPECT_EQ(locationScopeEntry(LocationScope::ThisLocation, 3, 12, QStringLiteral(" Harbour Bar")), "Harbour Bar (3)");
    EXPECT_EQ(locationScopeEntry(LocationScope::ThisLocation, 3, 12, std::nullopt), "This location (3)");
    EXPECT_EQ(locationScopeEntry(LocationScope::All, 3, 12, QStringLiteral("Harbour Bar")), "All locations (12)");
    EXPECT_EQ(locationScopeName(LocationScope::ThisLocation), "LocationScope.thisLocation");
    EXPECT_EQ(locationScopeName(LocationScope::All), "LocationScope.all");
}

TEST(GridTilePicture, SvgByTheEndOfTheAddressInAnyCase) {
    EXPECT_TRUE(isSvgAddress(QStringLiteral("http://127.0.0.1/a/logo.svg")));
    EXPECT_TRUE(isSvgAddress(QStringLiteral("http://127.0.0.1/a/LOGO.SVG")));
    EXPECT_TRUE(isSvgAddress(QStringLiteral("http://127.0.0.1/a/logo.Svg")));
    EXPECT_FALSE(isSvgAddress(QStringLiteral("http://127.0.0.1/a/logo.png")));
    EXPECT_FALSE(isSvgAddress(QStringLiteral("http://127.0.0.1/a/logo.svg?v=2")));
    EXPECT_FALSE(isSvgAddress(QString()));
    EXPECT_FALSE(isSvgAddress(std::nullopt));
}

}  // namespace
}  // namespace brelo::ui
