#include "testing/fake_clock.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::testing {
namespace {

using namespace std::chrono_literals;

TEST(FakeClockTest, TimersFireInDueOrderWithNowAtTheirDueTime) {
    FakeClock clock;
    const auto start = clock.nowMicros();
    std::vector<std::pair<std::string, std::int64_t>> fired;
    auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, clock.nowMicros() - start); }; };
    auto c = clock.startSingleShot(30ms, record("c"));
    auto a = clock.startSingleShot(10ms, record("a"));
    auto b1 = clock.startSingleShot(20ms, record("b1"));
    auto b2 = clock.startSingleShot(20ms, record("b2"));  // same due time: creation order
    clock.advance(25ms);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, std::int64_t>>{{"a", 10000}, {"b1", 20000}, {"b2", 20000}}));
    EXPECT_EQ(clock.nowMicros() - start, 25000);
    clock.advance(5ms);
    EXPECT_EQ(fired.back(), (std::pair<std::string, std::int64_t>{"c", 30000}));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(FakeClockTest, PeriodicTimersRepeatAndInterleave) {
    FakeClock clock;
    std::string order;
    auto fast = clock.startPeriodic(10ms, [&] { order += 'f'; });
    auto slow = clock.startPeriodic(25ms, [&] { order += 's'; });
    clock.advance(50ms);
    // 10 20 25 30 40, then at 50 the slow timer first: it was re-armed before the fast one.
    EXPECT_EQ(order, "ffsffsf");
}

TEST(FakeClockTest, CancelledAndDestroyedTimersNeverFire) {
    FakeClock clock;
    int fired = 0;
    auto cancelled = clock.startSingleShot(10ms, [&] { ++fired; });
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isActive());
    { auto dropped = clock.startPeriodic(10ms, [&] { ++fired; }); }
    clock.advance(100ms);
    EXPECT_EQ(fired, 0);
}

TEST(FakeClockTest, CallbacksMayCancelThemselvesAndStartTimers) {
    FakeClock clock;
    std::string order;
    std::unique_ptr<TimerHandle> periodic;
    std::unique_ptr<TimerHandle> chained;
    int ticks = 0;
    periodic = clock.startPeriodic(10ms, [&] {
        order += 'p';
        if (++ticks == 2) periodic.reset();
    });
    auto starter = clock.startSingleShot(5ms, [&] {
        order += 's';
        chained = clock.startSingleShot(1ms, [&] { order += 'c'; });
    });
    clock.advance(100ms);
    EXPECT_EQ(order, "scpp");
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(FakeClockTest, SleepingCoroutineResumesOnAdvance) {
    FakeClock clock;
    bool resumed = false;
    auto task = [&]() -> QCoro::Task<void> {
        co_await clock.sleep(50ms);
        resumed = true;
    }();
    clock.advance(49ms);
    EXPECT_FALSE(resumed);
    clock.advance(1ms);
    EXPECT_TRUE(resumed);
}

TEST(FakeClockTest, LocalTimeUsesTheChosenZone) {
    FakeClock clock(1767225600000000LL, QTimeZone("Europe/Malta"));
    EXPECT_EQ(clock.nowLocal().toString(Qt::ISODate), QStringLiteral("2026-01-01T01:00:00+01:00"));
    EXPECT_EQ(clock.nowUtc().toString(Qt::ISODate), QStringLiteral("2026-01-01T00:00:00Z"));
}

}  // namespace
}  // namespace brelo::testing
