#include "app/startup/preparation.h"

#include "testing/await_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

struct PreparationLog final : LogSink {
    std::vector<std::pair<LogLevel, std::string>> lines;
    void log(LogLevel level, const std::string& message, std::exception_ptr) override { lines.emplace_back(level, message); }
    bool has(LogLevel level, const std::string& message) const {
        for (const auto& [l, m] : lines) {
            if (l == level && m == message) return true;
        }
        return false;
    }
};

struct RecordingFeed final : UpdateFeed {
    std::vector<std::string>& steps;
    bool failCheck = false;
    explicit RecordingFeed(std::vector<std::string>& s) : steps(s) {}
    void setFeedUrl(const std::string& url) override { steps.push_back("feed " + url); }
    void setScheduledCheckInterval(int seconds) override { steps.push_back("interval " + std::to_string(seconds)); }
    QCoro::Task<void> checkInBackground() override {
        steps.push_back("background check");
        if (failCheck) throw std::runtime_error("feed unreachable");
        co_return;
    }
};

// Records every step in the order the preparation calls it.
struct RecordingSteps final : PreparationSteps {
    std::vector<std::string> steps;
    std::shared_ptr<PreparationLog> log = std::make_shared<PreparationLog>();
    RecordingFeed feed{steps};
    bool keepAwakeFails = false;
    std::string s3 = "brelo-updates";
    std::string failAt;

    void step(const std::string& name) {
        steps.push_back(name);
        if (name == failAt) throw std::runtime_error(name + " failed");
    }

    void print(const std::string& line) override { steps.push_back("print: " + line); }
    QCoro::Task<QString> applicationSupportFolder() override {
        step("D1 application-support folder");
        co_return QStringLiteral("/data");
    }
    QCoro::Task<void> installPreferences(QString folder) override {
        step("D2 preferences in " + folder.toStdString());
        co_return;
    }
    QCoro::Task<void> migrateLegacyState(QString) override {
        step("D3 legacy state");
        co_return;
    }
    QCoro::Task<void> openPersistedState(QString) override {
        step("D4 persisted state");
        co_return;
    }
    QCoro::Task<void> configureDependencies() override {
        step("D5 configure dependencies");
        co_return;
    }
    QCoro::Task<void> waitForUnifiedConfiguration() override {
        step("D6 unified configuration");
        co_return;
    }
    QCoro::Task<void> restoreDeviceIdentity() override {
        step("D7 device identity");
        co_return;
    }
    void startLifecycle() override { step("D8 lifecycle"); }
    QCoro::Task<bool> startAnalytics() override {
        step("D9 analytics");
        co_return true;
    }
    QCoro::Task<void> initTimeService() override {
        step("D10 time service");
        co_return;
    }
    std::shared_ptr<LogSink> takeLogger() override {
        step("D11 logger");
        return log;
    }
    QCoro::Task<void> keepDeviceAwake() override {
        step("D12 keep awake");
        if (keepAwakeFails) throw std::runtime_error("no wake lock");
        co_return;
    }
    void startSecondaryDisplay() override { step("D13 secondary display"); }
    void installStateObserver() override { step("D14 state observer"); }
    std::string s3SpaceName() override {
        step("D15 update feed");
        return s3;
    }
    std::string appcastUrl() override { return "https://brelo-updates.cdn.example/appcast.xml"; }
    UpdateFeed& updateFeed() override { return feed; }
    void markDataFolderNotContentIndexed() override { step("D16 not content indexed"); }
};

TEST(InitialiseBeforeFirstFrame, RunsTheStepsInTheFixedOrder) {
    RecordingSteps steps;
    EXPECT_TRUE(testing::awaitTask(initialiseBeforeFirstFrame(steps)));
    EXPECT_THAT(steps.steps, ::testing::ElementsAre(
                                 "print: Persisted state storage: application-support folder",
                                 "D1 application-support folder", "D2 preferences in /data", "D3 legacy state",
                                 "D4 persisted state", "print: Configuring Dependencies", "D5 configure dependencies",
                                 "D6 unified configuration", "D7 device identity", "D8 lifecycle", "D9 analytics",
                                 "D10 time service", "print: In-app log :: ready", "D11 logger", "D12 keep awake",
                                 "D13 secondary display", "D14 state observer", "D15 update feed",
                                 "feed https://brelo-updates.cdn.example/appcast.xml", "interval 3600",
                                 "background check", "D16 not content indexed"));
    EXPECT_TRUE(steps.log->has(LogLevel::info, "AppBloc :: Setting Observer"));
    EXPECT_TRUE(steps.log->has(LogLevel::info, "AppCast :: feed https://brelo-updates.cdn.example/appcast.xml"));
}

TEST(InitialiseBeforeFirstFrame, AFailingStepEndsThePreparationWithItsError) {
    RecordingSteps steps;
    steps.failAt = "D5 configure dependencies";
    EXPECT_THROW(testing::awaitTask(initialiseBeforeFirstFrame(steps)), std::runtime_error);
    EXPECT_EQ(steps.steps.back(), "D5 configure dependencies");
}

TEST(InitialiseBeforeFirstFrame, AFailingKeepAwakeLockIsLoggedAndStartUpGoesOn) {
    RecordingSteps steps;
    steps.keepAwakeFails = true;
    EXPECT_TRUE(testing::awaitTask(initialiseBeforeFirstFrame(steps)));
    EXPECT_TRUE(steps.log->has(LogLevel::error, "Wakelock :: could not keep the device awake"));
    EXPECT_EQ(steps.steps.back(), "D16 not content indexed");
}

TEST(InitialiseBeforeFirstFrame, AnEmptySpaceNameSkipsTheUpdater) {
    RecordingSteps steps;
    steps.s3 = "";
    testing::awaitTask(initialiseBeforeFirstFrame(steps));
    EXPECT_TRUE(steps.log->has(LogLevel::warning, "AppCast :: S3_SPACE_NAME is empty; skipping auto-update setup"));
    for (const auto& step : steps.steps) EXPECT_EQ(step.find("feed "), std::string::npos) << step;
}

TEST(InitialiseBeforeFirstFrame, AFailedBackgroundCheckIsLogged) {
    RecordingSteps steps;
    steps.feed.failCheck = true;
    EXPECT_TRUE(testing::awaitTask(initialiseBeforeFirstFrame(steps)));
    EXPECT_TRUE(steps.log->has(LogLevel::error, "AppCast :: background update check failed"));
}

}  // namespace
}  // namespace brelo
