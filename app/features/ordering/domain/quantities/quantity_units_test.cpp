#include "app/features/ordering/domain/quantities/quantity_units.h"

#include "app/features/order_storage/domain/order_models.h"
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

TEST(ResolvedQuantityUnitTest, CountLabelSingularisesOnlyOneItem) {
    const std::vector<std::tuple<std::string, double, std::string>> cases = {
        {"items", -1, "item"}, {"items", 1, "item"}, {"items", 2, "items"}, {"items", 0.5, "items"},
        {"items", 0, "items"}, {"kg", 1, "kg"},     {"item", 2, "item"},
    };
    for (const auto& [label, quantity, expected] : cases)
        EXPECT_EQ(ResolvedQuantityUnit::countLabel(label, quantity), expected) << label << " × " << quantity;
}

TEST(ResolvedQuantityUnitTest, ShownAsMeasureLabelsAndBaseUnits) {
    using T = MeasurementUnitTypeEnum;
    ResolvedQuantityUnit kg;
    kg.isSoldByMeasure = true;
    kg.conversionFactor = 1000;
    kg.unitType = T::weight;
    EXPECT_TRUE(kg.isShownAsMeasure()) << "sold by measure is shown as one whatever its names";
    EXPECT_EQ(kg.amountLabel(), "Weight");
    EXPECT_EQ(kg.toBaseUnits(1.2345), 1235) << "1234.5 rounds away from zero";
    EXPECT_EQ(kg.toBaseUnits(-1.2345), -1235);

    ResolvedQuantityUnit grams = ResolvedQuantityUnit::plainOwnBase();
    grams.identifier = "g";
    grams.unitType = T::weight;
    EXPECT_TRUE(grams.isShownAsMeasure());
    grams.symbol = "";
    EXPECT_FALSE(grams.isShownAsMeasure()) << "an empty symbol hides the identifier";
    ResolvedQuantityUnit items = ResolvedQuantityUnit::plainOwnBase();
    items.identifier = items.symbol = "items";
    EXPECT_FALSE(items.isShownAsMeasure()) << "\"items\" never names a measure";
    ResolvedQuantityUnit derivedPlain;
    derivedPlain.identifier = "box";
    EXPECT_FALSE(derivedPlain.isShownAsMeasure()) << "neither by measure nor own base";

    EXPECT_EQ(ResolvedQuantityUnit{.unitType = T::volume}.amountLabel(), "Volume");
    EXPECT_EQ(ResolvedQuantityUnit{.unitType = T::custom}.amountLabel(), "Amount");
    EXPECT_EQ(ResolvedQuantityUnit::plain().amountLabel(), "Amount");
    EXPECT_EQ(ResolvedQuantityUnit::plain().toBaseUnits(2.5), 3);

    EXPECT_EQ(kg.toString(),
              "ResolvedQuantityUnit(isSoldByMeasure: true, isOwnBaseUnit: false, conversionFactor: 1000, precision: 0, "
              "identifier: null, symbol: null, baseUnitIdentifier: null, baseUnitSymbol: null, unitType: weight)");
    ResolvedQuantityUnit kgAgain = kg;
    EXPECT_EQ(kg.hash(), kgAgain.hash());
    kgAgain.precision = 3;
    EXPECT_NE(kg, kgAgain);
}

TEST(QuantityFormatterTest, ForUnitShowsASymbolOnlyWhenSoldByMeasure) {
    ResolvedQuantityUnit kg;
    kg.isSoldByMeasure = true;
    kg.conversionFactor = 1000;
    kg.precision = 3;
    kg.identifier = "kg";
    EXPECT_EQ(QuantityFormatter::forUnit(1500, kg), "1.500 kg") << "the identifier stands in for a missing symbol";
    kg.symbol = "㎏";
    EXPECT_EQ(QuantityFormatter::forUnit(1500, kg), "1.500 ㎏");
    ResolvedQuantityUnit pieces = ResolvedQuantityUnit::plainOwnBase();
    pieces.identifier = pieces.symbol = "pcs";
    EXPECT_EQ(QuantityFormatter::forUnit(3, pieces), "3") << "not sold by measure: never a symbol";
}

struct LineUnitCase {
    const char* name;
    std::optional<std::string> baseId;
    std::optional<std::int64_t> precision;
    std::optional<double> stamp;
    std::optional<std::string> unitId;
    std::optional<ResolvedQuantityUnit> expected;
};

