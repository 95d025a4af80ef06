#include "app/kernel/money.h"

#include "app/kernel/currency_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace brelo {
namespace {

std::int64_t cents(Money money) { return money.toCents(); }

TEST(MoneyTest, FromNumRoundsTheExactBinaryValueWithTiesAwayFromZero) {
    struct Case {
        double euros;
        std::int64_t cents;
    };
    const Case cases[] = {
        {1.005, 100},   // the nearest double lies below the half
        {2.675, 267},   // likewise
        {0.125, 13},    // an exact tie goes away from zero (printf would give 0.12)
        {-0.125, -13},  // in both signs
        {0.375, 38},    {2.5, 250},      {0.1, 10},    {-0.1, -10}, {0.0, 0},
        {-0.0, 0},      {1e-300, 0},     {123456.785, 12345679},  // 123456.785 is stored just above
        {999999999999999.0, 99999999999999900},
        {5e-3, 1},      // 0.005 is stored above the half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cents(Money::fromNum(c.euros)), c.cents) << c.euros;
        EXPECT_EQ(Money::fromDouble(c.euros), Money::fromNum(c.euros)) << c.euros;
    }
    EXPECT_EQ(cents(Money::fromNum(42)), 4200);
    EXPECT_EQ(cents(Money::fromNum(-3L)), -300);
    EXPECT_EQ(cents(Money::fromNum(0.125f)), 13);
}

TEST(MoneyTest, NumbersOfOneE21OrMoreAndNonFiniteNumbersFail) {
    for (double bad : {1e21, -1e21, 1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(Money::fromNum(bad), std::out_of_range) << bad;
        EXPECT_THROW(Money::fromInt(100) * bad, std::out_of_range) << bad;
    }
    EXPECT_EQ(Money::fromNum(9.99e20).toString(), "€999,000,000,000,000,000,000.00");
}

TEST(MoneyTest, FromStringReadsTheTextExactlyAndRoundsHalfAwayFromZero) {
    struct Case {
        const char* text;
        std::int64_t cents;
    };
    const Case cases[] = {
        {"1.235", 124},  {"1.234", 123},   {"-0.005", -1},  {"-0.004", 0},   {"1e2", 10000},
        {".5", 50},      {"7.", 700},      {"+3", 300},     {"-12.50", -1250}, {"1E-2", 1},
        {"0.00500", 1},  {"1.2345e2", 12345}, {"5e-3", 1},  {"4.9999e-3", 0}, {"0", 0},
        {"000123.456", 12346}, {"1e-1000000000000", 0}, {"0e999999", 0},
        {"92233720368547758.07", std::numeric_limits<std::int64_t>::max()},
        {"2.675", 268},  // exact decimal text: unlike the number 2.675, a real tie
    };
    for (const Case& c : cases) EXPECT_EQ(cents(Money::fromString(c.text)), c.cents) << c.text;
}

TEST(MoneyTest, FromStringRefusesAnythingButAPlainDecimal) {
    for (const char* bad : {"", "-", "+", ".", "-.", "e5", ".e5", "1,000.00", " 1", "1 ", "€1", "1,5",
                            "1e", "1e+", "1.2.3", "--1", "+-1", "0x10", "inf", "NaN", "1_000", "١"}) {
        EXPECT_THROW(Money::fromString(bad), FormatError) << bad;
    }
    EXPECT_THROW(Money::fromString("1e40"), std::overflow_error);
    EXPECT_THROW(Money::fromString("-1e999999999999"), std::overflow_error);
}

TEST(MoneyTest, DivisionMultipliesByTheSixteenDigitReciprocal) {
    struct Case {
        const char* amount;
        std::int64_t divisor;
        const char* result;
    };
    const Case cases[] = {
        {"1.00", 3, "0.33"},   {"2.00", 3, "0.67"},  {"0.01", 2, "0.01"},  {"-0.01", 2, "-0.01"},
        {"0.03", 6, "0.01"},   {"7.00", 7, "1.00"},  {"10.00", 4, "2.50"}, {"10.00", -4, "-2.50"},
        {"100.00", 1, "100.00"}, {"0.05", 2, "0.03"}, {"1.00", 1000, "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Money::fromString(c.amount) / c.divisor, Money::fromString(c.result))
            << c.amount << " / " << c.divisor;
    }
}

TEST(MoneyTest, DivisionByZeroFails) {
    EXPECT_THROW(Money::fromInt(100) / 0, std::domain_error);
    EXPECT_THROW(Money::zero() / 0, std::domain_error);
}

TEST(MoneyTest, MultiplicationRoundsTheExactProductHalfAwayFromZero) {
    struct Case {
        std::int64_t cents;
        double factor;
        std::int64_t result;
    };
    const Case cases[] = {
        {1299, 0.375, 487},  // 4.87125
        {199, 1.5, 299},     // 2.985
        {-5, 0.5, -3},       // -0.025
        {5, 0.5, 3},         {1, 0.5, 1},      {-1, 0.5, -1},  {1000, 0.1, 100},
        {333, 1.0 / 3, 111}, {100, 0.0, 0},    {100, -0.0, 0}, {250, -2.0, -500},
        {1, 1e-17, 0},       // below the 16th decimal
        {100000000, 0.00000762939453125, 763},  // 2^-17 becomes 0.0000076293945313 first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cents(Money::fromInt(c.cents) * c.factor), c.result) << c.cents << " x " << c.factor;
    }
    EXPECT_EQ(cents(Money::fromInt(150) * 3), 450);
    EXPECT_EQ(cents(Money::fromInt(150) * -3), -450);
    EXPECT_EQ(cents(Money::fromNum(0.1) * 3), 30);
}

TEST(MoneyTest, SixteenDigitFixedNotationRoundsExactTiesAwayFromZero) {
    // 2^-17 = 0.00000762939453125 has 17 decimals; its 16-digit form rounds the final 5 up.
    EXPECT_EQ(money_detail::scaledRound(0.00000762939453125, 16), 76293945313);
    EXPECT_EQ(money_detail::scaledRound(-0.00000762939453125, 16), -76293945313);
    EXPECT_EQ(money_detail::scaledRound(1.0 / 3, 16), 3333333333333333);
    EXPECT_EQ(money_detail::scaledRound(1.0 / 6, 16), 1666666666666667);
    EXPECT_EQ(money_detail::scaledRound(1.0 / 7, 16), 1428571428571428);
    EXPECT_EQ(money_detail::scaledRound(5e-324, 16), 0);
}

TEST(MoneyTest, ProductsBeyondTheRangeFailInsteadOfWrapping) {
    const Money huge = Money::fromString("1e30");
    EXPECT_THROW(huge * 1e15, std::overflow_error);
    EXPECT_THROW(huge * std::int64_t{1'000'000'000'000}, std::overflow_error);
    const Money max = Money::fromMinorUnits(std::numeric_limits<Money::Int128>::max());
    EXPECT_THROW(max + Money::fromInt(1), std::overflow_error);
    EXPECT_THROW(Money::fromMinorUnits(std::numeric_limits<Money::Int128>::min()) - Money::fromInt(1),
                 std::overflow_error);
    EXPECT_THROW(huge.toCents(), std::overflow_error);
}

TEST(MoneyTest, DisplayForms) {
    struct Case {
        const char* amount;
        const char* withSymbol;
        const char* numeric;
    };
    const Case cases[] = {
        {"1234.5", "€1,234.50", "1,234.50"},       {"-1234.5", "€-1,234.50", "-1,234.50"},
        {"-0.05", "€-0.05", "-0.05"},              {"-0.50", "€-0.50", "-0.50"},
        {"0", "€0.00", "0.00"},                    {"1234567.89", "€1,234,567.89", "1,234,567.89"},
        {"999.99", "€999.99", "999.99"},           {"1000", "€1,000.00", "1,000.00"},
        {"-100000", "€-100,000.00", "-100,000.00"}, {"0.07", "€0.07", "0.07"},
    };
    for (const Case& c : cases) {
        const Money money = Money::fromString(c.amount);
        EXPECT_EQ(money.toString(), c.withSymbol) << c.amount;
        EXPECT_EQ(money.toNumericString(), c.numeric) << c.amount;
    }
}

TEST(MoneyTest, AccessorsAndConversions) {
    const Money money = Money::fromInt(1250);
    EXPECT_EQ(money.amount(), "12.5");
    EXPECT_EQ(Money::fromInt(-5).amount(), "-0.05");
    EXPECT_EQ(Money::fromInt(300).amount(), "3");
    EXPECT_EQ(money.toDouble(), 12.5);
    EXPECT_EQ(Money::fromInt(10).toDouble(), 0.1);
    EXPECT_EQ(money.minorUnits(), 1250);
    EXPECT_EQ(money.minorUnitsAsInt(), 1250);
    EXPECT_TRUE(money.isPositive());
    EXPECT_TRUE(Money::fromInt(-1).isNegative());
    EXPECT_TRUE(Money::zero().isZero());
    EXPECT_EQ(Money::fromCents(std::nullopt), Money::zero());
    EXPECT_EQ(Money::parseDefaultableCurrencyModel(std::nullopt), Money::zero());
    EXPECT_EQ(Money::euroCurrency.code, "EUR");
    EXPECT_EQ(Money::euroCurrency.symbol, "€");
    EXPECT_EQ(Money::euroCurrency.pattern, "S#,##0.00");
}

TEST(MoneyTest, CurrencyModelRoundTripHasNoGroupSeparator) {
    const CurrencyModel model = Money::fromString("1234.50").toCurrencyModel();
    EXPECT_EQ(model.amount, 123450);
    EXPECT_EQ(model.currency, "EUR");
    EXPECT_EQ(model.formatted, "€1234.50");
    EXPECT_EQ(Money::fromString("1234.50").toString(), "€1,234.50");
    EXPECT_EQ(Money::fromCurrencyModel(CurrencyModel{-75, "XXX", "ignored"}), Money::fromInt(-75));
    EXPECT_EQ(CurrencyModel::fromJson(model.toJson()), model);
    EXPECT_EQ(model.toJson().dump(), R"({"amount":123450,"currency":"EUR","formatted":"€1234.50"})");
}

TEST(MoneyTest, EqualityComparisonAndHash) {
    EXPECT_EQ(Money::fromInt(150), Money::fromString("1.50"));
    EXPECT_EQ(Money::fromInt(200).compareTo(Money::fromString("2.00")), 0);
    EXPECT_FALSE(Money::fromInt(200) < Money::fromInt(200));
    EXPECT_FALSE(Money::fromInt(200) > Money::fromInt(200));
    EXPECT_LT(Money::fromInt(-1), Money::zero());
    EXPECT_EQ(Money::fromInt(1).compareTo(Money::fromInt(2)), -1);
    EXPECT_EQ(Money::fromInt(3).compareTo(Money::fromInt(2)), 1);
    EXPECT_EQ(std::hash<Money>()(Money::fromInt(150)), std::hash<Money>()(Money::fromString("1.5")));
    std::unordered_set<Money> set{Money::fromInt(1), Money::fromString("0.01"), Money::fromInt(-1)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(Money::fromInt(199) + Money::fromInt(1), Money::fromInt(200));
    EXPECT_EQ(Money::fromInt(199) - Money::fromInt(200), Money::fromInt(-1));
}

}  // namespace
}  // namespace brelo
