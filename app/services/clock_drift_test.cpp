#include "app/services/clock_drift.h"
#include "app/network/api_client.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/fake_clock.h"

#include <QtCore/QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::FakeClock;

class ScriptedServerTime final : public ServerTimeSource {
public:
    QCoro::Task<QDateTime> getServerTime(std::chrono::milliseconds timeout) override {
        lastTimeout = timeout;
        if (!answer) throw std::runtime_error("no answer");
        co_return QDateTime(*answer);
    }
    std::optional<QDateTime> answer;
    std::chrono::milliseconds lastTimeout{0};
};

class RecordingHealth final : public ClockHealthRecorder {
public:
    void recordClockDrift(std::int64_t driftMs) override { drifts.push_back(driftMs); }
    void recordNtpHealth(std::int64_t offsetMs, bool synced, std::optional<std::int64_t> ntpDriftMs) override {
        ntp.push_back({offsetMs, synced, ntpDriftMs});
    }
    struct Ntp {
        std::int64_t offsetMs;
        bool synced;
        std::optional<std::int64_t> ntpDriftMs;
    };
    std::vector<std::int64_t> drifts;
    std::vector<Ntp> ntp;
};

class ClockDriftTest : public ::testing::Test {
protected:
    std::shared_ptr<CheckClockDriftUseCase> useCase() {
        return std::make_shared<CheckClockDriftUseCase>(server, nullptr, health, log, clock);
    }
    ClockDriftState checkedState() {
        auto bloc = std::make_shared<ClockDriftBloc>(useCase());
        bloc->add(ClockDriftCheck{});
        QDeadlineTimer deadline(5000);
        while (bloc->state().kind == ClockDriftState::Kind::initial && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return bloc->state();
    }

    FakeClock clock;
    std::shared_ptr<ScriptedServerTime> server = std::make_shared<ScriptedServerTime>();
    std::shared_ptr<RecordingHealth> health = std::make_shared<RecordingHealth>();
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

TEST_F(ClockDriftTest, AServer61SecondsAheadIsAMismatchWithItsTexts) {
    server->answer = clock.nowUtc().addSecs(61);
    const ClockDriftState state = checkedState();
    ASSERT_EQ(state.kind, ClockDriftState::Kind::mismatch);
    EXPECT_EQ(state.drift, 61s);
    EXPECT_EQ(state.deviceTime, clock.nowUtc());
    EXPECT_EQ(server->lastTimeout, 5s);
    EXPECT_THAT(clockDriftMismatchMessage(*state.serverTime, *state.deviceTime, *state.drift),
                ::testing::HasSubstr("\nDrift: 1 minute 1 second behind server\n"));
    const ClockStatusEntry entry = clockDriftStatusEntry(state);
    EXPECT_EQ(entry.level, ClockStatusEntry::Level::error);
    EXPECT_EQ(entry.message, "1 min off the server \u00b7 fix the device time");
    EXPECT_TRUE(log->contains("Clock drift check: device=61000ms ntp=61000ms (threshold 60000ms)"));
    EXPECT_EQ(health->drifts, std::vector<std::int64_t>{61000});
}

TEST_F(ClockDriftTest, AServerExactly60SecondsAheadIsInSync) {
    server->answer = clock.nowUtc().addSecs(60);
    const ClockDriftState state = checkedState();
    EXPECT_EQ(state, ClockDriftState::inSync(60s));
    EXPECT_EQ(clockDriftStatusEntry(state).message, "In sync with the server");
}

TEST_F(ClockDriftTest, AnUnreachableBackOfficeIsUnreachableAndShownHealthy) {
    const ClockDriftState state = checkedState();
    EXPECT_EQ(state, ClockDriftState::unreachable());
    EXPECT_EQ(state.toString(), "ClockDriftState.unreachable()");
    EXPECT_EQ(clockDriftStatusEntry(state).level, ClockStatusEntry::Level::healthy);
    EXPECT_TRUE(log->contains("Clock drift check failed"));
    ASSERT_EQ(health->ntp.size(), 1u);
    EXPECT_FALSE(health->ntp[0].ntpDriftMs);
    EXPECT_TRUE(health->drifts.empty());
}

// The start-up task's form: the check is sent to the holder and the run ends with the
// holder's first state past the initial one.
TEST_F(ClockDriftTest, TheStartUpCheckEndsWithTheHoldersFirstResult) {
    auto bloc = std::make_shared<ClockDriftBloc>(useCase());
    const ClockDriftState unreachable = awaitTask(runClockDriftCheck(bloc));
    EXPECT_EQ(unreachable, ClockDriftState::unreachable());
    EXPECT_EQ(bloc->state(), unreachable);
    // A second check with the same outcome publishes nothing new, and still ends (a start-up
    // retried while the back office stays unreachable must not wait for ever).
    EXPECT_EQ(awaitTask(runClockDriftCheck(bloc)), ClockDriftState::unreachable());

    server->answer = clock.nowUtc().addSecs(61);
    const ClockDriftState mismatch = awaitTask(runClockDriftCheck(bloc));
    EXPECT_EQ(mismatch.kind, ClockDriftState::Kind::mismatch);
    EXPECT_EQ(mismatch.drift, 61s);
}

TEST_F(ClockDriftTest, TheDriftIsMeasuredAgainstTheCorrectedTimeToo) {
    auto preferences = std::make_shared<MemoryKeyValueStore>();
    preferences->setInt(TimeService::kOffsetKey, 61000);
    auto timeService = std::make_shared<TimeService>(nullptr, log, preferences, clock, TimeServiceSettings{},
                                                     [](std::string, std::chrono::milliseconds) -> QCoro::Task<std::int64_t> {
                                                         throw std::runtime_error("offline");
                                                         co_return 0;
                                                     });
    awaitTask(timeService->init());
    server->answer = clock.nowUtc().addSecs(61);
    CheckClockDriftUseCase check(server, timeService, health, log, clock);
    const ClockDriftResult result = awaitTask(check.call());
    EXPECT_TRUE(result.mismatch);
    ASSERT_EQ(health->ntp.size(), 1u);
    EXPECT_EQ(health->ntp[0].offsetMs, 61000);
    EXPECT_TRUE(health->ntp[0].synced);
    EXPECT_EQ(health->ntp[0].ntpDriftMs, 0);
}

struct DurationCase {
    std::chrono::microseconds drift;
    const char* text;
};

void PrintTo(const DurationCase& c, std::ostream* out) {
    *out << c.drift.count() << "us";
}

class DriftDurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DriftDurationTest, IsWrittenInWholeUnits) {
    EXPECT_EQ(formatDriftDuration(GetParam().drift), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, DriftDurationTest,
                         ::testing::Values(DurationCase{61s, "1 minute 1 second"}, DurationCase{-(2h + 3s), "2 hours 3 seconds"},
                                           DurationCase{400ms, "0 seconds"}, DurationCase{1h + 5s, "1 hour 5 seconds"},
                                           DurationCase{2min, "2 minutes"}, DurationCase{1h + 1min + 1s, "1 hour 1 minute 1 second"}));

TEST(ClockDriftTexts, ATillAheadReadsAheadOfServer) {
    const QDateTime device(QDate(2026, 3, 10), QTime(6, 0, 3), QTimeZone::utc());
    const QDateTime serverTime = device.addSecs(-(2 * 3600 + 3));
    const std::string message = clockDriftMismatchMessage(serverTime, device, -(2h + 3s));
    EXPECT_EQ(message,
              "The POS device clock does not match the server time.\n\nServer time: Mar 10, 2026 4:00:00 AM\n"
              "Device time: Mar 10, 2026 6:00:03 AM\nDrift: 2 hours 3 seconds ahead of server\n\nPlease correct the "
              "device clock in system settings to avoid order timestamp and sync conflict issues.");
    EXPECT_EQ(formatStatusDuration(42s), "42 s");
    EXPECT_EQ(formatStatusDuration(-(2h + 3s)), "2 h");
}

TEST(ApiServerTimeSourceTest, ReadsUnixMillisAndRefusesAMalformedAnswer) {
    testing::FakeBackOffice office;
    ApiClientSettings settings;
    settings.scheme = "http://";
    settings.domain = "brelo.test";
    settings.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", office.port());
    auto client = std::make_shared<ApiClient>(settings, std::make_shared<NullLogSink>());
    ApiServerTimeSource source(client);
    office.script("GET", "/api/pos/v1/sync/time",
                  {testing::FakeReply::json(200, {{"unix_ms", 1773115200123LL}, {"iso", "2026-03-10T04:00:00.123Z"}}),
                   testing::FakeReply::json(200, {{"iso", "2026-03-10T04:00:00.123Z"}})});
    EXPECT_EQ(awaitTask(source.getServerTime(5s)).toMSecsSinceEpoch(), 1773115200123LL);
    EXPECT_THROW(awaitTask(source.getServerTime(5s)), std::runtime_error);
}

TEST(ProcessSuspensionMonitorTest, AGapOf35SecondsIsASuspension) {
    FakeClock clock;
    const std::int64_t start = clock.nowMicros();
    ProcessSuspensionMonitor monitor(clock);
    clock.advance(10s);
    clock.setNow(start + 50'000'000);  // frozen from 10 s to 50 s
    clock.advance(0s);
    const auto atSecond = [&](int s) { return QDateTime::fromMSecsSinceEpoch(start / 1000 + s * 1000, Qt::UTC); };
    EXPECT_TRUE(monitor.wasSuspendedSince(atSecond(20)));
    EXPECT_FALSE(monitor.wasSuspendedSince(atSecond(50)));
    EXPECT_EQ(monitor.lastSuspension(), atSecond(50));
}

struct GapCase {
    std::chrono::milliseconds gap;
    bool suspended;
};

void PrintTo(const GapCase& c, std::ostream* out) {
    *out << c.gap.count() << "ms";
}

class SuspensionGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(SuspensionGapTest, CountsFrom35Seconds) {
    FakeClock clock;
    const std::int64_t start = clock.nowMicros();
    ProcessSuspensionMonitor monitor(clock);
    clock.advance(10s);
    clock.setNow(start + 10'000'000 + GetParam().gap.count() * 1000);
    clock.advance(0s);
    EXPECT_EQ(monitor.wasSuspendedSince(QDateTime::fromMSecsSinceEpoch(start / 1000, Qt::UTC)), GetParam().suspended);
}

INSTANTIATE_TEST_SUITE_P(Gaps, SuspensionGapTest,
                         ::testing::Values(GapCase{35000ms, true}, GapCase{34900ms, false}, GapCase{5000ms, false}));

}  // namespace
}  // namespace brelo