TEST(QuantityScaleTest, ResolvesAStoredLineFromItsStampThenTheCache) {
    const OrderableQuantityScale scale(unitCache({{"kg", "kg", 1000.0}, {"g", "g", 1.0}, {"box", std::nullopt, 1.0},
                                                  {"half", "½", 2.5}, {"l", "L", 1000.0, MeasurementUnitTypeEnum::volume}}));
    const auto measured = [](std::int64_t factor, std::int64_t precision, std::string id, std::optional<std::string> symbol,
                             std::optional<std::string> base, std::optional<MeasurementUnitTypeEnum> type) {
        ResolvedQuantityUnit unit;
        unit.isSoldByMeasure = true;
        unit.conversionFactor = factor;
        unit.precision = precision;
        unit.identifier = std::move(id);
        unit.symbol = std::move(symbol);
        unit.baseUnitIdentifier = std::move(base);
        unit.unitType = type;
        return unit;
    };
    const auto whole = [](bool ownBase, std::int64_t precision, std::string id, std::string symbol,
                          std::optional<std::string> base, std::optional<std::string> baseSymbol) {
        ResolvedQuantityUnit unit;
        unit.isOwnBaseUnit = ownBase;
        unit.precision = precision;
        unit.identifier = std::move(id);
        unit.symbol = std::move(symbol);
        unit.baseUnitIdentifier = std::move(base);
        unit.baseUnitSymbol = std::move(baseSymbol);
        return unit;
    };
    const std::vector<LineUnitCase> cases = {
        {"no unit", "g", 3, 1000.0, std::nullopt, std::nullopt},
        {"stamp wins over the cache", "g", 3, 500.0, "kg", measured(500, 3, "kg", "kg", "g", MeasurementUnitTypeEnum::weight)},
        {"cache without a usable stamp", "ml", std::nullopt, 2.5, "l",
         measured(1000, 0, "l", "L", "ml", MeasurementUnitTypeEnum::volume)},
        {"own base unit ignores factor and precision", "g", 3, 1000.0, "g", whole(true, 0, "g", "g", "g", "g")},
        {"factor 1 is a whole unit", "g", 2, 1.0, "box", whole(false, 2, "box", "box", "g", "g")},
        {"unknown unit without a stamp", "g", 3, std::nullopt, "crate", std::nullopt},
        {"unusable stamp, unusable cached factor", "g", 3, 0.0, "half", std::nullopt},
        {"unknown unit with a stamp", std::nullopt, std::nullopt, 999.9999999995, "oz",
         measured(1000, 0, "oz", "oz", std::nullopt, std::nullopt)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scale.resolvedForLine(c.baseId, c.precision, c.stamp, c.unitId), c.expected) << c.name;
}

TEST(QuantityScaleTest, FeeLinesFollowAMeasuredParentByMeasureAndAPlainOneByUnits) {
    const OrderableQuantityScale scale(unitCache({{"kg", "kg", 1000.0}}));
    order_storage::OrderableModel weighed;
    weighed.orderableType = OrderableTypeEnum::variant;
    weighed.quantityUnitId = "kg";
    weighed.quantityBaseUnitId = "g";
    weighed.quantityUnitFactor = 1000.0;
    weighed.quantityPrecision = 3;
    weighed.unitId = 4;
    const FeeLineQuantity byMeasure = scale.feeLineFor(weighed, 1500);
    EXPECT_EQ(byMeasure.quantity, 1500);
    ASSERT_TRUE(byMeasure.unit);
    EXPECT_EQ(byMeasure.unit->conversionFactor, 1000);
    EXPECT_EQ(byMeasure.priceUnitId, 4);
    EXPECT_EQ(byMeasure.totalFor(299), 449) << "1.5 kg at 2.99 = 448.5, away from zero";
    ASSERT_TRUE(scale.amountEntryUnitFor(weighed));
    EXPECT_EQ(scale.amountEntryUnitFor(weighed)->identifier, "kg");

    order_storage::OrderableModel plain;
    plain.orderableType = OrderableTypeEnum::variant;
    plain.unitId = 9;
    const FeeLineQuantity byUnits = scale.feeLineFor(plain, 3);
    EXPECT_EQ(byUnits, (FeeLineQuantity{.quantity = 3, .unit = std::nullopt, .priceUnitId = 9}));
    EXPECT_EQ(byUnits.totalFor(299), 897);
    EXPECT_FALSE(scale.amountEntryUnitFor(plain));

    order_storage::OrderableModel unstampedMenuItem = weighed;
    unstampedMenuItem.orderableType = OrderableTypeEnum::menuItem;
    unstampedMenuItem.quantityUnitFactor = 2.5;
    unstampedMenuItem.quantityUnitId = "portion";
    EXPECT_EQ(scale.feeLineFor(unstampedMenuItem, -1500).quantity, -1) << "an unresolved measured dish carries one fee";
    order_storage::OrderableModel weighedMenuItem = weighed;
    weighedMenuItem.orderableType = OrderableTypeEnum::menuItem;
    EXPECT_FALSE(scale.amountEntryUnitFor(weighedMenuItem)) << "a menu item with a unit is never typed by amount";

    ResolvedQuantityUnit kg;
    kg.isSoldByMeasure = true;
    kg.conversionFactor = 1000;
    kg.identifier = "kg";
    EXPECT_EQ(OrderableQuantityScale::feeLineForUnit(250, kg, 4).unit, kg);
    EXPECT_EQ(OrderableQuantityScale::feeLineForUnit(250, ResolvedQuantityUnit::plainOwnBase(), 4),
              (FeeLineQuantity{.quantity = 250, .unit = std::nullopt, .priceUnitId = 4}))
        << "a unit without an identifier is not stamped";
}

}  // namespace
}  // namespace brelo::ordering
