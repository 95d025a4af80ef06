#include "app/components/tiles/tile_rules.h"
#include "app/components/tiles/upgrade_alert_model.h"

#include "app/features/unified_configuration/domain/unified_config_reader.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"
#include "app/platform/keep_awake.h"
#include "app/platform/update_feed.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

using unified_config::Json;

struct TitleCase {
    const char* name;
    int lines;
    const char* visibility;
    bool withPicture;
    bool withoutPicture;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class GridTileTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(GridTileTitle, ShowsAsTheSettingsSay) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(TileRules::showsTitle(c.lines, c.visibility, true), c.withPicture);
    EXPECT_EQ(TileRules::showsTitle(c.lines, c.visibility, false), c.withoutPicture);
}

INSTANTIATE_TEST_SUITE_P(Settings, GridTileTitle,
                         ::testing::Values(TitleCase{"Always", 4, "always", true, true},
                                           TitleCase{"WhenNoImage", 4, "when_no_image", false, true},
                                           TitleCase{"Never", 4, "never", false, false},
                                           TitleCase{"ZeroLines", 0, "always", false, false},
                                           TitleCase{"NegativeLines", -1, "when_no_image", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

GridTileSettings settingsOf(const Json& tile) {
    // The grid section needs its breakpoints to be read at all.
    const Json cols{{"cols", 4}};
    const Json breakpoints{{"sm", cols}, {"md", cols}, {"md-l", cols}, {"lg", cols}, {"xl", cols}, {"fallback", cols}};
    auto result = unified_config::readConfigurationDocument(
        Json{{"pos", {{"grid", {{"breakpoints", breakpoints}, {"tile", tile}}}}}});
    EXPECT_TRUE(result.failures.empty());
    const unified_config::UnifiedConfigReader reader(
        std::make_shared<const unified_config::UnifiedConfigurationModel>(std::move(result.model)));
    return GridTileSettings::read(&reader);
}

TEST(GridTileSettingsTest, ReadsTheTileSettingsWithTheirDefaults) {
    EXPECT_EQ(GridTileSettings::read(nullptr), GridTileSettings{});
    EXPECT_EQ(settingsOf(Json::object()), GridTileSettings{});
    const GridTileSettings set = settingsOf(
        Json{{"title", {{"max_lines", 2}, {"visibility", "when_no_image"}}}, {"image", {{"conversion", "medium-contain"}}}});
    EXPECT_EQ(set.titleMaxLines, 2);
    EXPECT_EQ(set.titleVisibility, "when_no_image");
    EXPECT_TRUE(set.containPicture);
    EXPECT_FALSE(set.showsTitle(true));
    EXPECT_TRUE(set.showsTitle(false));
    EXPECT_FALSE(settingsOf(Json{{"image", {{"conversion", "medium-square"}}}}).containPicture);
    EXPECT_FALSE(settingsOf(Json{{"title", {{"max_lines", 0}}}}).showsTitle(false));
}

TEST(InitialsAvatarRulesTest, TakesTheFirstLettersUpperCased) {
    EXPECT_EQ(AvatarRules::initials("maria", "borg"), "MB");
    EXPECT_EQ(AvatarRules::initials("", "borg"), "B");
    EXPECT_EQ(AvatarRules::initials("maria", ""), "M");
    EXPECT_EQ(AvatarRules::initials("", ""), "?");
    EXPECT_EQ(AvatarRules::initials(QString::fromUtf8("\u00e9lise"), QString::fromUtf8("\u017cammit")),
              QString::fromUtf8("\u00c9\u017b"));
    // A letter outside the basic plane is kept whole, not cut in half.
    EXPECT_EQ(AvatarRules::initials(QString::fromUtf8("\U0001D49Cda"), "x"), QString::fromUtf8("\U0001D49CX"));
}

TEST(TaskProgressTest, IsTheShareOfCompletedTasks) {
    EXPECT_DOUBLE_EQ(TileRules::progress({}), 0);
    EXPECT_DOUBLE_EQ(TileRules::progress({"completed", "inProgress", "pending"}), 1.0 / 3);
    EXPECT_DOUBLE_EQ(TileRules::progress({"completed", "error"}), 0.5);
}

TEST(ServiceViewSwitchRulesTest, OpensTheOtherViewsRoute) {
    EXPECT_EQ(serviceViewRoute("floor", "floor"), std::nullopt);
    EXPECT_EQ(serviceViewRoute("floor", "timeline"), std::optional<std::string>("/pos/reservations"));
    EXPECT_EQ(serviceViewRoute("timeline", "floor"), std::optional<std::string>("/pos/service"));
    EXPECT_EQ(serviceViewRoute("timeline", "timeline"), std::nullopt);
}

class OfferingFeed final : public UpdateFeed {
public:
    void setFeedUrl(const std::string&) override {}
    void setScheduledCheckInterval(int) override {}
    QCoro::Task<void> checkInBackground() override { co_return; }
    std::optional<AvailableUpdate> availableUpdate() const override { return AvailableUpdate{"5.41.0", ""}; }
    void installUpdate() override { ++installs; }
    int installs = 0;
};

TEST(UpgradeAlertModelTest, PromptsOnlyWhileTheFeedOffersAnUpdate) {
    // This machine's feed offers nothing: no prompt.
    std::shared_ptr<UpdateFeed> thisMachine = platform::makeUpdateFeed();
    UpgradeAlertModel none(thisMachine);
    EXPECT_FALSE(none.available());
    none.install();

    auto feed = std::make_shared<OfferingFeed>();
    UpgradeAlertModel offered(feed);
    EXPECT_TRUE(offered.available());
    EXPECT_EQ(offered.version(), "5.41.0");
    offered.install();
    EXPECT_EQ(feed->installs, 1);
    EXPECT_FALSE(offered.available());

    UpgradeAlertModel postponed(feed);
    postponed.later();
    EXPECT_FALSE(postponed.available());
    EXPECT_FALSE(UpgradeAlertModel(nullptr).available());
}

}  // namespace
}  // namespace brelo
