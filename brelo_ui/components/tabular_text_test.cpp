#include "brelo_ui/components/tabular_text.h"

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

// Every character 5 wide, except "1" (3) and "W" (9); the digit slot is 8.
double fakeAdvance(QChar ch) {
    if (ch == QLatin1Char('1')) return 3;
    if (ch == QLatin1Char('W')) return 9;
    return 5;
}

QString lineText(const TabularLine& line) {
    QString s;
    for (const auto& g : line.glyphs) s += g.ch;
    return s;
}

TEST(TabularLayout, DigitsTakeTheSlotOtherCharactersTheirAdvance) {
    const auto lines = layoutTabular(QStringLiteral("€1,11"), fakeAdvance, 8, 6, 0, 1);
    ASSERT_EQ(lines.size(), 1u);
    const auto& g = lines[0].glyphs;
    ASSERT_EQ(g.size(), 5u);
    const double xs[] = {0, 5, 13, 18, 26};
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_DOUBLE_EQ(g[i].x, xs[i]) << i;
    EXPECT_DOUBLE_EQ(g[1].width, 8);  // "1" is 3 wide but sits in the digit slot
    EXPECT_DOUBLE_EQ(g[2].width, 5);
    EXPECT_DOUBLE_EQ(lines[0].width, 34);
    EXPECT_FALSE(lines[0].elided);
}

TEST(TabularLayout, EqualDigitCountsGiveEqualWidths) {
    const auto ones = layoutTabular(QStringLiteral("111.11"), fakeAdvance, 8, 6, 0, 1);
    const auto eights = layoutTabular(QStringLiteral("888.88"), fakeAdvance, 8, 6, 0, 1);
    EXPECT_DOUBLE_EQ(ones[0].width, eights[0].width);
}

TEST(TabularLayout, CutsTheLastLineWithAnEllipsis) {
    // "12345" is 40 wide; in 30 the ellipsis (6) leaves room for three digits (24).
    const auto lines = layoutTabular(QStringLiteral("12345"), fakeAdvance, 8, 6, 30, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lineText(lines[0]), "123");
    EXPECT_TRUE(lines[0].elided);
    EXPECT_DOUBLE_EQ(lines[0].width, 30);
}

TEST(TabularLayout, WrapsAtSpacesUpToMaxLines) {
    // "12 34 56": each word 16 wide, a space 5.
    const auto two = layoutTabular(QStringLiteral("12 34 56"), fakeAdvance, 8, 6, 40, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(lineText(two[0]), "12 34");
    EXPECT_EQ(lineText(two[1]), "56");
    EXPECT_FALSE(two[1].elided);

    const auto one = layoutTabular(QStringLiteral("12 34 56"), fakeAdvance, 8, 6, 40, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].elided);
    EXPECT_EQ(lineText(one[0]), "12 3");  // 37 + 6 > 40, so the cut goes back a glyph
}

TEST(TabularLayout, ALongWordBreaksInsideWhenLinesRemain) {
    const auto lines = layoutTabular(QStringLiteral("123456"), fakeAdvance, 8, 6, 24, 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lineText(lines[0]), "123");
    EXPECT_EQ(lineText(lines[1]), "456");
    EXPECT_DOUBLE_EQ(lines[1].glyphs[0].x, 0);
}

}  // namespace
}  // namespace brelo::ui
