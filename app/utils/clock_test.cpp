#include "app/utils/clock.h"

#include <QtCore/QElapsedTimer>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;

TEST(SystemClockTest, NowIsWallClockUtc) {
    const auto before = QDateTime::currentMSecsSinceEpoch();
    const auto now = systemClock().nowMillis();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(systemClock().nowUtc().timeSpec(), Qt::UTC);
}

TEST(SystemClockTest, SleepResumesOnTheEventLoop) {
    QElapsedTimer elapsed;
    elapsed.start();
    QCoro::waitFor([]() -> QCoro::Task<void> { co_await systemClock().sleep(20ms); }());
    EXPECT_GE(elapsed.elapsed(), 19);
}

TEST(SystemClockTest, PeriodicTimerRepeatsUntilCancelled) {
    int ticks = 0;
    auto timer = systemClock().startPeriodic(5ms, [&] { ++ticks; });
    QCoro::waitFor([]() -> QCoro::Task<void> { co_await systemClock().sleep(40ms); }());
    timer->cancel();
    const int seen = ticks;
    EXPECT_GE(seen, 2);
    QCoro::waitFor([]() -> QCoro::Task<void> { co_await systemClock().sleep(20ms); }());
    EXPECT_EQ(ticks, seen);
    EXPECT_THROW(systemClock().startPeriodic(0ms, [] {}), std::invalid_argument);
}

}  // namespace
}  // namespace brelo
