#include "app/utils/input_formatters.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

TextEditingValue at(const char* text, int caret) { return TextEditingValue::withCaret(QString::fromUtf8(text), caret); }
TextEditingValue atEnd(const char* text) { return at(text, static_cast<int>(QString::fromUtf8(text).size())); }

// One edit: the value before, the value after it, and what the rule makes of it.
struct Edit {
    const char* name;
    TextEditingValue before;
    TextEditingValue after;
    TextEditingValue expected;
};

void expectEdits(const TextInputFormatter& rule, std::initializer_list<Edit> edits) {
    for (const Edit& e : edits) {
        const TextEditingValue result = rule.formatEditUpdate(e.before, e.after);
        EXPECT_EQ(result.text, e.expected.text) << e.name;
        EXPECT_EQ(result.selectionBase, e.expected.selectionBase) << e.name;
        EXPECT_EQ(result.selectionExtent, e.expected.selectionExtent) << e.name;
    }
}

// A rule that only accepts or refuses: the text after the edit and whether it stands.
void expectAccepts(const TextInputFormatter& rule, std::initializer_list<std::pair<const char*, bool>> texts) {
    const TextEditingValue before = atEnd("prev");
    for (const auto& [text, accepted] : texts) {
        const TextEditingValue after = atEnd(text);
        EXPECT_EQ(rule.formatEditUpdate(before, after), accepted ? after : before) << text;
    }
}

TEST(AmountInputFormatterTest, KeepsDigitsAndPlacesTheCaret) {
    const AmountInputFormatter rule(999999.99, false);
    expectEdits(rule, {
        {"letter after 12", at("12", 2), at("12a", 3), at("12", 2)},
        {"letter in the middle", at("12", 1), at("1a2", 2), at("12", 1)},
        {"three decimals", at("12.34", 5), at("12.345", 6), at("12.34", 5)},
        {"two points", at("1.23", 4), at("1.2.3", 3), at("1.23", 4)},
        {"too large", at("100000", 6), at("1000000", 7), at("100000", 6)},
        {"limit", at("999999.9", 8), at("999999.99", 9), at("999999.99", 9)},
        {"lone point", at("", 0), at(".", 1), at(".", 1)},
        {"minus refused when not allowed", at("12", 0), at("-12", 1), at("12", 0)},
        {"no selection puts the caret at the end", at("1", 1), TextEditingValue{"1x2", -1, -1}, at("12", 2)},
        {"caret beyond the text", at("1", 1), TextEditingValue{"12", 9, 9}, at("12", 2)},
    });
}

TEST(AmountInputFormatterTest, SignFollowsTheTypedMinusOrPlus) {
    const AmountInputFormatter rule(999999.99, true);
    expectEdits(rule, {
        {"minus in front", at("12", 0), at("-12", 1), at("-12", 1)},
        {"minus at the end", at("12", 2), at("12-", 3), at("-12", 3)},
        {"plus after minus", at("-12", 0), at("+-12", 1), at("12", 0)},
        {"deleting the minus", at("-12", 1), at("12", 0), at("12", 0)},
        {"typing a digit keeps the minus", at("-12", 3), at("-123", 4), at("-123", 4)},
        {"limit without the sign", at("-99999", 6), at("-999999.99", 10), at("-999999.99", 10)},
        {"beyond the limit", at("-100000", 7), at("-1000000", 8), at("-100000", 7)},
    });
}

TEST(CurrencyInputFormatterTest, AcceptsUpToTheMaximumAsTyped) {
    expectAccepts(CurrencyInputFormatter(50), {{"50", true}, {"50.01", false}, {"", true}, {"49.99", true},
                                               {".", false}, {"1.2.", false}, {"€5", true}, {"5.", true},
                                               {"abc", false}});
}

TEST(DecimalTextInputFormatterTest, AtMostTwoDecimals) {
    expectAccepts(DecimalTextInputFormatter(), {{"", true}, {"5.", true}, {".5", true}, {"12.34", true},
                                                {"1,5", false}, {"12.345", false}, {"-1", false},
                                                {"1.2.", false}, {".", true}, {"1 ", false}});
}

TEST(MaxAbsoluteValueInputFormatterTest, WholeNumbersWithinTheMaximum) {
    expectAccepts(MaxAbsoluteValueInputFormatter(10), {{"-10", true}, {"-11", false}, {"-", true}, {"", true},
                                                       {"10", true}, {"1.5", false}, {"abc", false},
                                                       {"99999999999999999999", false}});
}

TEST(MaxQuantityInputFormatterTest, NumbersWithinTheMaximum) {
    expectAccepts(MaxQuantityInputFormatter(5), {{"abc", true}, {"5.5", false}, {"-5", true}, {"5", true},
                                                 {"4.999", true}, {"-6", false}, {"", true}});
}

TEST(ScaleFactorInputFormatterTest, ZeroToOneWithTwoDecimals) {
    expectAccepts(ScaleFactorInputFormatter(), {{"0", true}, {"1", true}, {"0.5", true}, {"0.75", true},
                                                {"1.", true}, {".5", true}, {"1.5", false}, {"0.125", false},
                                                {"-0.1", false}, {"", true}, {"x", false}});
}

TEST(NonZeroIntegerInputFormatterTest, LeadingZerosGoAndZeroIsEmptied) {
    expectEdits(NonZeroIntegerInputFormatter(false), {
        {"zero", at("", 0), at("0", 1), at("", 0)},
        {"minus refused", at("1", 1), at("-1", 1), at("1", 1)},
        {"leading zero", at("0", 1), at("05", 1), at("5", 1)},
        {"several zeros", at("00", 2), at("007", 3), at("7", 1)},
        {"ten stays", at("1", 1), at("10", 2), at("10", 2)},
        {"letters refused", at("1", 1), at("1a", 2), at("1", 1)},
        {"empty accepted", at("1", 1), at("", 0), at("", 0)},
    });
    expectEdits(NonZeroIntegerInputFormatter(true), {
        {"lone minus", at("", 0), at("-", 1), at("-", 1)},
        {"minus zeros", at("-", 1), at("-00", 3), at("-", 1)},
        {"minus leading zeros", at("-", 1), at("-007", 4), at("-7", 2)},
        {"minus in the middle", at("12", 1), at("1-2", 2), at("12", 1)},
    });
}

TEST(InputFormatterChainTest, EachRuleGetsWhatTheOneBeforeReturned) {
    const std::vector<std::shared_ptr<const TextInputFormatter>> chain = {
        std::make_shared<CurrencyInputFormatter>(999999999999999.0), std::make_shared<DecimalTextInputFormatter>()};
    // The currency rule lets "€5" through as typed; the decimal rule then refuses it.
    EXPECT_EQ(applyInputFormatters(chain, at("", 0), at("€5", 2)), at("", 0));
    EXPECT_EQ(applyInputFormatters(chain, at("12", 2), at("12.5", 4)), at("12.5", 4));
    EXPECT_EQ(applyInputFormatters(chain, at("12.5", 4), at("12.55.", 6)), at("12.5", 4));
}

}  // namespace
}  // namespace brelo
