#include "app/components/choice_buttons/choice_button_rules.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

struct ToggleCase {
    const char* name;
    QStringList selected;
    QString tapped;
    int max;
    QStringList after;
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class MultiSelectTap : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(MultiSelectTap, GivesTheNewSet) {
    const ToggleCase& c = GetParam();
    EXPECT_EQ(ChoiceButtonRules::toggled(c.selected, c.tapped, c.max), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, MultiSelectTap,
    ::testing::Values(ToggleCase{"AddsWhileThereIsRoom", {"a"}, "b", 2, {"a", "b"}},
                      ToggleCase{"AThirdAtTheMostIsIgnored", {"a", "b"}, "c", 2, {"a", "b"}},
                      ToggleCase{"RemovesAChosenOne", {"a", "b"}, "a", 2, {"b"}},
                      ToggleCase{"RemovesAlsoWhenFull", {"a", "b"}, "b", 2, {"a"}},
                      ToggleCase{"NoRoomAtAll", {}, "a", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MultiSelectCheckTest, AsksForTheFewestValues) {
    EXPECT_EQ(ChoiceButtonRules::validate({}, 0), "");
    EXPECT_EQ(ChoiceButtonRules::validate({"a"}, 2), "Please select at least 2 item(s).");
    EXPECT_EQ(ChoiceButtonRules::validate({"a", "b"}, 2), "");
}

}  // namespace
}  // namespace brelo
