#include "app/utils/string_layout.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

using Align = StringTableColumnAlignment;

// Joins the parts (spares the tests chains of + on temporaries, which g++ 12 misreads).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no failure";
}

TEST(StringTableBuilderTest, CellsAreCutAndPadded) {
    const StringTableBuilder table(StringColumnLayout({5, 4, 7}, {Align::left, Align::right, Align::right}));
    EXPECT_EQ(table.row({"Cappuccino", "2", "€3.50"}), "Ca...   2  €3.50");
    EXPECT_EQ(table.row({"Tea", "10", "12.00"}), "Tea    10  12.00");
    EXPECT_EQ(table.row({"Crème", "1234", "1234567"}), "Crème1234" "1234567");
    EXPECT_EQ(table.row({"", "", ""}), std::string(16, ' '));
    EXPECT_EQ(messageOf([&] { table.row({"a", "b"}); }),
              "The number of parameters (2) must match the number of columns (3).");
    EXPECT_EQ(messageOf([] { StringColumnLayout({1, 2}, {Align::left}); }),
              "Column widths and alignments must have the same length.");
    EXPECT_EQ(StringTableBuilder(StringColumnLayout({2}, {Align::left})).row({"abc"}), "..");
}

TEST(StringUtilTest, CenterText) {
    const std::string text47(47, 'x');
    EXPECT_EQ(StringUtil::centerText(text47), join({text47, " "}));
    EXPECT_EQ(StringUtil::centerText(std::string(48, 'x')), std::string(48, 'x'));
    EXPECT_EQ(StringUtil::centerText(" GROUPED ADDONS SUMMARY ", "-"),
              join({std::string(12, '-'), " GROUPED ADDONS SUMMARY ", std::string(12, '-')}));
    EXPECT_EQ(StringUtil::centerText("*** REPRINT ***"), join({std::string(16, ' '), "*** REPRINT ***", std::string(17, ' ')}));
    EXPECT_EQ(StringUtil::centerText("  GIFT RECEIPT  ", "#"), join({std::string(16, '#'), "  GIFT RECEIPT  ", std::string(16, '#')}));
    EXPECT_EQ(characterCount(StringUtil::centerText("Café €")), 48u);
    EXPECT_EQ(messageOf([] { StringUtil::centerText(std::string(49, 'x')); }), "Text length cannot exceed width.");
}

TEST(StringUtilTest, SeparateLines) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(StringUtil::separateLines("a bb ccc", 4), (Lines{"a bb", "ccc"}));
    EXPECT_EQ(StringUtil::separateLines("", 4), (Lines{""}));
    EXPECT_EQ(StringUtil::separateLines("abcdef gh", 4), (Lines{"", "abcdef", "gh"}));
    EXPECT_EQ(StringUtil::separateLines("ab  cd", 10), (Lines{"ab  cd"}));  // the empty word keeps its space
    EXPECT_EQ(StringUtil::separateLines("one two three four", 9), (Lines{"one two", "three", "four"}));
    EXPECT_EQ(StringUtil::separateLines("crème brûlée", 5), (Lines{"crème", "brûlée"}));
}

TEST(StringUtilTest, AlignText) {
    EXPECT_EQ(StringUtil::alignText("Total", 12, "€9.50"), "Total  €9.50");
    EXPECT_EQ(StringUtil::alignText("ab", 4, "cd"), "abcd");
    EXPECT_EQ(messageOf([] { StringUtil::alignText("abc", 4, "de"); }),
              "The combined length of the texts exceeds the limit of 4 characters.");
}

TEST(EnumTextTest, EnumerationNamePointValueName) {
    EXPECT_EQ(enumText(StringTableColumnAlignment::left), "StringTableColumnAlignment.left");
    EXPECT_EQ(enumText(StringTableColumnAlignment::right), "StringTableColumnAlignment.right");
    EXPECT_EQ(enumValueName(StringTableColumnAlignment::right), "right");
}

}  // namespace
}  // namespace brelo
