#include "app/components/maintenance/maintenance_overlay.h"

#include "testing/process_events_until.h"

#include <qcoro/qcorotimer.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

// Records what the overlay asks of the maintenance tools; the prompt stays open until it is
// answered.
class RecordingMaintenancePort final : public MaintenancePort {
public:
    QCoro::Task<bool> promptAndEnableMaintenanceMode() override {
        ++prompts;
        while (!answered) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (failPrompt) throw std::runtime_error("the prompt failed");
        co_return true;
    }
    QCoro::Task<bool> disableMaintenanceMode() override {
        ++disables;
        co_return true;
    }
    void openLogViewer() override { calls.push_back("logs"); }
    void showUploadDatabaseDialog() override { calls.push_back("upload"); }
    void openSyncDiagnostics() override { calls.push_back("sync"); }
    bool hasPage(int) const override { return false; }

    int prompts = 0;
    int disables = 0;
    bool answered = false;
    bool failPrompt = false;
    std::vector<std::string> calls;
};

struct OverlayFixture {
    OverlayFixture() {
        MaintenanceOverlay::Dependencies deps;
        deps.configuration = [] { return std::shared_ptr<unified_config::UnifiedConfigurationState>(); };
        deps.port = port;
        deps.hasRootNavigator = [this] { return navigator; };
        deps.deviceId = [this] { return deviceId; };
        deps.staging = [this] { return staging; };
        deps.tenantDomain = [this] { return domain; };
        overlay = std::make_unique<MaintenanceOverlay>(std::move(deps));
    }
    std::shared_ptr<RecordingMaintenancePort> port = std::make_shared<RecordingMaintenancePort>();
    bool navigator = true;
    std::optional<std::int64_t> deviceId;
    bool staging = false;
    std::optional<std::string> domain;
    std::unique_ptr<MaintenanceOverlay> overlay;
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool consumed;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MaintenanceShortcut : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MaintenanceShortcut, OpensThePromptOnControlDAlone) {
    const KeyCase& c = GetParam();
    int prompts = 0;
    MaintenanceShortcutListener listener({[] { return true; }, [] { return false; },
                                          [&]() -> QCoro::Task<void> {
                                              ++prompts;
                                              co_return;
                                          }});
    EXPECT_EQ(listener.handleKey(c.key, c.modifiers, true, false), c.consumed);
    EXPECT_EQ(prompts, c.consumed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MaintenanceShortcut,
    ::testing::Values(KeyCase{"ControlD", Qt::Key_D, Qt::ControlModifier, true},
                      KeyCase{"ControlDOnTheKeypad", Qt::Key_D, Qt::ControlModifier | Qt::KeypadModifier, true},
                      KeyCase{"ControlShiftD", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, false},
                      KeyCase{"ControlAltD", Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, false},
                      KeyCase{"MetaControlD", Qt::Key_D, Qt::ControlModifier | Qt::MetaModifier, false},
                      KeyCase{"PlainD", Qt::Key_D, Qt::NoModifier, false},
                      KeyCase{"ControlE", Qt::Key_E, Qt::ControlModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaintenanceShortcutListenerTest, KeyUpsRepeatsAndTheWrongModeAreLeftAlone) {
    bool loaded = false, on = false;
    int prompts = 0;
    MaintenanceShortcutListener listener({[&] { return loaded; }, [&] { return on; },
                                          [&]() -> QCoro::Task<void> {
                                              ++prompts;
                                              co_return;
                                          }});
    EXPECT_FALSE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, true, false));  // not loaded
    loaded = true;
    on = true;
    EXPECT_FALSE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, true, false));  // already on
    on = false;
    EXPECT_FALSE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, false, false));  // key up
    EXPECT_FALSE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, true, true));    // repeat
    EXPECT_EQ(prompts, 0);
}

TEST(MaintenanceShortcutListenerTest, ASecondPressWhileThePromptIsOpenIsConsumedAndOpensNothing) {
    OverlayFixture f;
    // The fixture's configuration is absent; this listener's hooks say loaded and off.
    MaintenanceShortcutListener listener({[] { return true; }, [] { return false; },
                                          [port = f.port]() -> QCoro::Task<void> {
                                              auto prompt = port->promptAndEnableMaintenanceMode();
                                              co_await std::move(prompt);
                                          }});
    EXPECT_TRUE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, true, false));
    EXPECT_TRUE(listener.promptOpen());
    EXPECT_TRUE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, true, false));
    EXPECT_EQ(f.port->prompts, 1);
    // A failing prompt clears the flag too; the next press opens a new one.
    f.port->failPrompt = true;
    f.port->answered = true;
    ASSERT_TRUE(testing::processEventsUntil([&] { return !listener.promptOpen(); }));
    EXPECT_TRUE(listener.handleKey(Qt::Key_D, Qt::ControlModifier, true, false));
    EXPECT_EQ(f.port->prompts, 2);
}

