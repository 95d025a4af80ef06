#include "brelo_ui/components/caret_text_editor.h"

#include <gtest/gtest.h>

namespace brelo::ui {
namespace {

TextEditingValue caretAt(const QString& text, int caret) { return {text, caret, caret}; }

struct CaretCase {
    const char* name;
    TextEditingValue value;
    QString inserted;  // for insert
    std::optional<TextEditingValue> expected;
};
void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class CaretInsert : public ::testing::TestWithParam<CaretCase> {};

TEST_P(CaretInsert, ReplacesTheSelectionAndPutsTheCaretAfterTheText) {
    EXPECT_EQ(CaretTextEditor::insert(GetParam().value, GetParam().inserted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaretInsert,
    ::testing::Values(CaretCase{"into_the_middle", caretAt("12", 1), "5", caretAt("152", 2)},
                      CaretCase{"over_the_whole_text", {"12", 0, 2}, "5", caretAt("5", 1)},
                      CaretCase{"over_a_reversed_selection", {"1234", 3, 1}, "x", caretAt("1x4", 2)},
                      CaretCase{"without_selection_appends", {"12", -1, -1}, "34", caretAt("1234", 4)},
                      CaretCase{"empty_text_is_none", caretAt("12", 1), "", std::nullopt},
                      CaretCase{"emoji_counts_two_units", caretAt("ab", 1), QString::fromUtf8("\xF0\x9F\x98\x80"),
                                caretAt(QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 3)}),
    [](const auto& info) { return std::string(info.param.name); });

class CaretBackspace : public ::testing::TestWithParam<CaretCase> {};

TEST_P(CaretBackspace, RemovesTheSelectionOrTheCharacterBeforeTheCaret) {
    EXPECT_EQ(CaretTextEditor::backspace(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaretBackspace,
    ::testing::Values(CaretCase{"one_unit", caretAt("152", 2), {}, caretAt("12", 1)},
                      CaretCase{"selection_only", {"1234", 1, 3}, {}, caretAt("14", 1)},
                      CaretCase{"caret_at_start_is_none", caretAt("12", 0), {}, std::nullopt},
                      CaretCase{"empty_text_is_none", {"", -1, -1}, {}, std::nullopt},
                      CaretCase{"no_selection_removes_the_last", {"12", -1, -1}, {}, caretAt("1", 1)},
                      CaretCase{"surrogate_pair_as_a_whole", caretAt(QString::fromUtf8("1\xF0\x9F\x98\x80"), 3), {},
                                caretAt("1", 1)},
                      // A lone trailing half at the start never reaches before offset 0.
                      CaretCase{"lone_surrogate_at_start", caretAt(QString(QChar(0xDE00)) + "9", 1), {}, caretAt("9", 0)}),
    [](const auto& info) { return std::string(info.param.name); });

class CaretBackspaceWord : public ::testing::TestWithParam<CaretCase> {};

TEST_P(CaretBackspaceWord, RemovesBackToTheLastSpace) {
    EXPECT_EQ(CaretTextEditor::backspaceWord(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaretBackspaceWord,
    ::testing::Values(CaretCase{"word_and_trailing_spaces", caretAt("pay now  ", 9), {}, caretAt("pay ", 4)},
                      CaretCase{"single_word", caretAt("cash", 4), {}, caretAt("", 0)},
                      CaretCase{"keeps_text_after_the_caret", caretAt("pay now", 3), {}, caretAt(" now", 0)},
                      CaretCase{"selection_only", {"pay now", 4, 6}, {}, caretAt("pay w", 4)},
                      CaretCase{"tab_does_not_end_a_word", caretAt("a\tb", 3), {}, caretAt("", 0)},
                      CaretCase{"caret_at_start_is_none", caretAt("pay", 0), {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaretTextEditorQml, AnswersMapsAndNullForNone) {
    CaretTextEditor editor;
    const QVariantMap value{{"text", "12"}, {"selectionStart", 1}, {"selectionEnd", 1}};
    const QVariantMap inserted = editor.insert(value, QStringLiteral("5")).toMap();
    EXPECT_EQ(inserted.value("text").toString(), "152");
    EXPECT_EQ(inserted.value("selectionStart").toInt(), 2);
    EXPECT_EQ(inserted.value("selectionEnd").toInt(), 2);
    EXPECT_TRUE(editor.insert(value, QString()).isNull());
    EXPECT_TRUE(editor.backspace(QVariantMap{{"text", "12"}, {"selectionStart", 0}, {"selectionEnd", 0}}).isNull());
}

}  // namespace
}  // namespace brelo::ui
