#include "app/features/unified_configuration/presentation/unified_configuration_state.h"

#include "app/features/unified_configuration/test_support/config_test_stack.h"
#include "app/injection/service_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

using namespace std::chrono_literals;
using brelo::testing::awaitTask;
using brelo::testing::FakeReply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class UnifiedConfigurationStateTest : public ::testing::Test {
protected:
    std::shared_ptr<UnifiedConfigurationState> makeState() {
        auto state = std::make_shared<UnifiedConfigurationState>(UnifiedConfigUseCases::over(stack.repository),
                                                                 stack.log, stack.reports);
        errorSub = state->loadError().listen([this](const auto& value) { errorEvents.push_back(value); });
        maintenanceSub = state->maintenanceMode().listen([this](bool on) { maintenanceEvents.push_back(on); });
        return state;
    }
    std::shared_ptr<UnifiedConfigurationState> loadedWith(const Json& data) {
        stack.scriptDocument(data);
        auto state = makeState();
        awaitTask(state->refresh());
        return state;
    }
    // Scripted after the holder exists: the next refresh downloads this.
    void nextDocument(const Json& data) { stack.scriptDocument(data); }
    std::vector<std::string> reportedTags() const {
        std::vector<std::string> tags;
        for (const auto& report : stack.reports->reports) {
            for (const auto& [key, value] : report.tags) {
                if (key == "config_namespace") tags.push_back(value);
            }
        }
        return tags;
    }

    testing::ConfigTestStack stack;
    std::vector<std::optional<UnifiedConfigLoadError>> errorEvents;
    std::vector<bool> maintenanceEvents;
    ValueNotifier<std::optional<UnifiedConfigLoadError>>::Subscription errorSub;
    ValueNotifier<bool>::Subscription maintenanceSub;
};

const Json kGood = {{"fiscal", {{"jurisdiction", "mt"}, {"identity", {{"legal_name", "Harbour Cafe Ltd"}}}}},
                    {"tenant", {{"branding", {{"application_name", "Brelo"}}}}},
                    {"pos", {{"ui", {{"theme", "dark"}}}}}};

TEST_F(UnifiedConfigurationStateTest, APartialFailureKeepsTheGoodNamespacesAndTheLastGoodValueOfTheFailedOne) {
    auto state = loadedWith(kGood);
    ASSERT_EQ(state->fiscalLegalName(), "Harbour Cafe Ltd");

    Json broken = kGood;
    broken["fiscal"]["identity"]["legal_name"] = 42;  // a number where a text belongs
    broken["pos"]["ui"]["theme"] = "light";
    nextDocument(broken);
    awaitTask(state->refresh());

    EXPECT_EQ(state->fiscalLegalName(), "Harbour Cafe Ltd");   // kept from the earlier load
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::light);  // the others read anew
    EXPECT_EQ(state->loadError().value(), (UnifiedConfigLoadError{{"fiscal"}, false}));
    EXPECT_TRUE(stack.log->contains("Unified Config :: could not load namespace fiscal"));
    EXPECT_THAT(reportedTags(), ElementsAre("fiscal"));

    // The same failure again: logged again, reported once, nobody notified.
    const auto eventsBefore = errorEvents.size();
    awaitTask(state->refresh());
    EXPECT_EQ(stack.log->count("could not load namespace fiscal"), 2);
    EXPECT_THAT(reportedTags(), ElementsAre("fiscal"));
    EXPECT_EQ(errorEvents.size(), eventsBefore);

    nextDocument(kGood);
    awaitTask(state->refresh());
    EXPECT_EQ(state->loadError().value(), std::nullopt);
    EXPECT_EQ(errorEvents.back(), std::nullopt);
}

TEST_F(UnifiedConfigurationStateTest, ANamespaceThatFailsOnTheFirstLoadStaysAbsent) {
    Json broken = kGood;
    broken["fiscal"]["identity"]["legal_name"] = 42;
    auto state = loadedWith(broken);
    EXPECT_EQ(state->fiscalLegalName(), std::nullopt);
    EXPECT_EQ(state->tenantApplicationName(), "Brelo");
    EXPECT_EQ(state->loadError().value(), (UnifiedConfigLoadError{{"fiscal"}, false}));
}

TEST_F(UnifiedConfigurationStateTest, ATotalFailureKeepsThePreviousDocument) {
    auto state = loadedWith(kGood);
    const auto before = state->config();
    awaitTask(stack.database->write(&ConfigDao::insertItem, "tenant", "broken", "{not json"));
    stack.server.reply("GET", kDeviceConfigPath, FakeReply::json(503, Json{{"message", "down"}}));
    awaitTask(state->refresh());

    EXPECT_EQ(state->config(), before);  // the very same document
    EXPECT_EQ(state->loadError().value(), (UnifiedConfigLoadError{{}, false}));
    EXPECT_TRUE(stack.log->contains("Unified Config :: could not load configuration"));
    EXPECT_THAT(reportedTags(), ElementsAre("all"));
}

