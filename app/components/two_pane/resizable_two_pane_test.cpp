#include "app/components/two_pane/rail_split_ratio_model.h"
#include "app/components/two_pane/resizable_two_pane.h"

#include "app/features/unified_configuration/domain/unified_config_reader.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/rail_split_ratio_store.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

using unified_config::Json;
using unified_config::UnifiedConfigReader;

// No device configuration: every setting takes its default.
const UnifiedConfigReader* const kNoTwoPaneConfig = nullptr;

std::optional<UnifiedConfigReader> twoPaneConfig(const Json& pos) {
    auto result = unified_config::readConfigurationDocument(Json{{"pos", pos}});
    EXPECT_TRUE(result.failures.empty());
    return UnifiedConfigReader(std::make_shared<const unified_config::UnifiedConfigurationModel>(std::move(result.model)));
}

struct StartCase {
    const char* name;
    std::optional<Json> pos;  // none: no configuration at all
    double fraction;
    bool resizable;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class TwoPaneStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(TwoPaneStart, TakesTheConfiguredSplitWithinItsBounds) {
    const StartCase& c = GetParam();
    std::optional<UnifiedConfigReader> config;
    if (c.pos) config = twoPaneConfig(*c.pos);
    ResizableTwoPaneModel model(config ? &*config : nullptr);
    EXPECT_DOUBLE_EQ(model.fraction(), c.fraction);
    EXPECT_EQ(model.resizable(), c.resizable);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, TwoPaneStart,
    ::testing::Values(
        StartCase{"NoConfiguration", std::nullopt, 0.7, true},
        StartCase{"NoRegisterSection", Json::object(), 0.7, true},
        StartCase{"Configured", Json{{"register", {{"cart", {{"initial_fraction", 0.4}}}}}}, 0.4, true},
        StartCase{"BelowTheLeast", Json{{"register", {{"cart", {{"initial_fraction", 0.1}}}}}}, 0.2, true},
        StartCase{"AboveTheMost", Json{{"register", {{"cart", {{"initial_fraction", 0.95}}}}}}, 0.85, true},
        StartCase{"NotResizable",
                  Json{{"register", {{"ui", {{"resizable_pane", {{"is_enabled", false}}}}}}}}, 0.7, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResizableTwoPaneModelTest, SharesTheWidthByFlexWithAGapAndACentredHandle) {
    ResizableTwoPaneModel model(kNoTwoPaneConfig);
    model.setDeviceWidth(1300);
    model.setAvailableWidth(1004);
    EXPECT_EQ(model.leftFlex(), 700);
    EXPECT_EQ(model.rightFlex(), 300);
    EXPECT_TRUE(model.bothPanes());
    EXPECT_DOUBLE_EQ(model.leftWidth(), 700);
    EXPECT_DOUBLE_EQ(model.rightX(), 704);
    EXPECT_DOUBLE_EQ(model.rightWidth(), 300);
    EXPECT_DOUBLE_EQ(model.handleX(), 1000 * 0.7 - 14);
    // Breakpoints come from the whole width: 702.8 is medium, 301.2 small.
    EXPECT_EQ(model.leftBreakpoint(), "medium");
    EXPECT_EQ(model.rightBreakpoint(), "small");
}

TEST(ResizableTwoPaneModelTest, WithoutResizingThePanesMeetWithoutAGapAndIgnoreDrags) {
    auto config = twoPaneConfig(Json{{"register", {{"ui", {{"resizable_pane", {{"is_enabled", false}}}}}}}});
    ResizableTwoPaneModel model(&*config);
    model.setDeviceWidth(1300);
    model.setAvailableWidth(1000);
    EXPECT_DOUBLE_EQ(model.leftWidth(), 700);
    EXPECT_DOUBLE_EQ(model.rightX(), 700);
    EXPECT_DOUBLE_EQ(model.rightWidth(), 300);
    model.dragUpdate(-200);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.7);
}

TEST(ResizableTwoPaneModelTest, DragsStopAtTheBoundsAndMoveBackAtOnce) {
    ResizableTwoPaneModel model(kNoTwoPaneConfig);
    model.setDeviceWidth(1300);
    model.setAvailableWidth(1004);
    model.dragUpdate(500);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.85);
    model.dragUpdate(-100);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.75);
    model.dragUpdate(-5000);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.2);
    EXPECT_EQ(model.leftFlex(), 200);
    EXPECT_EQ(model.rightFlex(), 800);
    model.dragUpdate(10);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.21);
}

