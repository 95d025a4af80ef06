#include "app/features/ordering/domain/quantities/quantity_units.h"

#include "app/features/ordering/test_support/order_line_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace brelo::ordering {
namespace {

using namespace brelo::ordering::testing;

struct QuantityFormatCase {
    std::int64_t quantity;
    std::int64_t factor;
    std::int64_t precision;
    std::string text;
    std::string entry;
};

TEST(QuantityFormatterTest, ScalesRoundsAndPads) {
    const std::vector<QuantityFormatCase> cases = {
        {1250, 1000, 3, "1.250", "1.25"}, {5, 1000, 3, "0.005", "0.005"},  {-1250, 1000, 3, "-1.250", "-1.25"},
        {1255, 1000, 2, "1.26", "1.26"},  {1500, 1000, 0, "2", "2"},       {1499, 1000, 0, "1", "1"},
        {-1500, 1000, 0, "-2", "-2"},     {1000, 1000, 3, "1.000", "1"},   {7, 0, -2, "7", "7"},
        {0, 1000, 3, "0.000", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantityFormatter::formatQuantity(c.quantity, c.factor, c.precision), c.text)
            << c.quantity << " / " << c.factor << " p" << c.precision;
        EXPECT_EQ(QuantityFormatter::formatQuantityForEntry(c.quantity, c.factor, c.precision), c.entry)
            << c.quantity << " / " << c.factor << " p" << c.precision;
    }
    EXPECT_EQ(QuantityFormatter::format(1250, 1000, 3, "kg"), "1.250 kg");
    EXPECT_EQ(QuantityFormatter::format(1250, 1000, 3, ""), "1.250");
    EXPECT_EQ(QuantityFormatter::trimTrailingZeros("1200"), "1200") << "no point: unchanged";
}

TEST(QuantityScaleTest, UsableStampsAreWholePositiveFiniteFactors) {
    const std::vector<std::pair<std::optional<double>, std::optional<std::int64_t>>> cases = {
        {2.0000000004, 2}, {1000.0000000004, 1000}, {999.5, std::nullopt}, {2.5, std::nullopt}, {0.0, std::nullopt},
        {-4.0, std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& [stamp, factor] : cases) EXPECT_EQ(OrderableQuantityScale::usableStamp(stamp), factor) << stamp.value_or(-1);
}

TEST(QuantityScaleTest, ChildUnitsAndSubtotalsFollowTheCachedFactor) {
    const OrderableQuantityScale scale(unitCache({{"kg", "kg", 1000.0}, {"half", "½", 2.5}}));
    EXPECT_EQ(scale.forUnitIdentifier("kg"), 1000);
    EXPECT_EQ(scale.forUnitIdentifier("half"), 1) << "a factor that is not whole counts 1";
    EXPECT_EQ(scale.forUnitIdentifier("unknown"), 1);
    EXPECT_EQ(scale.forUnitIdentifier(std::nullopt), 1);

    EXPECT_EQ(scale.childUnitsFor(OrderableTypeEnum::variant, 1500, "kg"), 2);
    EXPECT_EQ(scale.childUnitsFor(OrderableTypeEnum::variant, -1500, "kg"), -2);
    EXPECT_EQ(scale.childUnitsFor(OrderableTypeEnum::variant, 1000, "kg"), 1);
    EXPECT_EQ(scale.childUnitsFor(OrderableTypeEnum::variant, 3, std::nullopt), 3);
    EXPECT_EQ(scale.childUnitsFor(OrderableTypeEnum::menuItem, -1500, "kg"), -1) << "one measured dish carries its add-ons once";

    EXPECT_EQ(scale.lineSubtotal(1500, "kg", 1299), 1949) << "1948.5 rounds away from zero";
    EXPECT_EQ(scale.lineSubtotal(-1500, "kg", 1299), -1949);
    EXPECT_EQ(roundedShare(5, 3, 0), 0);
    EXPECT_EQ(roundedShare(std::numeric_limits<std::int64_t>::max(), 2, 4), std::numeric_limits<std::int64_t>::max() / 2 + 1)
        << "the product is taken without overflow";
}

TEST(ResolvedQuantityUnitTest, NamesAMeasure) {
    using T = MeasurementUnitTypeEnum;
    EXPECT_TRUE(ResolvedQuantityUnit::namesAMeasure("kg", T::weight));
    EXPECT_TRUE(ResolvedQuantityUnit::namesAMeasure("crate", std::nullopt));
    EXPECT_FALSE(ResolvedQuantityUnit::namesAMeasure("items", T::weight));
    EXPECT_FALSE(ResolvedQuantityUnit::namesAMeasure("pcs", T::item));
    EXPECT_FALSE(ResolvedQuantityUnit::namesAMeasure(std::nullopt, T::weight));
}

}  // namespace
}  // namespace brelo::ordering
