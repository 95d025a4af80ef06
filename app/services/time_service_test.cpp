#include "app/services/time_service.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fake_sntp_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::FakeClock;
using testing::FakeSntpServer;
using testing::SntpReplyShape;

void waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ManualResume final : public AppResumeSource {
public:
    void subscribeResumed(std::function<void()> onResumed) override { listeners.push_back(std::move(onResumed)); }
    void resume() {
        for (auto& listener : listeners) listener();
    }
    std::vector<std::function<void()>> listeners;
};

class TimeServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<TimeService> makeService(std::chrono::milliseconds timeout = 2000ms) {
        TimeServiceSettings settings;
        settings.server = "127.0.0.1";
        settings.port = server.port();
        settings.timeout = timeout;
        return std::make_shared<TimeService>(lifecycle, log, preferences, clock, settings);
    }

    FakeClock clock;  // stands still, so T4 equals T1
    FakeSntpServer server;
    std::shared_ptr<ManualResume> lifecycle = std::make_shared<ManualResume>();
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::shared_ptr<MemoryKeyValueStore> preferences = std::make_shared<MemoryKeyValueStore>();
};

TEST_F(TimeServiceTest, AServerOneSecondAheadGivesAnOffsetOf1000msAndPersistsIt) {
    server.setReplies({SntpReplyShape::ahead(1s)});
    auto service = makeService();
    awaitTask(service->syncNow());
    EXPECT_EQ(service->offset(), 1000ms);
    EXPECT_TRUE(service->isSynced());
    EXPECT_EQ(preferences->getInt(TimeService::kOffsetKey), 1000);
    EXPECT_EQ(service->utcNow().toMSecsSinceEpoch(), clock.nowMillis() + 1000);
    EXPECT_TRUE(log->contains("TimeService synced: offset=1000ms (now="));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].size(), 48);
    EXPECT_EQ(static_cast<unsigned char>(server.requests()[0][0]), 0x1B);
}

TEST_F(TimeServiceTest, EachDifferenceIsTruncatedToWholeMillisecondsBeforeHalving) {
    SntpReplyShape shape;
    shape.receiveAfterRequest = 1900us;
    shape.transmitAfterRequest = 900us;
    server.setReplies({shape});
    auto service = makeService();
    awaitTask(service->syncNow());
    EXPECT_TRUE(service->isSynced());
    EXPECT_EQ(service->offset(), 0ms);
}

TEST_F(TimeServiceTest, ANegativeOffsetIsPersistedAndSurvivesARestart) {
    server.setReplies({SntpReplyShape::ahead(-1500ms)});
    awaitTask(makeService()->syncNow());
    EXPECT_EQ(preferences->getInt(TimeService::kOffsetKey), -1500);

    server.setReplies({});  // the next start finds no server
    auto restarted = makeService(200ms);
    EXPECT_FALSE(restarted->isSynced());
    awaitTask(restarted->init());
    EXPECT_TRUE(restarted->isSynced());
    EXPECT_EQ(restarted->offset(), -1500ms);
}

struct IgnoredReplyCase {
    const char* name;
    SntpReplyShape shape;
};

void PrintTo(const IgnoredReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class IgnoredReplyTest : public TimeServiceTest, public ::testing::WithParamInterface<IgnoredReplyCase> {};

TEST_P(IgnoredReplyTest, IsIgnoredAndTheExchangeTimesOutKeepingTheOffset) {
    preferences->setInt(TimeService::kOffsetKey, 250);
    server.setReplies({GetParam().shape});
    auto service = makeService(300ms);
    awaitTask(service->init());
    awaitTask(service->syncNow());
    EXPECT_EQ(service->offset(), 250ms);
    EXPECT_TRUE(log->contains("TimeService NTP sync failed"));
    const auto& last = log->entries().back();
    EXPECT_EQ(last.errorText, "NTP request to 127.0.0.1 timed out");
    EXPECT_EQ(preferences->getInt(TimeService::kOffsetKey), 250);
}

SntpReplyShape shaped(std::function<void(SntpReplyShape&)> change) {
    SntpReplyShape shape = SntpReplyShape::ahead(1s);
    change(shape);
    return shape;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, IgnoredReplyTest,
    ::testing::Values(IgnoredReplyCase{"short_47_bytes", shaped([](auto& s) { s.length = 47; })},
                      IgnoredReplyCase{"originate_mismatch", shaped([](auto& s) { s.wrongOriginate = true; })},
                      IgnoredReplyCase{"stratum_0", shaped([](auto& s) { s.stratum = 0; })},
                      IgnoredReplyCase{"stratum_16", shaped([](auto& s) { s.stratum = 16; })},
                      IgnoredReplyCase{"client_mode", shaped([](auto& s) { s.mode = 3; })},
                      IgnoredReplyCase{"unsynchronised", shaped([](auto& s) { s.leap = 3; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeServiceTest, OnlyTheFirstAcceptedReplyCounts) {
    SntpReplyShape bad = SntpReplyShape::ahead(9s);
    bad.stratum = 0;
    server.setReplies({bad, SntpReplyShape::ahead(2s), SntpReplyShape::ahead(5s)});
    auto service = makeService();
    awaitTask(service->syncNow());
    EXPECT_EQ(service->offset(), 2000ms);
}

TEST_F(TimeServiceTest, WithoutAPersistedValueItIsUnsyncedAtZeroUntilAMeasurement) {
    server.setReplies({});
    auto service = makeService(200ms);
    awaitTask(service->init());
    EXPECT_FALSE(service->isSynced());
    EXPECT_EQ(service->offset(), 0ms);
}

TEST_F(TimeServiceTest, AResumeStartsANewMeasurement) {
    server.setReplies({SntpReplyShape::ahead(3s)});
    auto service = makeService();
    awaitTask(service->init());
    waitUntil([&] { return service->offset() == 3000ms; });
    server.setReplies({SntpReplyShape::ahead(4s)});
    lifecycle->resume();
    waitUntil([&] { return service->offset() == 4000ms; });
    EXPECT_EQ(service->offset(), 4000ms);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(NtpTimestamp, SecondsBelowThe1970MarkBelongToTheEraAfter2036) {
    QByteArray bytes(8, '\0');
    // seconds = 1000, fraction = half a second
    bytes[2] = char(0x03);
    bytes[3] = char(0xE8);
    bytes[4] = char(0x80);
    const std::int64_t millis = ntp::readTimestampMillis(bytes, 0);
    EXPECT_EQ(millis, (1000 + 4294967296LL - ntp::kSecondsFrom1900To1970) * 1000 + 500);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC),
              QDateTime(QDate(2036, 2, 7), QTime(6, 44, 56, 500), QTimeZone::utc()));
}

}  // namespace
}  // namespace brelo