TEST(ResizableTwoPaneModelTest, AnEmptyOrTinyRowTakesNoDrags) {
    ResizableTwoPaneModel model(kNoTwoPaneConfig);
    model.setDeviceWidth(1300);
    EXPECT_TRUE(model.empty());
    EXPECT_DOUBLE_EQ(model.leftWidth(), 0);
    model.dragUpdate(50);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.7);
    model.setAvailableWidth(4);
    EXPECT_FALSE(model.empty());
    model.dragUpdate(50);
    EXPECT_DOUBLE_EQ(model.fraction(), 0.7);
}

TEST(ResizableTwoPaneModelTest, AOnePaneDeviceShowsTheLeftPaneAlone) {
    ResizableTwoPaneModel model(kNoTwoPaneConfig);
    model.setDeviceWidth(839);
    model.setAvailableWidth(800);
    EXPECT_FALSE(model.bothPanes());
    EXPECT_DOUBLE_EQ(model.leftWidth(), 800);
    EXPECT_DOUBLE_EQ(model.rightWidth(), 0);
    model.setDeviceWidth(840);
    EXPECT_TRUE(model.bothPanes());
}

TEST(TwoPaneRulesTest, FlexFactorsAreThousandthsOfAtLeastOne) {
    EXPECT_EQ(TwoPaneRules::flexFactors(0.7), std::make_pair(700, 300));
    EXPECT_EQ(TwoPaneRules::flexFactors(0.2), std::make_pair(200, 800));
    EXPECT_EQ(TwoPaneRules::flexFactors(0.0005), std::make_pair(1, 1000));
    EXPECT_EQ(TwoPaneRules::flexFactors(1.0), std::make_pair(1000, 1));
}

// The rail share lives in the preferences: a drag kept on one screen is the start of every
// split screen, also after a restart (a new store over the same file).
TEST(RailSplitRatioModelTest, KeepsTheDraggedShareAcrossScreensAndRestarts) {
    testing::TempDir dir;
    const QString file = dir.filePath("shared_preferences.json");
    auto open = [&] {
        auto store = std::make_shared<AtomicFilePreferencesStore>(file, nullptr);
        return testing::awaitTask(Preferences::open(std::move(store)));
    };
    auto store = std::make_shared<RailSplitRatioStore>(open());
    RailSplitRatioModel first(store), second(store);
    EXPECT_DOUBLE_EQ(first.ratio(), 0.22);
    int notified = 0;
    QObject::connect(&second, &RailSplitRatioModel::ratioChanged, [&] { ++notified; });
    first.set(0.3);
    EXPECT_DOUBLE_EQ(second.ratio(), 0.3);
    EXPECT_EQ(notified, 1);
    first.set(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(second.ratio(), 0.3);
    ASSERT_TRUE(testing::processEventsUntil([&] { return QFile(file).size() > 0; }));
    testing::processEventsFor(std::chrono::milliseconds(100));

    auto restarted = std::make_shared<RailSplitRatioStore>(open());
    RailSplitRatioModel afterRestart(restarted);
    ASSERT_TRUE(testing::processEventsUntil([&] { return restarted->fraction().has_value(); }));
    EXPECT_DOUBLE_EQ(afterRestart.ratio(), 0.3);

    RailSplitRatioModel none(nullptr);
    EXPECT_DOUBLE_EQ(none.ratio(), 0.22);
    none.set(0.35);
    EXPECT_DOUBLE_EQ(none.ratio(), 0.22);
}

}  // namespace
}  // namespace brelo
