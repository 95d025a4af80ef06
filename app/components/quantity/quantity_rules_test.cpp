#include "app/components/keyboard/keyboard_environment.h"
#include "app/components/quantity/quantity_rules.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

ordering::ResolvedQuantityUnit weightUnit(int precision) {
    ordering::ResolvedQuantityUnit unit;
    unit.isSoldByMeasure = true;
    unit.precision = precision;
    unit.unitType = MeasurementUnitTypeEnum::weight;
    unit.symbol = "kg";
    unit.identifier = "kilogram";
    return unit;
}

TEST(QuantitySelectorRulesTest, StepsRespectNegativesAndTheLimits) {
    struct Case {
        bool allowNegative;
        std::optional<qint64> maxAbsolute;
        QString from;
        int step;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {false, std::nullopt, "1", -1, std::nullopt},
        {true, std::nullopt, "1", -1, QString("0")},
        {true, std::nullopt, "0", -1, QString("-1")},
        {false, 20, "20", +1, std::nullopt},
        {false, 20, "20", -1, QString("19")},
        {true, 20, "-20", -1, std::nullopt},
        {true, 20, "-20", +1, QString("-19")},
        // A text that is no number counts as 0.
        {false, std::nullopt, "", +1, QString("1")},
        // Over the limit already: a step back is still allowed.
        {false, 20, "25", -1, QString("24")},
    };
    for (const Case& c : cases) {
        QuantitySelectorRules rules;
        rules.setAllowNegative(c.allowNegative);
        rules.setMaxAbsoluteValue(c.maxAbsolute);
        EXPECT_EQ(rules.stepped(c.from, c.step), c.expected) << c.from.toStdString() << " step " << c.step;
    }
}

TEST(QuantitySelectorRulesTest, AStepWritesTheControllerAndNamesItsDirection) {
    QuantitySelectorRules rules;
    TextEditingController controller("2");
    EXPECT_EQ(rules.step(&controller, -1), "decrement");
    EXPECT_EQ(controller.text(), "1");
    EXPECT_EQ(rules.step(&controller, -1), "");
    EXPECT_EQ(controller.text(), "1");
    EXPECT_EQ(rules.step(&controller, +1), "increment");
}

TEST(QuantitySelectorRulesTest, TypedCountsPassTheWholeNumberPatternAndTheLimit) {
    QuantitySelectorRules rules;
    rules.setMaxAbsoluteValue(20);
    EXPECT_FALSE(rules.accepts("2", "21"));
    EXPECT_TRUE(rules.accepts("2", "20"));
    EXPECT_TRUE(rules.accepts("", "012"));
    EXPECT_FALSE(rules.accepts("", "-1"));
    EXPECT_FALSE(rules.accepts("1", "1.5"));
    rules.setAllowNegative(true);
    EXPECT_TRUE(rules.accepts("", "-"));
    EXPECT_TRUE(rules.accepts("-", "-12"));
    EXPECT_FALSE(rules.accepts("-1", "-21"));
    EXPECT_EQ(rules.fieldLabel(), "Quantity");
    EXPECT_FALSE(rules.shownAsMeasure());
}

TEST(QuantitySelectorRulesTest, AWeightTakesItsPrecisionShowsNoButtonsAndIsLabelledWithItsSymbol) {
    QuantitySelectorRules rules;
    rules.setUnit(weightUnit(3));
    EXPECT_TRUE(rules.accepts("1.23", "1.234"));
    EXPECT_FALSE(rules.accepts("1.234", "1.2345"));
    EXPECT_FALSE(rules.accepts("1", "-1"));
    EXPECT_TRUE(rules.shownAsMeasure());
    EXPECT_EQ(rules.fieldLabel(), "Weight");
    EXPECT_EQ(rules.suffixText(), "kg");
    EXPECT_TRUE(rules.decimalKeyboard());
    rules.setMaxQuantity(5);
    EXPECT_FALSE(rules.accepts("5", "5.5"));
    rules.setLabel("Qty");
    EXPECT_EQ(rules.fieldLabel(), "Qty");

    // A measure without decimals takes whole amounts only.
    rules.setUnit(weightUnit(0));
    EXPECT_FALSE(rules.accepts("1", "1."));
    EXPECT_FALSE(rules.decimalKeyboard());
}

TEST(QuantitySelectorRulesTest, TheFormatterObjectsTheFieldTakesApplyTheSameRules) {
    QuantitySelectorRules rules;
    rules.setMaxAbsoluteValue(20);
    const auto objects = rules.formatterObjects();
    EXPECT_EQ(objects, rules.formatterObjects());
    const auto chain = InputFormatter::chainOf(objects);
    const auto before = TextEditingValue::withCaret("2", 1);
    EXPECT_EQ(applyInputFormatters(chain, before, TextEditingValue::withCaret("21", 2)).text, "2");
    EXPECT_EQ(applyInputFormatters(chain, before, TextEditingValue::withCaret("12", 2)).text, "12");
}

TEST(QuantitySelectorRulesTest, FocusEmptiesTheFieldOnlyWithTheOnScreenKeyboardOff) {
    KeyboardEnvironment::instance().reset();
    QuantitySelectorRules rules;
    TextEditingController controller("3");
    rules.focusChanging(&controller, true);
    EXPECT_EQ(controller.text(), "");
    controller.setText("3");
    KeyboardServices services;
    services.isKeyboardVisible = [] { return true; };
    KeyboardEnvironment::instance().install(services);
    rules.focusChanging(&controller, true);
    EXPECT_EQ(controller.text(), "3");
    KeyboardEnvironment::instance().reset();
}

TEST(QuantityStepperRulesTest, ValuesAreClampedTypedValuesRefusedOverTheMaximum) {
    QuantityStepperRules rules(1, 100);
    TextEditingController controller("100");
    EXPECT_FALSE(rules.canIncrease(controller.text()));
    EXPECT_TRUE(rules.canDecrease(controller.text()));
    EXPECT_FALSE(rules.accepts("15", "150"));
    EXPECT_TRUE(rules.accepts("1", "15"));
    EXPECT_FALSE(rules.accepts("1", "1a"));

    // Emptied and left: the minimum, reported.
    controller.clear();
    EXPECT_EQ(rules.focusChanging(&controller, false), 1);
    EXPECT_EQ(controller.text(), "1");

    controller.setText("2");
    EXPECT_EQ(rules.step(&controller, -1), 1);
    EXPECT_EQ(controller.text(), "1");
    EXPECT_FALSE(rules.canDecrease(controller.text()));
    // At the minimum a step reports the minimum again.
    EXPECT_EQ(rules.step(&controller, -1), 1);

    // Gaining the focus selects the whole text.
    controller.setText("42");
    EXPECT_EQ(rules.focusChanging(&controller, true), -1);
    EXPECT_EQ(controller.selectionStart(), 0);
    EXPECT_EQ(controller.selectionEnd(), 2);
}

TEST(QuantityStepperRulesTest, TypedTextsReportTheirIntegerEvenBelowTheMinimum) {
    EXPECT_EQ(QuantityStepperRules::typedValue("0"), 0);
    EXPECT_EQ(QuantityStepperRules::typedValue("12"), 12);
    EXPECT_EQ(QuantityStepperRules::typedValue(""), std::nullopt);
    EXPECT_EQ(QuantityStepperRules::typedValue("x"), std::nullopt);
}

}  // namespace
}  // namespace brelo