TEST_F(UnifiedConfigurationStateTest, ATotalFailureOnTheFirstLoadLeavesEveryDefault) {
    awaitTask(stack.database->write(&ConfigDao::insertItem, "pos", "ui", "{torn"));
    stack.setUp = false;
    auto state = makeState();
    awaitTask(state->init());
    EXPECT_EQ(state->config(), nullptr);
    EXPECT_EQ(state->loadError().value(), (UnifiedConfigLoadError{{}, true}));
    EXPECT_FALSE(state->maintenanceMode().value());
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::system);
}

TEST_F(UnifiedConfigurationStateTest, AnUnchangedReloadNotifiesNobodyAndAChangedOneDoes) {
    Json maintenance = kGood;
    maintenance["pos"]["system"] = {{"maintenance_mode", {{"is_enabled", true}}}};
    auto state = loadedWith(maintenance);
    EXPECT_TRUE(state->maintenanceMode().value());
    EXPECT_THAT(maintenanceEvents, ElementsAre(true));

    awaitTask(state->refresh());
    EXPECT_THAT(maintenanceEvents, ElementsAre(true));
    EXPECT_TRUE(errorEvents.empty());

    nextDocument(kGood);
    awaitTask(state->refresh());
    EXPECT_THAT(maintenanceEvents, ElementsAre(true, false));
}

TEST_F(UnifiedConfigurationStateTest, ARefreshBeforeSetUpStillReloadsTheStoreAndLogs) {
    stack.setUp = false;
    awaitTask(stack.database->write(&ConfigDao::insertItem, "pos", "ui", R"({"theme":"light"})"));
    auto state = makeState();
    awaitTask(state->refresh());
    EXPECT_EQ(stack.downloads(), 0u);
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::light);
    EXPECT_TRUE(stack.log->contains("Unified Config refreshed"));
}

TEST_F(UnifiedConfigurationStateTest, TheRegistryCreatesTheHolderOnceAndGetInstanceAnswersOnlyWhenReady) {
    ServiceRegistry registry;
    auto useCases = UnifiedConfigUseCases::over(stack.repository);
    auto log = stack.log;
    auto reports = stack.reports;
    registry.registerLazySingletonAsync<UnifiedConfigurationState>([useCases, log, reports] {
        return UnifiedConfigurationProvider::provideUnifiedConfiguration(useCases, log, reports);
    });
    stack.server.reply("GET", kDeviceConfigPath, FakeReply::json(200, Json{{"data", kGood}}).after(100ms));
    EXPECT_EQ(UnifiedConfigurationState::getInstance(registry), nullptr);

    auto state = awaitTask(UnifiedConfigurationState::waitUntilLoaded(registry));
    ASSERT_TRUE(state);
    EXPECT_EQ(UnifiedConfigurationState::getInstance(registry), state);
    EXPECT_EQ(awaitTask(UnifiedConfigurationState::waitUntilLoaded(registry)), state);
    EXPECT_TRUE(stack.log->contains("Unified Config Initialised"));
    // The first load read the empty store; the download it started lands afterwards.
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::system);
    QDeadlineTimer deadline(5000);
    while (!stack.log->contains("Unified Config refreshed") && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::dark);
}

// ---- single-key updates ----------------------------------------------------------------------

class UnifiedConfigurationUpdateTest : public UnifiedConfigurationStateTest {
protected:
    void SetUp() override {
        stack.server.reply("PUT", kDeviceConfigPath, FakeReply::json(200, Json{{"ok", true}}));
        stack.server.reply("DELETE", kDeviceConfigPath, FakeReply::json(200, Json{{"ok", true}}));
        state = loadedWith(kGood);
    }
    // Method and body of every write since the set-up, in order.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const auto& r : stack.server.requestsTo(kDeviceConfigPath)) {
            if (r.method != "GET") out.push_back((r.method + " " + r.body).toStdString());
        }
        return out;
    }
    std::shared_ptr<UnifiedConfigurationState> state;
};