TEST(MaintenanceShortcutListenerTest, ListensToTheWindowsKeyboardWhileItLives) {
    int prompts = 0;
    QWindow window;
    auto listener = std::make_unique<MaintenanceShortcutListener>(MaintenanceShortcutListener::Hooks{
        [] { return true; }, [] { return false; }, [&]() -> QCoro::Task<void> {
            ++prompts;
            co_return;
        }});
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"));
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(press.isAccepted());
    listener.reset();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"));
    QCoreApplication::sendEvent(&window, &again);
    EXPECT_EQ(prompts, 1);
}

TEST(MaintenanceDeviceLabelTest, NamesTheDeviceOnceKnown) {
    EXPECT_EQ(applicationVersion(), "5.40.0");
    EXPECT_EQ(maintenanceDeviceLabel(std::nullopt), "v5.40.0");
    EXPECT_EQ(maintenanceDeviceLabel(17), "Device 17 \u00b7 v5.40.0");
    OverlayFixture f;
    EXPECT_EQ(f.overlay->deviceLabel(), "v5.40.0");
    f.deviceId = 17;
    EXPECT_EQ(f.overlay->deviceLabel(), QString::fromUtf8("Device 17 \u00b7 v5.40.0"));
}

TEST(MaintenanceOverlayTest, WithoutAConfigurationNothingShowsAndNothingOpens) {
    OverlayFixture f;
    EXPECT_FALSE(f.overlay->available());
    EXPECT_FALSE(f.overlay->maintenanceMode());
    f.overlay->longPress();
    EXPECT_FALSE(f.overlay->shortcut().handleKey(Qt::Key_D, Qt::ControlModifier, true, false));
    EXPECT_EQ(f.port->prompts, 0);
}

TEST(MaintenanceOverlayTest, TheSheetOpensOnceAndOnlyWithARootNavigator) {
    OverlayFixture f;
    int changes = 0;
    QObject::connect(f.overlay.get(), &MaintenanceOverlay::sheetOpenChanged, [&] { ++changes; });
    f.navigator = false;
    EXPECT_FALSE(f.overlay->openSheet());
    f.navigator = true;
    EXPECT_TRUE(f.overlay->openSheet());
    EXPECT_FALSE(f.overlay->openSheet());  // a second quick tap
    EXPECT_TRUE(f.overlay->sheetOpen());
    f.overlay->sheetClosed();
    EXPECT_FALSE(f.overlay->sheetOpen());
    EXPECT_TRUE(f.overlay->openSheet());
    EXPECT_EQ(changes, 3);
}

TEST(MaintenanceOverlayTest, EachActionCallsItsPortOrShowsItsPage) {
    OverlayFixture f;
    const QVariantList actions = MaintenanceOverlay::actions();
    ASSERT_EQ(actions.size(), 16);
    EXPECT_EQ(actions.front().toMap().value("title").toString(), "View logs");
    EXPECT_EQ(actions.back().toMap().value("title").toString(), "Firewall check");
    EXPECT_EQ(MaintenanceOverlay::printerActions().size(), 4);
    for (const QVariant& a : actions + MaintenanceOverlay::printerActions()) {
        const QVariantMap action = a.toMap();
        const int page = MaintenanceOverlay::pageOf(action.value("key").toString());
        EXPECT_TRUE(page == MaintenanceOverlay::kCloseSheet || (page >= 1 && page <= 17)) << action.value("title").toString().toStdString();
        EXPECT_FALSE(action.value("subtitle").toString().isEmpty());
    }
    EXPECT_EQ(MaintenanceOverlay::pageOf("13"), 13);
    EXPECT_EQ(MaintenanceOverlay::pageOf("99"), 0);

    f.overlay->runAction("logs");
    f.overlay->runAction("upload");
    f.overlay->runAction("sync");
    EXPECT_EQ(f.port->calls, (std::vector<std::string>{"logs", "upload", "sync"}));
    // Without a root navigator the dialog and the modal have nowhere to open.
    f.navigator = false;
    f.overlay->runAction("upload");
    f.overlay->runAction("sync");
    EXPECT_EQ(f.port->calls.size(), 3u);

    f.overlay->exitMaintenance();
    EXPECT_EQ(f.port->disables, 1);
}

TEST(MaintenanceOverlayTest, TheStagingBannerNamesTheTenant) {
    OverlayFixture f;
    EXPECT_FALSE(f.overlay->staging());
    f.staging = true;
    EXPECT_TRUE(f.overlay->staging());
    EXPECT_EQ(f.overlay->stagingText(), "STAGING");
    f.domain = "acme.brelo.dev";
    EXPECT_EQ(f.overlay->stagingText(), "acme.brelo.dev");
}

}  // namespace
}  // namespace brelo
