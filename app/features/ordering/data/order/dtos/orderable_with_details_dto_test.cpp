#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"

#include "app/features/ordering/test_support/order_line_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

using namespace brelo::ordering::testing;
using ::testing::HasSubstr;
using db::DiscountTypeEnum;
using db::PricingTypeEnum;
using db::SalesChannelEnum;

struct LineTitleCase {
    const char* name;
    std::function<OrderableWithDetailsDto()> line;
    LineEnvironment environment;
    std::string title;
};

TEST(OrderableWithDetailsDtoTest, TitleFollowsTheLineKindAndTheStoredName) {
    const auto named = [](OrderableModel row, const char* name) {
        row.productName = name;
        return row;
    };
    const std::vector<LineTitleCase> cases = {
        {"variant whose product has no title takes the variant title",
         [] {
             auto line = variantLine(lineRow("v", OrderableTypeEnum::variant));
             line.product.title.reset();
             return OrderableWithDetailsDto(line);
         },
         {}, "250 g"},
        {"variant with a product title and a stored name takes the product title",
         [&] { return OrderableWithDetailsDto(variantLine(named(lineRow("v", OrderableTypeEnum::variant), "Typed"))); },
         {}, "Espresso beans"},
        {"misc variant takes the stored name over the product title",
         [&] {
             auto line = variantLine(named(lineRow("v", OrderableTypeEnum::variant), "Gift wrap"));
             line.variant.pricingType = PricingTypeEnum::misc;
             return OrderableWithDetailsDto(line);
         },
         {}, "Gift wrap"},
        {"a web-shop variant line takes the stored name",
         [&] {
             auto row = named(lineRow("v", OrderableTypeEnum::variant), "Beans (shop)");
             row.salesChannel = SalesChannelEnum::woocommerce;
             return OrderableWithDetailsDto(variantLine(row));
         },
         {}, "Beans (shop)"},
        {"add-on with an empty stored name takes the group item name",
         [&] { return OrderableWithDetailsDto(addOnLine(named(lineRow("a", OrderableTypeEnum::addon), ""))); }, {},
         "Extra cheese"},
        {"add-on with a stored name takes it",
         [&] { return OrderableWithDetailsDto(addOnLine(named(lineRow("a", OrderableTypeEnum::addon), "Cheddar"))); }, {},
         "Cheddar"},
        {"tip without a stored name is empty", [] { return OrderableWithDetailsDto(tipLine(lineRow("t", OrderableTypeEnum::tip))); },
         {}, ""},
        {"menu item on the generic placeholder (no configuration: id 1) takes the stored name",
         [&] { return OrderableWithDetailsDto(menuItemLine(named(lineRow("m", OrderableTypeEnum::menuItem), "Wolt pizza"), 1)); },
         {}, "Wolt pizza"},
        {"menu item 1 is not the placeholder when the configuration names another",
         [&] { return OrderableWithDetailsDto(menuItemLine(named(lineRow("m", OrderableTypeEnum::menuItem), "Wolt pizza"), 1)); },
         {.genericMenuItemId = 99}, "Burger"},
        {"fee whose fee record holds only its id takes the stored name",
         [&] {
             auto line = feeLine(named(lineRow("f", OrderableTypeEnum::fee), "Deposit (stored)"));
             line.feeModel = catalogue::FeesModel{};
             line.feeModel.id = 31;
             return OrderableWithDetailsDto(line);
         },
         {}, "Deposit (stored)"},
        {"add-on whose group item is gone holds a placeholder and is titled by the stored name",
         [&] {
             auto line = addOnLine(named(lineRow("a", OrderableTypeEnum::addon), "Old sauce"));
             line.addonGroupItem = catalogue::AddonGroupItemModel{};
             line.addonGroupItem.id = "addon-9";
             return OrderableWithDetailsDto(line);
         },
         {}, "Old sauce"},
        {"discount whose rule is gone holds a placeholder and is titled by the stored name",
         [&] {
             auto line = discountLine(named(lineRow("d", OrderableTypeEnum::discount), "Summer 10"));
             line.discountModel = pricing_storage::DiscountModel{};
             line.discountModel.id = 41;
             return OrderableWithDetailsDto(line);
         },
         {}, "Summer 10"},
        {"production message takes its text, not its name",
         [] { return OrderableWithDetailsDto(messageLine(lineRow("p", OrderableTypeEnum::productionMessage))); }, {},
         "No nuts"},
        {"discount takes the discount code",
         [] { return OrderableWithDetailsDto(discountLine(lineRow("d", OrderableTypeEnum::discount))); }, {}, "TENOFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line().title(c.environment), c.title) << c.name;
}

TEST(OrderableWithDetailsDtoTest, DiscountViewOfADiscountLine) {
    auto row = lineRow("d", OrderableTypeEnum::discount);
    row.totalAmount = -250;
    row.productName = "Ten off";
    const OrderableWithDetailsDto percentage(discountLine(row, 41, DiscountTypeEnum::percentage, 1000));
    EXPECT_EQ(percentage.discount()->amount, 1000) << "a percentage discount line reports its percentage";
    EXPECT_EQ(percentage.discount()->type, DiscountTypeEnum::percentage);
    EXPECT_EQ(percentage.discount()->code, "Ten off");
    EXPECT_EQ(percentage.discount()->id, 41) << "no discount_id: the orderable id read as a number";

    const OrderableWithDetailsDto fixed(discountLine(row, 41, DiscountTypeEnum::fixedAmount, 500));
    EXPECT_EQ(fixed.discount()->amount, -250) << "a fixed-amount discount line reports its stored total";

    auto unnumbered = discountLine(row);
    unnumbered.orderable.orderableId = "not-a-number";
    EXPECT_EQ(OrderableWithDetailsDto(unnumbered).discount()->id, std::nullopt);
    unnumbered.orderable.discountId = 43;
    EXPECT_EQ(OrderableWithDetailsDto(unnumbered).discount()->id, 43) << "the stored discount id comes first";
    EXPECT_EQ(OrderableWithDetailsDto(variantLine(lineRow("v", OrderableTypeEnum::variant))).discount(), std::nullopt);
}

TEST(OrderableWithDetailsDtoTest, FlagsAndIdentityOfTheVariantCase) {
    auto voucher = variantLine(lineRow("v", OrderableTypeEnum::variant), 11, 7);
    voucher.product.type = "VOUCHER";
    voucher.variantTypeOptions.resize(1);
    voucher.variantTypeOptions[0].variantTypeOptionValue = "Red";
    const OrderableWithDetailsDto voucherLine(voucher);
    EXPECT_FALSE(voucherLine.isDiscountable()) << "a voucher takes no discount even on a list that accepts them";
    EXPECT_EQ(voucherLine.variantOptionsLabel(), std::nullopt);

    auto other = variantLine(lineRow("w", OrderableTypeEnum::variant), 12, 7);
    EXPECT_EQ(OrderableWithDetailsDto(other).itemId(), voucherLine.itemId()) << "itemId is the product";
    EXPECT_NE(OrderableWithDetailsDto(other).variantConfigId(), voucherLine.variantConfigId());
    other.listTakesDiscounts = false;
    EXPECT_FALSE(OrderableWithDetailsDto(other).isDiscountable());

    auto noDevice = lineRow("x", OrderableTypeEnum::tip);
    EXPECT_TRUE(OrderableWithDetailsDto(tipLine(noDevice)).belongsToCurrentDevice(5));
    noDevice.posDeviceId = 4;
    EXPECT_FALSE(OrderableWithDetailsDto(tipLine(noDevice)).belongsToCurrentDevice(5));
}

TEST(OrderableWithDetailsDtoTest, JsonReaderDispatchesOnTheTagAndFillsDefaults) {
    const OrderableWithDetailsDto variant(variantLine(lineRow("v", OrderableTypeEnum::variant)));
    auto json = variant.toJson();
    EXPECT_EQ(json["type"], "variant");
    json.erase("listTakesDiscounts");
    json.erase("isWeightLabel");
    json.erase("inventoryItem");
    const auto read = OrderableWithDetailsDto::fromJson(json);
    ASSERT_TRUE(read.is<OrderableVariant>());
    EXPECT_TRUE(read.as<OrderableVariant>()->listTakesDiscounts);
    EXPECT_FALSE(read.as<OrderableVariant>()->isWeightLabel);
    EXPECT_EQ(read, variant);

    auto addOn = OrderableWithDetailsDto(addOnLine(lineRow("a", OrderableTypeEnum::addon))).toJson();
    addOn["type"] = "addon";
    try {
        OrderableWithDetailsDto::fromJson(addOn);
        FAIL() << "an unknown tag must fail";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr("Invalid union type \"addon\"!"));
        EXPECT_THAT(error.what(), HasSubstr("OrderableWithDetailsDto"));
        EXPECT_THAT(error.what(), HasSubstr("\"type\""));
    }
    addOn.erase("type");
    EXPECT_THROW(OrderableWithDetailsDto::fromJson(addOn), std::invalid_argument);

    auto tip = OrderableWithDetailsDto(tipLine(lineRow("t", OrderableTypeEnum::tip))).toJson();
    tip["isPaid"] = 1;
    EXPECT_THROW(OrderableWithDetailsDto::fromJson(tip), std::invalid_argument) << "isPaid must be a boolean";
}

TEST(OrderableWithDetailsDtoTest, EqualityIsByCaseAndFieldsWithListsInOrder) {
    auto a = variantLine(lineRow("v", OrderableTypeEnum::variant));
    a.variantTypeOptions.resize(2);
    a.variantTypeOptions[0].variantTypeOptionValue = "Red";
    a.variantTypeOptions[1].variantTypeOptionValue = "Large";
    auto b = a;
    std::swap(b.variantTypeOptions[0], b.variantTypeOptions[1]);
    EXPECT_NE(OrderableWithDetailsDto(a), OrderableWithDetailsDto(b));
    EXPECT_EQ(OrderableWithDetailsDto(a).hash(), OrderableWithDetailsDto(a).hash());
    EXPECT_EQ(OrderableWithDetailsDto(a).variantOptionsLabel(), "Red, Large");

    const auto row = lineRow("same", OrderableTypeEnum::tip);
    EXPECT_NE(OrderableWithDetailsDto(tipLine(row)), OrderableWithDetailsDto(OrderableFee{.orderable = row}))
        << "the same row in two cases";
    EXPECT_THAT(OrderableWithDetailsDto(tipLine(row)).toString(), ::testing::StartsWith("OrderableWithDetailsDto.tip(orderable: "));
    const auto copy = OrderableWithDetailsDto(addOnLine(row)).copyWithNotes("no salt").copyWithQuantity(3);
    EXPECT_TRUE(copy.is<OrderableAddOn>());
    EXPECT_EQ(copy.notes(), "no salt");
    EXPECT_EQ(copy.quantity(), 3);
}

// ---- quantities, units and prices

struct LineQuantityCase {
    const char* name;
    std::optional<std::int64_t> quantity;
    std::optional<std::string> unit;
    std::optional<std::string> baseUnit;
    std::optional<double> stamp;
    std::optional<std::int64_t> precision;
    bool refund;
    std::int64_t divisor;
    std::string formatted;
    std::string typed;
    std::int64_t counts;
};

TEST(OrderableWithDetailsDtoTest, QuantitiesUnitsAndCounts) {
    const auto units = unitCache({{"kg", "kg", 1000.0, MeasurementUnitTypeEnum::weight},
                                  {"lb", "lb", 999.5, MeasurementUnitTypeEnum::weight},
                                  {"items", std::nullopt, 1.0, MeasurementUnitTypeEnum::item}});
    const std::vector<LineQuantityCase> cases = {
        {"stamp 1000.0000000004 is used as 1000", 1500, "kg", "g", 1000.0000000004, 3, false, 1000, "1.500 kg", "1.5", 1},
        {"stamp 999.5 is ignored for the cache's factor", 1500, "kg", "g", 999.5, 3, false, 1000, "1.500 kg", "1.5", 1},
        {"no stamp and no usable factor in the cache: divisor 1", 1500, "lb", "g", std::nullopt, 3, false, 1, "1500", "1500", 1},
        {"refund of 2 plain items", 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, 1, "-2", "-2", 2},
        {"refund sold by measure", 1250, "kg", "g", 1000.0, 3, true, 1000, "-1.250 kg", "-1.25", 1},
        {"precision 0: 1500 rounds half away to 2", 1500, "kg", "g", 1000.0, 0, false, 1000, "2 kg", "2", 1},
        {"precision 0: 1499 gives 1", 1499, "kg", "g", 1000.0, 0, false, 1000, "1 kg", "1", 1},
        {"sold by measure with quantity 0 counts nothing", 0, "kg", "g", 1000.0, 3, false, 1000, "0.000 kg", "0", 0},
        {"sold by measure with a negative quantity counts -1", -500, "kg", "g", 1000.0, 3, false, 1000, "-0.500 kg", "-0.5", -1},
        {"unit equal to its base unit is not sold by measure but shows its symbol", 3, "kg", "kg", 1000.0, 3, false, 1,
         "0.003 kg", "3", 3},
        {"no quantity counts as 1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, 1, "1", "1", 1},
    };
    for (const auto& c : cases) {
        auto row = lineRow("q", OrderableTypeEnum::variant);
        row.quantity = c.quantity;
        row.quantityUnitId = c.unit;
        row.quantityBaseUnitId = c.baseUnit;
        row.quantityUnitFactor = c.stamp;
        row.quantityPrecision = c.precision;
        if (c.refund) row.isRefund = 1;
        const OrderableWithDetailsDto line(variantLine(row));
        const LineEnvironment environment{.units = units};
        EXPECT_EQ(line.quantityDivisor(environment), c.divisor) << c.name;
        EXPECT_EQ(line.formattedQuantity(environment), c.formatted) << c.name;
        EXPECT_EQ(line.typedQuantityText(environment), c.typed) << c.name;
        EXPECT_EQ(line.countsAsItems(), c.counts) << c.name;
    }
}

TEST(OrderableWithDetailsDtoTest, LabelsEntryAndPricesOfMeasuredAndPlainLines) {
    const auto units = unitCache({{"kg", "kg", 1000.0, MeasurementUnitTypeEnum::weight},
                                  {"l", "l", 1000.0, MeasurementUnitTypeEnum::volume},
                                  {"items", std::nullopt, 1.0, MeasurementUnitTypeEnum::item}});
    const LineEnvironment environment{.units = units};
    auto row = lineRow("q", OrderableTypeEnum::variant);
    row.quantityUnitId = "kg";
    row.quantityBaseUnitId = "g";
    row.quantityUnitFactor = 1000.0;
    row.quantityPrecision = 3;
    row.quantity = 1250;
    row.unitPrice = 1299;
    auto measured = variantLine(row);
    measured.inventoryItem = InventoryItemDto{.id = 1, .ulid = "u", .variantId = 11, .locationId = 1, .availableQuantity = 2500};
    const OrderableWithDetailsDto line(measured);
    EXPECT_EQ(line.toBaseUnits(0.0005, environment), 1);
    EXPECT_EQ(line.toBaseUnits(-0.0005, environment), -1);
    EXPECT_EQ(line.nonDiscountedTotalPrice(environment), Money::fromInt(1624)) << "1250 × 1299 ÷ 1000 = 1623.75";
    EXPECT_EQ(line.quantityFieldLabel(environment), "Weight");
    EXPECT_EQ(line.availableStockLabel(environment), "2.5 kg");
    EXPECT_EQ(line.extraRowLabel(environment), "1.250 kg \u00d7 Espresso beans");
    EXPECT_EQ(line.pricePerUnitLabel(environment), Money::fromInt(1299).toString() + " / kg");

    auto unknownUnit = lineRow("u", OrderableTypeEnum::variant);
    unknownUnit.quantityUnitId = "crate";
    unknownUnit.quantityBaseUnitId = "crate";
    const OrderableWithDetailsDto crate(variantLine(unknownUnit));
    EXPECT_TRUE(crate.isShownAsMeasure(environment)) << "a unit the cache does not hold counts as a measure";
    EXPECT_EQ(crate.quantityFieldLabel(environment), "Amount");
    EXPECT_EQ(crate.quantityUnitSymbol(environment), "crate");

    auto items = lineRow("i", OrderableTypeEnum::variant);
    items.quantityUnitId = "items";
    items.quantityBaseUnitId = "items";
    items.quantity = 2;
    items.isRefund = 1;
    const OrderableWithDetailsDto plain(variantLine(items));
    EXPECT_FALSE(plain.isShownAsMeasure(environment));
    EXPECT_EQ(plain.quantityFieldLabel(environment), "Quantity");
    EXPECT_EQ(plain.extraRowLabel(environment), "-2 \u00d7 Espresso beans");
    EXPECT_EQ(OrderableWithDetailsDto(variantLine(lineRow("one", OrderableTypeEnum::variant))).extraRowLabel(), "Espresso beans");
}

struct LineSubTotalCase {
    const char* name;
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> vat;
    std::optional<std::int64_t> subTotal;
};

TEST(OrderableWithDetailsDtoTest, SubTotalIsTheTotalLessItsVat) {
    const std::vector<LineSubTotalCase> cases = {
        {"total 1000, VAT 160", 1000, 160, 840},
        {"total 1000 without VAT", 1000, std::nullopt, 1000},
        {"no total", std::nullopt, 160, std::nullopt},
    };
    for (const auto& c : cases) {
        auto row = lineRow("p", OrderableTypeEnum::variant);
        row.totalAmount = c.total;
        row.vatAmount = c.vat;
        const auto subTotal = OrderableWithDetailsDto(variantLine(row)).subTotal();
        EXPECT_EQ(subTotal ? std::optional(subTotal->amount) : std::nullopt, c.subTotal) << c.name;
        if (subTotal) {
            EXPECT_EQ(subTotal->currency, "EUR") << c.name;
        }
    }
    EXPECT_EQ(OrderableWithDetailsDto(variantLine(lineRow("n", OrderableTypeEnum::variant))).nonDiscountedTotalPrice(),
              Money::zero());
}

}  // namespace
}  // namespace brelo::ordering