struct UpdateCase {
    const char* name;
    std::function<QCoro::Task<void>(UnifiedConfigurationState&)> run;
    std::vector<std::string> writes;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateBodies : public UnifiedConfigurationUpdateTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateBodies, SendTheKeyAndValueThenRefreshOnce) {
    const auto downloadsBefore = stack.downloads();
    awaitTask(GetParam().run(*state));
    EXPECT_EQ(writes(), GetParam().writes);
    EXPECT_EQ(stack.downloads(), downloadsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateBodies,
    ::testing::Values(
        UpdateCase{"ThemeMode", [](auto& s) { return s.updateThemeMode(ThemeModeConfig::dark); },
                   {R"(PUT {"key":"pos.ui.theme","value":"dark"})"}},
        UpdateCase{"AddonColumnsNull", [](auto& s) { return s.updateAddonColumns(std::nullopt); },
                   {R"(DELETE {"key":"pos.register.ui.addons.cols"})"}},
        UpdateCase{"AddonColumns4", [](auto& s) { return s.updateAddonColumns(4); },
                   {R"(PUT {"key":"pos.register.ui.addons.cols","value":4})"}},
        UpdateCase{"InactivityTimeoutNull", [](auto& s) { return s.updateInactivityTimeoutSeconds(std::nullopt); },
                   {R"(PUT {"key":"pos.security.logout.inactivity_timeout_seconds","value":null})"}},
        UpdateCase{"ScalingFactorOnly", [](auto& s) { return s.updateScaling(std::nullopt, std::nullopt, 1.25); },
                   {R"(PUT {"key":"pos.ui.scaling.factor","value":1.25})"}},
        UpdateCase{"ScalingNothing", [](auto& s) { return s.updateScaling(std::nullopt, std::nullopt, std::nullopt); },
                   {}},
        UpdateCase{"ScalingAll", [](auto& s) { return s.updateScaling(true, 1280, 0.9); },
                   {R"(PUT {"key":"pos.ui.scaling.is_enabled","value":true})",
                    R"(PUT {"key":"pos.ui.scaling.threshold_width","value":1280})",
                    R"(PUT {"key":"pos.ui.scaling.factor","value":0.9})"}},
        UpdateCase{"SumupReaderBothNull",
                   [](auto& s) { return s.updateSumupCloudReader(std::nullopt, std::nullopt); },
                   {R"(DELETE {"key":"sumup.cloud_reader_id"})", R"(DELETE {"key":"sumup.cloud_reader_name"})"}},
        UpdateCase{"SumupReaderLinked", [](auto& s) { return s.updateSumupCloudReader("rdr-1", "Front"); },
                   {R"(PUT {"key":"sumup.cloud_reader_id","value":"rdr-1"})",
                    R"(PUT {"key":"sumup.cloud_reader_name","value":"Front"})"}},
        UpdateCase{"LogoutMode", [](auto& s) { return s.updateLogoutMode(LogoutModeConfig::afterInactivity); },
                   {R"(PUT {"key":"pos.security.logout.mode","value":"after_inactivity"})"}},
        UpdateCase{"Track", [](auto& s) { return s.updateTrack(UpdateTrackConfig::beta); },
                   {R"(PUT {"key":"pos.system.updates.track","value":"beta"})"}},
        UpdateCase{"AddonLayout", [](auto& s) { return s.updateAddonLayout(AddonLayoutConfig::compact); },
                   {R"(PUT {"key":"pos.register.ui.addons.layout","value":"compact"})"}},
        UpdateCase{"Keyboard", [](auto& s) { return s.updateKeyboardVisibility(true); },
                   {R"(PUT {"key":"pos.ui.keyboard.is_visible","value":true})"}},
        UpdateCase{"TileImage", [](auto& s) { return s.updateTileImageVisibility(false); },
                   {R"(PUT {"key":"pos.grid.tile.image.is_visible","value":false})"}},
        UpdateCase{"SelectionControl", [](auto& s) { return s.updateAddonSelectionControlVisibility(true); },
                   {R"(PUT {"key":"pos.register.ui.addons.selection_control.is_visible","value":true})"}},
        UpdateCase{"AddonPrice", [](auto& s) { return s.updateAddonPriceVisibility(false); },
                   {R"(PUT {"key":"pos.register.ui.addons.price.is_visible","value":false})"}},
        UpdateCase{"ReceiptAutoPrint", [](auto& s) { return s.updateReceiptAutoPrint(false); },
                   {R"(PUT {"key":"pos.receipt.auto_print.is_enabled","value":false})"}},
        UpdateCase{"MaintenanceMode", [](auto& s) { return s.updateMaintenanceMode(true); },
                   {R"(PUT {"key":"pos.system.maintenance_mode.is_enabled","value":true})"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnifiedConfigurationUpdateTest, TheNewValueShowsAfterTheRefresh) {
    Json changed = kGood;
    changed["pos"]["ui"]["theme"] = "light";
    nextDocument(changed);
    awaitTask(state->updateThemeMode(ThemeModeConfig::light));
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::light);
}

TEST_F(UnifiedConfigurationUpdateTest, AFailedWriteMeansNoRefreshAndAClearError) {
    stack.server.reply("PUT", kDeviceConfigPath, FakeReply::json(422, Json{{"message", "The key is read-only"}}));
    Json changed = kGood;
    changed["pos"]["ui"]["theme"] = "light";
    nextDocument(changed);
    const auto downloadsBefore = stack.downloads();
    try {
        awaitTask(state->updateThemeMode(ThemeModeConfig::light));
        FAIL() << "the update did not fail";
    } catch (const HttpFailureException& e) {
        EXPECT_THAT(e.what(), HasSubstr("The key is read-only"));
    }
    EXPECT_EQ(stack.downloads(), downloadsBefore);
    EXPECT_EQ(state->themeModeConfig(), ThemeModeConfig::dark);

    // The second write of a two-key update is never sent after the first fails.
    EXPECT_THROW(awaitTask(state->updateSumupCloudReader("r", "n")), HttpFailureException);
    EXPECT_EQ(writes().size(), 2u);
}

}  // namespace
}  // namespace brelo::unified_config
