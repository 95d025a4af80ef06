#include "app/kernel/vat.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace brelo {
namespace {

TEST(VatTest, InclusiveVatIsRoundedHalfAwayFromZero) {
    struct Case {
        std::int64_t amount;
        double rate;
        std::int64_t vat;
    };
    const Case cases[] = {
        {1180, 18, 180}, {1000, 18, 153}, {1190, 19, 190}, {-1180, 18, -180}, {1055, 5.5, 55},
        {1000, 0, 0},    {-500, 0, 0},    {1000, -5, 0},   {0, 18, 0},        {105, 5, 5},
        {21, 5, 1},      {-21, 5, -1},  // exactly 1.0 either way
        {315, 5, 15},    {-31, 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(inclusiveVatMinor(c.amount, c.rate), c.vat) << c.amount << " @" << c.rate;
    EXPECT_THROW(inclusiveVatMinor(100, std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(inclusiveVatMinor(100, std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(inclusiveVatMinor(std::numeric_limits<std::int64_t>::max(), 1e300), std::overflow_error);
}

TEST(VatTest, ChargedVatIsIntegerArithmeticRoundedHalfUp) {
    struct Case {
        std::int64_t amount;
        std::int64_t rate;
        bool inclusive;
        std::int64_t vat;
    };
    const Case cases[] = {
        {1000, 18, false, 180}, {1180, 18, true, 180}, {25, 10, false, 3},  {-25, 10, false, -3},
        {1, 50, false, 1},      {3, 50, true, 1},      {0, 18, true, 0},    {1000, 0, true, 0},
        {24, 10, false, 2},     {-24, 10, false, -2},  {1000, -10, false, -100},
        {std::numeric_limits<std::int64_t>::max(), 100, false, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chargeVatMinor(c.amount, c.rate, c.inclusive), c.vat)
            << c.amount << " @" << c.rate << (c.inclusive ? " incl" : " excl");
    }
}

TEST(VatTest, AnInclusiveRateOfMinusOneHundredOrLessFails) {
    EXPECT_THROW(chargeVatMinor(1000, -100, true), std::invalid_argument);
    EXPECT_THROW(chargeVatMinor(1000, -150, true), std::invalid_argument);
    EXPECT_EQ(chargeVatMinor(1000, -100, false), -1000);  // the exclusive path has its divisor
    EXPECT_THROW(chargeVatMinor(std::numeric_limits<std::int64_t>::max(), 300, false), std::overflow_error);
}

TEST(VoidReasonTest, StampsTheLocalTimeToTheMinute) {
    // 2025-03-07 08:05:59 UTC, shown at UTC+1.
    testing::FakeClock clock(1741334759000000LL, QTimeZone(3600));
    EXPECT_EQ(appendVoidReason(std::nullopt, "Wrong item", clock), "[VOID 2025-03-07 09:05] Wrong item");
    EXPECT_EQ(appendVoidReason(std::string(), "Wrong item", clock), "[VOID 2025-03-07 09:05] Wrong item");
    EXPECT_EQ(appendVoidReason(std::string("Extra cheese"), "Customer left", clock),
              "Extra cheese\n[VOID 2025-03-07 09:05] Customer left");
}

}  // namespace
}  // namespace brelo
