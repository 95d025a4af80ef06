// The maintenance overlay as the till wires it: over the registry's device configuration, in
// the root application object that the root screen shows.
#include "app/components/maintenance/maintenance_wiring.h"

#include "app/app.h"
#include "app/environment/environment.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/network/api_client.h"
#include "app/routing/app_router.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/storage/rail_split_ratio_store.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/process_events_until.h"
#include "testing/temp_dir.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtNetwork/QNetworkProxy>

#include <gtest/gtest.h>

namespace brelo {
namespace {

class MaintenanceWiring : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::loadFromText("DOMAIN=brelo.test\nSCHEME=http://\n");
        StartupServices services;
        services.log = log;
        services.preferences = std::make_shared<MemoryKeyValueStore>();
        auto file = std::make_shared<AtomicFilePreferencesStore>(_data.filePath("shared_preferences.json"), nullptr);
        services.preferencesFacade = testing::awaitTask(Preferences::open(std::move(file)));
        services.errorReports = std::make_shared<NullErrorReportSink>();
        services.backOffice.scheme = "http://";
        services.backOffice.domain = "brelo.test";
        services.backOffice.receiveTimeout = std::chrono::milliseconds(3000);
        services.backOffice.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), backOffice.port());
        services.timeServer.server = "127.0.0.1";
        services.timeServer.port = 9;
        services.timeServer.timeout = std::chrono::milliseconds(200);
        qputenv("XDG_DATA_HOME", _data.path().toUtf8());
        registerStartupProvidedServices(registry, std::move(services));
        testing::awaitTask(configureDependencies(registry));
        struct Tenant final : TenantSource {
            std::optional<std::string> tenantHost() const override { return "acme.brelo.test"; }
        };
        registry.get<ApiClient>()->setTenantSource(std::make_shared<Tenant>());
    }
    void TearDown() override {
        Environment::unload();
        qunsetenv("XDG_DATA_HOME");
    }

    void answerConfiguration(bool maintenance) {
        backOffice.reply("GET", "/api/pos/v1/device/config",
                         testing::FakeReply::json(
                             200, {{"data", {{"pos", {{"system", {{"maintenance_mode", {{"is_enabled", maintenance}}}}}}}}}}));
    }

    std::unique_ptr<DovezADA> rootApplication() {
        DovezADA::Dependencies deps;
        deps.router = registry.get<AppRouter>();
        deps.maintenance = maintenanceDependencies(registry, deps.router);
        deps.railSplitRatio = registry.get<RailSplitRatioStore>();
        return std::make_unique<DovezADA>(false, std::move(deps));
    }

    static bool pressControlD(QWindow& window) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"));
        press.setAccepted(false);
        return QCoreApplication::sendEvent(&window, &press) && press.isAccepted();
    }

    testing::TempDir _data;
    testing::FakeBackOffice backOffice;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    ServiceRegistry registry;
};

TEST_F(MaintenanceWiring, ControlDReachesThePromptOfTheRootApplicationOnceTheConfigurationIsLoaded) {
    answerConfiguration(false);
    auto app = rootApplication();
    QWindow window;
    MaintenanceOverlay* overlay = app->maintenance();
    ASSERT_NE(overlay, nullptr);
    // Before the configuration is loaded the shortcut does nothing and nothing shows.
    EXPECT_FALSE(overlay->available());
    EXPECT_FALSE(pressControlD(window));

    testing::awaitTask(unified_config::UnifiedConfigurationState::waitUntilLoaded(registry));
    overlay->refresh();
    EXPECT_TRUE(overlay->available());
    EXPECT_FALSE(overlay->maintenanceMode());
    EXPECT_EQ(overlay->deviceLabel(), "v5.40.0");
    EXPECT_TRUE(pressControlD(window));
    // The maintenance tools are not part of this build: the default port says so.
    ASSERT_TRUE(testing::processEventsUntil([&] { return log->contains("maintenance PIN prompt is not available"); }));
    // Without a production domain the environment counts as staging.
    EXPECT_TRUE(overlay->staging());
}

TEST_F(MaintenanceWiring, TheNotchFollowsTheConfigurationsMaintenanceFlagAndControlDIsThenLeftAlone) {
    answerConfiguration(true);
    auto app = rootApplication();
    testing::awaitTask(unified_config::UnifiedConfigurationState::waitUntilLoaded(registry));
    MaintenanceOverlay* overlay = app->maintenance();
    overlay->refresh();
    ASSERT_TRUE(testing::processEventsUntil([&] { return overlay->maintenanceMode(); }, std::chrono::seconds(10)));
    QWindow window;
    EXPECT_FALSE(pressControlD(window));

    // The footer's button switches the mode off through the configuration: the write, then
    // the refresh that brings the new flag.
    backOffice.reply("PUT", "/api/pos/v1/device/config", testing::FakeReply::json(200, {{"ok", true}}));
    answerConfiguration(false);
    overlay->exitMaintenance();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !overlay->maintenanceMode(); }, std::chrono::seconds(10)));
    bool wrote = false;
    for (const auto& request : backOffice.requestsTo("/api/pos/v1/device/config")) {
        if (request.method == "PUT") wrote = request.body == R"({"key":"pos.system.maintenance_mode.is_enabled","value":false})";
    }
    EXPECT_TRUE(wrote);
}

TEST_F(MaintenanceWiring, TheRootApplicationSharesTheRegistrysRailSplitRatio) {
    auto app = rootApplication();
    ASSERT_NE(app->railSplitRatio(), nullptr);
    EXPECT_DOUBLE_EQ(app->railSplitRatio()->ratio(), 0.22);
    app->railSplitRatio()->set(0.3);
    EXPECT_EQ(registry.get<RailSplitRatioStore>()->fraction(), std::optional<double>(0.3));
    EXPECT_FALSE(app->upgradeAlert()->available());
}

}  // namespace
}  // namespace brelo
