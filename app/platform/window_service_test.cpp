#include "app/platform/window_service.h"
#include "app/platform/windows_diagnostics.h"

#include "testing/await_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtGui/QWindow>

#include <map>
#include <ostream>

namespace brelo {
namespace {

using ::testing::ElementsAre;

// Records the calls and answers what the test says.
struct RecordingChannel final : WindowChannel {
    std::vector<std::pair<std::string, QVariantMap>> calls;
    QVariant fullScreenAnswer;
    bool failCaption = false;
    QCoro::Task<QVariant> invokeMethod(std::string method, QVariantMap arguments) override {
        calls.emplace_back(method, arguments);
        if (method == "setCaptionTheme" && failCaption) throw std::runtime_error("refused");
        if (method == "isFullScreen") co_return fullScreenAnswer;
        co_return QVariant();
    }
};

TEST(WindowService, TheSameCaptionThemeIsSentOnce) {
    auto channel = std::make_shared<RecordingChannel>();
    WindowService service(channel);
    testing::awaitTask(service.setCaptionTheme(QColor(0xFF, 0xFB, 0xFE), false, QColor(0x1C, 0x1B, 0x1F)));
    testing::awaitTask(service.setCaptionTheme(QColor(0xFF, 0xFB, 0xFE), false, QColor(0x1C, 0x1B, 0x1F)));
    ASSERT_EQ(channel->calls.size(), 1u);
    const QVariantMap& args = channel->calls[0].second;
    EXPECT_EQ(args.value("background").toLongLong(), 0xFFFBFE);
    EXPECT_EQ(args.value("foreground").toLongLong(), 0x1C1B1F);
    EXPECT_EQ(args.value("dark").toBool(), false);
    testing::awaitTask(service.setCaptionTheme(QColor(0x14, 0x12, 0x18), true, QColor(0xE6, 0xE1, 0xE5)));
    EXPECT_EQ(channel->calls.size(), 2u);
}

TEST(WindowService, AFailedCaptionSendIsNotRepeatedUntilTheThemeChanges) {
    auto channel = std::make_shared<RecordingChannel>();
    channel->failCaption = true;
    WindowService service(channel);
    EXPECT_THROW(testing::awaitTask(service.setCaptionTheme(Qt::white, false, Qt::black)), std::runtime_error);
    testing::awaitTask(service.setCaptionTheme(Qt::white, false, Qt::black));
    EXPECT_EQ(channel->calls.size(), 1u);
}

TEST(WindowService, ColoursAreSentWithoutTheirAlpha) {
    EXPECT_EQ(WindowService::rgb(QColor(0x12, 0x34, 0x56, 0x80)), 0x123456);
}

TEST(WindowService, ToggleWithoutAnAnswerSwitchesFullScreenOn) {
    auto channel = std::make_shared<RecordingChannel>();
    WindowService service(channel);
    testing::awaitTask(service.toggleFullScreen());
    ASSERT_EQ(channel->calls.size(), 2u);
    EXPECT_EQ(channel->calls[1].first, "setFullScreen");
    EXPECT_EQ(channel->calls[1].second.value("fullscreen").toBool(), true);
    channel->fullScreenAnswer = true;
    testing::awaitTask(service.toggleFullScreen());
    EXPECT_EQ(channel->calls[3].second.value("fullscreen").toBool(), false);
}

TEST(WindowService, TheQtWindowChannelSwitchesFullScreenAndRefusesBadCaptions) {
    QWindow window;
    auto channel = makeWindowChannel(&window);
    WindowService service(channel);
    testing::awaitTask(service.setFullScreen(true));
    EXPECT_TRUE(testing::awaitTask(service.isFullScreen()));
    testing::awaitTask(service.setFullScreen(false));
    EXPECT_FALSE(testing::awaitTask(service.isFullScreen()));
    EXPECT_THROW(testing::awaitTask(channel->invokeMethod("setCaptionTheme", {{"background", -1}, {"foreground", 0}, {"dark", true}})),
                 std::invalid_argument);
    EXPECT_THROW(testing::awaitTask(channel->invokeMethod("setCaptionTheme", {{"background", 0}, {"foreground", 0}})),
                 std::invalid_argument);
    testing::awaitTask(channel->invokeMethod("setCaptionTheme", {{"background", 0xFFFFFF}, {"foreground", 0}, {"dark", false}}));
}

TEST(WindowService, WithoutAChannelCallsFail) {
    WindowService service;
    EXPECT_THROW(testing::awaitTask(service.setFullScreen(true)), std::runtime_error);
}

struct PathCase {
    const char* name;
    const char* path;
    std::optional<std::string> systemDrive;
    StorageLocationKind kind;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}
class ClassifyPath : public ::testing::TestWithParam<PathCase> {};
TEST_P(ClassifyPath, Kind) {
    EXPECT_EQ(WindowsStorageUtils::classifyPath(GetParam().path, GetParam().systemDrive), GetParam().kind);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyPath,
    ::testing::Values(PathCase{"Unc", "\\\\server\\share\\brelo_pos.db", "C:", StorageLocationKind::network},
                      PathCase{"SystemDrive", "C:\\Users\\till\\brelo_pos.db", "C:", StorageLocationKind::local},
                      PathCase{"SystemDriveLowerCase", "c:\\data\\brelo_pos.db", std::nullopt, StorageLocationKind::local},
                      PathCase{"OtherDrive", "D:\\data\\brelo_pos.db", "C:", StorageLocationKind::offSystemDrive},
                      PathCase{"BareDrive", "C:", "C:", StorageLocationKind::unknown},
                      PathCase{"Empty", "", "C:", StorageLocationKind::unknown},
                      PathCase{"LinuxPath", "/home/till/.local/share/brelo_pos/brelo_pos.db", std::nullopt,
                               StorageLocationKind::unknown}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

WindowsDiagnostics::PowerShell answering(std::map<std::string, std::optional<std::string>> answers) {
    return [answers](std::string command) -> QCoro::Task<std::optional<std::string>> {
        auto it = answers.find(command);
        co_return it == answers.end() ? std::nullopt : it->second;
    };
}

TEST(WindowsDiagnostics, ACustomPlanIsUnknownWithItsName) {
    const auto plan = testing::awaitTask(WindowsDiagnostics::probePowerPlan(answering(
        {{"powercfg /getactivescheme",
          "Power Scheme GUID: 11111111-2222-3333-4444-555555555555  ( Till night mode )"}})));
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->kind, PowerPlanKind::unknown);
    EXPECT_EQ(plan->name, "Till night mode");
    const auto saver = WindowsDiagnostics::parsePowerPlan("GUID: A1841308-3541-4FAB-BC81-F71556F20B4A ()");
    EXPECT_EQ(saver->kind, PowerPlanKind::powerSaver);
    EXPECT_EQ(saver->name, "Unknown");
    EXPECT_FALSE(testing::awaitTask(WindowsDiagnostics::probePowerPlan()).has_value());  // not Windows
}

TEST(WindowsDiagnostics, DiskProbes) {
    EXPECT_FALSE(testing::awaitTask(WindowsDiagnostics::probeDisk("relative\\path")).has_value());
    const auto disk = testing::awaitTask(WindowsDiagnostics::probeDisk(
        "d:\\data\\brelo_pos.db",
        answering({{"Get-Volume -DriveLetter D | Select-Object SizeRemaining,Size | ConvertTo-Json -Compress",
                    R"({"SizeRemaining":1073741824,"Size":256060514304})"},
                   {"(Get-Partition -DriveLetter D | Get-Disk | Get-PhysicalDisk).MediaType", "HDD"}})));
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->mediaType, DiskMediaType::hdd);
    EXPECT_EQ(disk->freeBytes, 1073741824);
    EXPECT_EQ(disk->totalBytes, 256060514304);
    const auto unreadable = testing::awaitTask(WindowsDiagnostics::probeDisk(
        "C:\\x", answering({{"Get-Volume -DriveLetter C | Select-Object SizeRemaining,Size | ConvertTo-Json -Compress",
                             "not json"}})));
    EXPECT_EQ(*unreadable, DiskInfo{});
}

struct WarningLog final : LogSink {
    std::vector<std::string> lines;
    void log(LogLevel, const std::string& message, std::exception_ptr) override { lines.push_back(message); }
};

struct HealthWarning {
    std::string message;
    nlohmann::ordered_json extras;
};

WindowsStartupHealthCheck::Probes probesWithFreeBytes(std::int64_t freeBytes, std::vector<HealthWarning>& messages) {
    WindowsStartupHealthCheck::Probes probes;
    probes.databasePath = []() -> QCoro::Task<std::string> { co_return std::string("C:\\till\\brelo_pos.db"); };
    probes.classify = [](const std::string& path) { return WindowsStorageUtils::classifyPath(path, "C:"); };
    probes.powerPlan = []() -> QCoro::Task<std::optional<PowerPlanInfo>> { co_return std::nullopt; };
    probes.disk = [freeBytes](std::string) -> QCoro::Task<std::optional<DiskInfo>> {
        co_return DiskInfo{DiskMediaType::ssd, freeBytes, std::nullopt};
    };
    probes.captureWarning = [&messages](std::string message, nlohmann::ordered_json extras) -> QCoro::Task<void> {
        messages.push_back({std::move(message), std::move(extras)});
        co_return;
    };
    return probes;
}

TEST(WindowsStartupHealthCheck, LowSpaceWarnsBelowTwoGibibytesOnly) {
    WarningLog log;
    std::vector<HealthWarning> messages;
    testing::awaitTask(WindowsStartupHealthCheck::run(log, probesWithFreeBytes(2147483648LL, messages)));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(messages.empty());
    testing::awaitTask(WindowsStartupHealthCheck::run(log, probesWithFreeBytes(2147483647LL, messages)));
    EXPECT_THAT(log.lines, ElementsAre("WindowsHealth :: Low free disk space (2.0 GB)."));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "Windows: low free disk space");
    // The free space is a number, not its text.
    EXPECT_EQ(messages[0].extras, (nlohmann::ordered_json{{"free_bytes", 2147483647LL}}));
    EXPECT_TRUE(messages[0].extras["free_bytes"].is_number_integer());
}

TEST(WindowsStartupHealthCheck, AFailingProbeEndsTheCheckQuietly) {
    WarningLog log;
    std::vector<HealthWarning> messages;
    auto probes = probesWithFreeBytes(1, messages);
    probes.powerPlan = []() -> QCoro::Task<std::optional<PowerPlanInfo>> {
        throw std::runtime_error("powercfg crashed");
        co_return std::nullopt;
    };
    testing::awaitTask(WindowsStartupHealthCheck::run(log, probes));
    EXPECT_THAT(log.lines, ElementsAre("WindowsHealth check failed"));
}

}  // namespace
}  // namespace brelo
