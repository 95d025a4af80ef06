#include "app/startup/startup_runner.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

using namespace std::chrono_literals;

// Records what the runner mounts; the failure screen is described by its info.
struct Mounted {
    std::vector<RootScreen> screens;
    std::vector<StartupFailureInfo> failures;
};

struct RunnerFixture {
    testing::FakeClock clock;
    Mounted mounted;
    std::vector<std::string> console;

    StartupRunner make(StartupRunner::Report report) {
        return StartupRunner(
            [this](RootScreen screen) { mounted.screens.push_back(std::move(screen)); }, std::move(report),
            [this](StartupFailureInfo info) {
                mounted.failures.push_back(info);
                RootScreen screen;
                screen.source = QStringLiteral("failure");
                return screen;
            },
            clock, [this](const std::string& line) { console.push_back(line); });
    }
};

QCoro::Task<std::string> noReport(std::exception_ptr, std::string) {
    co_return std::string(kEmptyReportId);
}

QCoro::Task<RootScreen> tillRoot() {
    RootScreen root;
    root.source = QStringLiteral("till");
    co_return root;
}

QCoro::Task<void> failingPreparation() {
    throw std::runtime_error("The environment settings file cannot be read");
    co_return;
}

QCoro::Task<void> okPreparation() {
    co_return;
}

TEST(StartupRunner, MountsTheBuiltRootAfterThePreparation) {
    RunnerFixture f;
    StartupRunner runner = f.make(noReport);
    EXPECT_TRUE(testing::awaitTask(runner.start(tillRoot, okPreparation)));
    ASSERT_EQ(f.mounted.screens.size(), 1u);
    EXPECT_EQ(f.mounted.screens[0].source, QStringLiteral("till"));
    EXPECT_TRUE(runner.started());
}

TEST(StartupRunner, AFailureBeforeErrorReportingShowsNoReference) {
    RunnerFixture f;
    StartupRunner runner = f.make(noReport);
    EXPECT_FALSE(testing::awaitTask(runner.start(tillRoot, failingPreparation)));
    EXPECT_FALSE(runner.started());
    ASSERT_EQ(f.mounted.failures.size(), 1u);
    const StartupFailureInfo& info = f.mounted.failures[0];
    EXPECT_FALSE(info.reportId.has_value());
    EXPECT_EQ(info.bodyText(), "Restart the app to try again. If it keeps happening, contact Brelo support.");
    EXPECT_EQ(info.details(), "The environment settings file cannot be read");
    ASSERT_FALSE(f.console.empty());
    EXPECT_EQ(f.console[0].rfind("Start-up failed: The environment settings file cannot be read\n", 0), 0u);
}

TEST(StartupRunner, AReportIdGivesTheUpperCaseReference) {
    RunnerFixture f;
    StartupRunner runner = f.make([](std::exception_ptr, std::string) -> QCoro::Task<std::string> {
        co_return std::string("8c1f0e2a9b7d4c3e8f1a2b3c4d5e6f70");
    });
    testing::awaitTask(runner.start(tillRoot, failingPreparation));
    ASSERT_EQ(f.mounted.failures.size(), 1u);
    EXPECT_EQ(f.mounted.failures[0].reference(), "8C1F0E2A");
    EXPECT_EQ(f.mounted.failures[0].bodyText(),
              "Restart the app to try again. If it keeps happening, contact Brelo support and quote reference "
              "8C1F0E2A.");
}

TEST(StartupRunner, AHangingReportIsWaitedForThreeSecondsOnly) {
    RunnerFixture f;
    // A report that answers only after ten seconds.
    StartupRunner runner = f.make([&f](std::exception_ptr, std::string) -> QCoro::Task<std::string> {
        co_await f.clock.sleep(10s);
        co_return std::string("8c1f0e2a9b7d4c3e8f1a2b3c4d5e6f70");
    });
    bool finished = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await runner.start(tillRoot, failingPreparation);
        finished = true;
    };
    auto task = run();
    f.clock.advance(2999ms);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(f.mounted.failures.empty());
    f.clock.advance(1ms);
    testing::awaitTask(std::move(task));
    EXPECT_TRUE(finished);
    ASSERT_EQ(f.mounted.failures.size(), 1u);
    EXPECT_EQ(f.mounted.failures[0].reference(), "");
    f.clock.advance(10s);  // the late answer changes nothing
    EXPECT_EQ(f.mounted.failures.size(), 1u);
}

TEST(StartupRunner, AReportThatFailsShowsTheMessageWithoutAReference) {
    RunnerFixture f;
    StartupRunner runner = f.make([](std::exception_ptr, std::string) -> QCoro::Task<std::string> {
        throw std::runtime_error("no network");
        co_return std::string();
    });
    testing::awaitTask(runner.start(tillRoot, failingPreparation));
    ASSERT_EQ(f.mounted.failures.size(), 1u);
    EXPECT_EQ(f.mounted.failures[0].reference(), "");
    EXPECT_EQ(f.mounted.failures[0].details(), "The environment settings file cannot be read");
}

TEST(StartupRunner, AFailingBuilderIsAFailureToo) {
    RunnerFixture f;
    StartupRunner runner = f.make(noReport);
    auto builder = []() -> QCoro::Task<RootScreen> {
        throw std::runtime_error("builder broke");
        co_return RootScreen{};
    };
    EXPECT_FALSE(testing::awaitTask(runner.start(builder, okPreparation)));
    EXPECT_TRUE(f.mounted.screens.size() == 1u && f.mounted.screens[0].source == QStringLiteral("failure"));
}

TEST(StartupRunner, AFailureAfterTheTillIsUpIsOnlyReported) {
    RunnerFixture f;
    int reports = 0;
    StartupRunner runner = f.make([&reports](std::exception_ptr, std::string) -> QCoro::Task<std::string> {
        ++reports;
        co_return std::string(kEmptyReportId);
    });
    testing::awaitTask(runner.start(tillRoot, okPreparation));
    testing::awaitTask(runner.fail(std::make_exception_ptr(std::runtime_error("later"))));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(f.mounted.screens.size(), 1u);
    EXPECT_TRUE(f.mounted.failures.empty());
}

TEST(StartupFailureInfo, BlankMessagesShowNoDetails) {
    StartupFailureInfo info{std::nullopt, "  \n\t "};
    EXPECT_EQ(info.details(), "");
    StartupFailureInfo padded{std::nullopt, "\n  Unknown migration from 1  \n"};
    EXPECT_EQ(padded.details(), "Unknown migration from 1");
    StartupFailureInfo empty{std::string(kEmptyReportId), "x"};
    EXPECT_EQ(empty.reference(), "");
}

}  // namespace
}  // namespace brelo
