#include "app/utils/country_names.h"
#include "app/utils/ordinal.h"
#include "app/utils/text_util.h"
#include "app/utils/validator_util.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

TEST(ValidatorUtilTest, ValidateAmount) {
    struct Case {
        std::optional<std::string> text;
        std::optional<double> min;
        std::optional<double> max;
        std::optional<std::string> message;
    };
    const std::optional<double> none;
    const Case cases[] = {
        {std::nullopt, none, none, "Please enter an amount"},
        {"", none, none, "Please enter an amount"},
        {"€", none, none, "Please enter an amount"},
        {"0", none, none, "Please enter an amount"},
        {"00", none, none, "Must be greater than 0"},
        {"€0", none, none, "Must be greater than 0"},
        {"1,234.5", none, none, std::nullopt},
        {"€12.50", none, none, std::nullopt},
        {"12.345", none, none, "Enter a valid amount with up to 2 decimal places"},
        {"1.2.3", none, none, "Enter a valid amount with up to 2 decimal places"},
        {"-5", none, none, "Enter a valid amount with up to 2 decimal places"},
        {"abc", none, none, "Enter a valid amount with up to 2 decimal places"},
        {"5.", none, none, std::nullopt},
        {"0.00", none, none, std::nullopt},
        {"123456789012345678", none, none, "Invalid Amount"},
        {"12345678901234567", none, none, std::nullopt},
        {"1234567890123456.78", none, none, "Invalid Amount"},
        {"4.99", 5.0, none, "Amount must be at least 5.0"},
        {"12", 12.5, none, "Amount must be at least 12.5"},
        {"0.001", none, none, "Enter a valid amount with up to 2 decimal places"},
        {"0.50", 0.01, none, std::nullopt},
        {"10.01", none, 10.0, "Amount exceeds available balance"},
        {"10", none, 10.0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidatorUtil::validateAmount(c.text, c.min, c.max), c.message) << c.text.value_or("<absent>");
    }
}

TEST(OrdinalTest, Suffixes) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},       {-3, "-3"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},       {4, "4th"},
        {11, "11th"},   {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},     {23, "23rd"},
        {101, "101st"}, {111, "111th"}, {112, "112th"}, {1001, "1001st"}, {1013, "1013th"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(OrdinalExtension::toOrdinal(n), text) << n;
}

TEST(CountryNamesTest, LookUpByTwoLetterCode) {
    EXPECT_EQ(countryNameFromAlpha2(std::string(" mt ")), "Malta");
    EXPECT_EQ(countryNameFromAlpha2(std::string("ZZ")), "ZZ");
    EXPECT_EQ(countryNameFromAlpha2(std::string(" zz ")), "zz");
    EXPECT_EQ(countryNameFromAlpha2(std::string(" ")), std::nullopt);
    EXPECT_EQ(countryNameFromAlpha2(std::nullopt), std::nullopt);
    EXPECT_EQ(countryName("AC"), "Ascension Island");
    EXPECT_EQ(countryName("ZW"), "Zimbabwe");
    EXPECT_EQ(countryName("GB"), "United Kingdom");
    EXPECT_EQ(countryName("XK"), "Kosovo");
    EXPECT_EQ(countryName("gb"), "");
}

TEST(ConversionUtilTest, OddIsTrue) {
    EXPECT_FALSE(ConversionUtil::toBool(2));
    EXPECT_TRUE(ConversionUtil::toBool(3));
    EXPECT_FALSE(ConversionUtil::toBool(0));
    EXPECT_TRUE(ConversionUtil::toBool(-1));
}

TEST(TextUtilTest, OneLineSizeGrowsWithTheText) {
    QFont font;
    font.setPixelSize(20);
    const QSizeF one = TextUtil::textSize(QStringLiteral("W"), font);
    const QSizeF three = TextUtil::textSize(QStringLiteral("WWW"), font);
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(three.width(), one.width() * 2);
    EXPECT_DOUBLE_EQ(three.height(), one.height());
    EXPECT_DOUBLE_EQ(TextUtil::textSize(QStringLiteral("a b\nc"), font).height(), one.height());
}

}  // namespace
}  // namespace brelo
