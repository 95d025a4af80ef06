#include "app/services/app_lifecycle_service.h"

#include "app/utils/spawn.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <stdexcept>
#include <string>
#include <vector>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using State = AppLifecycleState;

class LifecycleTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    std::vector<std::string> lines;
    AppLifecycleService service{clock, [this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(LifecycleTest, ResumeAfterFourSecondsIsQuietAfterFiveItIsReported) {
    QObject context;
    std::vector<std::chrono::microseconds> seen;
    (void)service.resumedAfterBackground(&context, [&](auto d) { seen.push_back(d); });
    service.didChangeAppLifecycleState(State::paused);
    clock.advance(4s);
    service.didChangeAppLifecycleState(State::resumed);
    EXPECT_TRUE(seen.empty());
    service.didChangeAppLifecycleState(State::paused);
    clock.advance(5s);
    service.didChangeAppLifecycleState(State::inactive);
    service.didChangeAppLifecycleState(State::resumed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 5s);
    // The remembered time is forgotten after a resume.
    service.didChangeAppLifecycleState(State::resumed);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(LifecycleTest, TheSecondOfTwoPausesCountsAndEachStreamIsItsOwn) {
    QObject context;
    std::vector<std::chrono::microseconds> first;
    std::vector<std::chrono::microseconds> second;
    (void)service.resumedAfterBackground(&context, [&](auto d) { first.push_back(d); });
    service.didChangeAppLifecycleState(State::paused);
    clock.advance(10s);
    service.didChangeAppLifecycleState(State::paused);
    (void)service.resumedAfterBackground(&context, [&](auto d) { second.push_back(d); });
    clock.advance(6s);
    service.didChangeAppLifecycleState(State::resumed);
    EXPECT_EQ(first, (std::vector<std::chrono::microseconds>{6s}));
    EXPECT_TRUE(second.empty()) << "a stream started after the pause saw no pause";
}

TEST_F(LifecycleTest, ResumeWithoutPauseEmitsNothing) {
    QObject context;
    int seen = 0;
    (void)service.resumedAfterBackground(&context, [&](auto) { ++seen; });
    clock.advance(60s);
    service.didChangeAppLifecycleState(State::resumed);
    EXPECT_EQ(seen, 0);
}

TEST_F(LifecycleTest, HangingTaskCostsSixSecondsAndTheNextStillRuns) {
    std::vector<std::string> ran;
    service.addBeforeExitTask([&]() -> QCoro::Task<void> {
        ran.push_back("hang");
        co_await clock.sleep(1h);
    });
    service.addBeforeExitTask([&]() -> QCoro::Task<void> {
        ran.push_back("throws");
        throw std::runtime_error("printer gone");
        co_return;
    });
    service.addBeforeExitTask([&]() -> QCoro::Task<void> {
        ran.push_back("last");
        co_return;
    });
    std::optional<AppExitResponse> answer;
    spawn([&]() -> QCoro::Task<void> { answer = co_await service.didRequestAppExit(); });
    clock.advance(5999ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"hang"}));
    EXPECT_FALSE(answer);
    clock.advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"hang", "throws", "last"}));
    ASSERT_EQ(answer, AppExitResponse::exit);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Before-exit task failed: timed out", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Before-exit task failed: printer gone\n", 0), 0u) << lines[1];
}

TEST_F(LifecycleTest, NoTasksAnswersAtOnceAndEveryRunRunsEveryTask) {
    std::optional<AppExitResponse> answer;
    spawn([&]() -> QCoro::Task<void> { answer = co_await service.didRequestAppExit(); });
    EXPECT_EQ(answer, AppExitResponse::exit);

    int runs = 0;
    service.addBeforeExitTask([&]() -> QCoro::Task<void> {
        ++runs;
        co_return;
    });
    spawn([&]() -> QCoro::Task<void> { co_await service.prepareForExit(); });
    spawn([&]() -> QCoro::Task<void> { co_await service.prepareForExit(); });
    EXPECT_EQ(runs, 2);
}

TEST_F(LifecycleTest, RestartRunsTheTasksFirstOrNoneWithoutTheService) {
    platform::FakeAppRestarter restarter;
    std::vector<std::string> order;
    service.addBeforeExitTask([&]() -> QCoro::Task<void> {
        order.push_back("task");
        co_return;
    });
    spawn([&]() -> QCoro::Task<void> {
        co_await restartTill(&service, restarter);
        order.push_back("restarted " + std::to_string(restarter.restarts));
    });
    EXPECT_EQ(order, (std::vector<std::string>{"task", "restarted 1"}));

    spawn([&]() -> QCoro::Task<void> { co_await restartTill(nullptr, restarter); });
    EXPECT_EQ(restarter.restarts, 2);
    EXPECT_EQ(order.size(), 2u);
}

}  // namespace
}  // namespace brelo
