#include "app/kernel/price_util.h"

#include "app/kernel/currency_model.h"
#include "app/kernel/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace brelo {
namespace {

TEST(IntPriceFormatTest, FormattedStringHasNoGroupSeparators) {
    struct Case {
        std::optional<std::int64_t> value;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {1250, 2, "€12.50"},   {-1250, 2, "€-12.50"}, {123456, 2, "€1234.56"}, {5, 2, "€0.05"},
        {-5, 2, "€-0.05"},     {0, 2, "€0.00"},       {0, 4, "€0.00"},         {std::nullopt, 4, "€0.00"},
        {12345, 4, "€1.2345"}, {-1, 4, "€-0.0001"},   {7, 0, "€7"},
        {std::numeric_limits<std::int64_t>::min(), 2, "€-92233720368547758.08"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntPriceFormatExtension::toDoubleFormattedStringX(c.value, c.precision), c.text)
            << c.value.value_or(-999) << " @" << c.precision;
    }
    EXPECT_EQ(IntPriceFormatExtension::toDoubleFormattedStringX(1250), "€12.50");
    EXPECT_EQ(toCurrencyModel(1250).formatted, "€12.50");
}

TEST(IntPriceFormatTest, PlainStringAndNumber) {
    EXPECT_EQ(IntPriceFormatExtension::toDoubleStringX(5), "0.05");
    EXPECT_EQ(IntPriceFormatExtension::toDoubleStringX(-5), "-0.05");
    EXPECT_EQ(IntPriceFormatExtension::toDoubleStringX(1250), "12.50");
    EXPECT_EQ(IntPriceFormatExtension::toDoubleStringX(std::nullopt), "0.00");
    EXPECT_EQ(IntPriceFormatExtension::toDoubleX(1250), 12.5);
    EXPECT_EQ(IntPriceFormatExtension::toDoubleX(std::nullopt), 0);
}

TEST(PriceUtilTest, FormatAmount) {
    EXPECT_EQ(PriceUtil::formatAmountString(1250), "€12.50");
    EXPECT_EQ(PriceUtil::formatAmountString(0), "€0.00");
    EXPECT_EQ(PriceUtil::formatAmountString(-7), "€-0.07");
    EXPECT_EQ(PriceUtil::formatAmount("1250"), "€ 12.50");
    EXPECT_EQ(PriceUtil::formatAmount("12.5"), "€ 0.13");  // 0.125 exactly: away from zero
    EXPECT_EQ(PriceUtil::formatAmount(" 100 "), "€ 1.00");
    for (const char* bad : {"", "abc", "12,50", "€1250", "inf", "nan", "0x10", "1e400"}) {
        EXPECT_EQ(PriceUtil::formatAmount(bad), "") << bad;
    }
}

TEST(PriceUtilTest, TextsToCentsAreCutTowardZero) {
    struct Case {
        const char* text;
        std::int64_t cents;
    };
    const Case cases[] = {{"12.345", 1234}, {"-12.345", -1234}, {"0.999", 99}, {"-0.009", 0},
                          {"7", 700},       {"1e1", 1000},      {"  2.50\n", 250}};
    for (const Case& c : cases) EXPECT_EQ(PriceUtil::doubleStringToCents(c.text), c.cents) << c.text;
    EXPECT_EQ(PriceUtil::convertToCents("0.999"), 99);
    EXPECT_THROW(PriceUtil::convertToCents(" 1"), FormatError);
    for (const char* bad : {"", " ", "1,000.00", "€5", "abc", "1e"}) {
        EXPECT_THROW(PriceUtil::doubleStringToCents(bad), FormatError) << bad;
    }
    EXPECT_THROW(PriceUtil::doubleStringToCents("1e30"), FormatError);
}

TEST(StringPriceFormatTest, DigitsAreReadAsCentsAndEverythingElseIsDropped) {
    EXPECT_EQ(StringPriceFormatExtensions::toDoubleX("€12.50"), 12.5);
    EXPECT_EQ(StringPriceFormatExtensions::toDoubleX("12.5"), 1.25);
    EXPECT_EQ(StringPriceFormatExtensions::toDoubleX("-3"), 0.03);
    EXPECT_EQ(StringPriceFormatExtensions::toDoubleX(""), 0);
    EXPECT_THROW(StringPriceFormatExtensions::toDoubleX("€"), FormatError);
    EXPECT_THROW(StringPriceFormatExtensions::toDoubleX("-.,"), FormatError);
    EXPECT_THROW(StringPriceFormatExtensions::toDoubleX("99999999999999999999"), FormatError);
}

TEST(ParseDoubleTest, StrictDecimalForms) {
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(parseDouble("+1.5"), 1.5);
    EXPECT_EQ(parseDouble("-.5"), -0.5);
    EXPECT_EQ(parseDouble("5."), 5.0);
    EXPECT_EQ(parseDouble("1e3"), 1000.0);
    EXPECT_EQ(parseDouble("1e-400"), 0.0);
    for (const char* bad : {"", ".", "-", "1.2.3", "1,5", "inf", "nan", "0x1p3", "1e", "+-1", "1 2"}) {
        EXPECT_FALSE(parseDouble(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace brelo
