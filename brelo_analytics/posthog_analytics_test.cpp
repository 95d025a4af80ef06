#include "brelo_analytics/posthog_analytics.h"

#include "testing/fake_clock.h"
#include "testing/fake_posthog_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

const std::string kKey = "phc_" + std::string(44, 'a');

// A coroutine that runs by itself to its end; what it throws fails the test.
struct DetachedRun {
    struct promise_type {
        DetachedRun get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { ADD_FAILURE() << "detached test work threw"; }
    };
};

// Starts `body` at once; the callable (and so a lambda's captures) lives until its task ends.
template <typename F>
DetachedRun startDetached(F body) {
    co_await body();
}

// Runs the event loop until `done` holds or `timeoutMs` passed.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

class CallQueueTest : public ::testing::Test {
protected:
    async::Sleeper sleeper() {
        return [this](std::chrono::milliseconds d) -> QCoro::Task<void> { co_await clock.sleep(d); };
    }
    testing::FakeClock clock;
    std::vector<std::string> log;
};

TEST_F(CallQueueTest, AHangingCallIsAbandonedAfterItsTimeoutAndTheQueueMovesOn) {
    AnalyticsCallQueue queue("PostHog", sleeper(), [this](const std::string& l) { log.push_back(l); });
    std::vector<std::string> ran;
    int finished = 0;
    startDetached([&]() -> QCoro::Task<void> {
        AnalyticsCallQueue::Call call = [&]() -> QCoro::Task<void> {
            ran.push_back("hang");
            co_await clock.sleep(1h);
        };
        co_await queue.run("close", std::move(call));
        ++finished;
    });
    startDetached([&]() -> QCoro::Task<void> {
        AnalyticsCallQueue::Call call = [&]() -> QCoro::Task<void> {
            ran.push_back("throws");
            throw std::runtime_error("client not ready");
            co_return;
        };
        co_await queue.run("track order_paid", std::move(call));
        ++finished;
    });
    startDetached([&]() -> QCoro::Task<void> {
        AnalyticsCallQueue::Call call = [&]() -> QCoro::Task<void> {
            ran.push_back("screen");
            co_return;
        };
        co_await queue.run("screen register", std::move(call));
        ++finished;
    });
    EXPECT_EQ(ran, (std::vector<std::string>{"hang"}));
    clock.advance(4999ms);
    EXPECT_EQ(ran.size(), 1u);
    clock.advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"hang", "throws", "screen"}));
    EXPECT_EQ(finished, 3);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("PostHog close failed", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("PostHog track order_paid failed", 0), 0u) << log[1];
}

class PostHogTest : public CallQueueTest {
protected:
    PostHogAnalytics::Dependencies deps(const std::string& host) {
        return {host, sleeper(), [this](const std::string& l) { log.push_back(l); },
                [this] { return clock.nowMicros(); }};
    }
    void run(std::function<QCoro::Task<void>()> body) {
        bool done = false;
        startDetached([&]() -> QCoro::Task<void> {
            co_await body();
            done = true;
        });
        ASSERT_TRUE(done);
    }
    testing::FakePostHogServer server;
};

TEST_F(PostHogTest, OffGivesTheNoopAndNoSetup) {
    auto analytics = PostHogAnalytics::start(false, true, kKey, deps(server.host()));
    EXPECT_NE(dynamic_cast<NoopAnalytics*>(analytics.get()), nullptr);
}

TEST_F(PostHogTest, EventsScreensIdentityAndSuperPropertiesReachTheService) {
    auto analytics = PostHogAnalytics::start(true, true, "  " + kKey + " ", deps(server.host()));
    run([&]() -> QCoro::Task<void> {
        AnalyticsProperties till = {{"business", "harbour.brelo.example"}, {"device", 17}};
        co_await analytics->setSuperProperties(std::move(till));
        std::string screen = "register";
        co_await analytics->screen(std::move(screen));
        AnalyticsProperties person = {{"name", "Ana Borg"}, {"business", "harbour.brelo.example"}};
        std::string id = "harbour.brelo.example:staff:9";
        co_await analytics->identify(std::move(id), std::move(person));
        AnalyticsEvent paid{"order_paid", {{"method", "mixed"}, {"payment_count", 2}}};
        co_await analytics->track(std::move(paid));
        AnalyticsEvent closed{"till_session_closed", AnalyticsProperties::object()};
        co_await analytics->track(std::move(closed));
    });
    ASSERT_TRUE(server.waitForEvents(5));
    const auto& events = server.events();
    EXPECT_EQ(server.apiKeys().front(), kKey) << "the key is trimmed";
    EXPECT_EQ(events[0]["event"], "$screen");
    EXPECT_EQ(events[0]["properties"]["$screen_name"], "register");
    EXPECT_EQ(events[0]["properties"]["business"], "harbour.brelo.example");
    EXPECT_EQ(events[0]["properties"]["$process_person_profile"], false);
    EXPECT_EQ(events[1]["event"], "$identify");
    EXPECT_EQ(events[1]["distinct_id"], "harbour.brelo.example:staff:9");
    EXPECT_EQ(events[1]["properties"]["$anon_distinct_id"], events[0]["distinct_id"]);
    EXPECT_EQ(events[2]["event"], "$set");
    EXPECT_EQ(events[2]["properties"]["$set"], json::parse(R"({"name": "Ana Borg", "business": "harbour.brelo.example"})"));
    EXPECT_EQ(events[3]["event"], "order_paid");
    EXPECT_EQ(events[3]["properties"]["method"], "mixed");
    EXPECT_EQ(events[3]["properties"]["payment_count"], 2);
    EXPECT_EQ(events[3]["properties"]["device"], 17);
    EXPECT_FALSE(events[3]["properties"].contains("$process_person_profile"));
    EXPECT_EQ(events[4]["event"], "till_session_closed");
    EXPECT_EQ(events[4]["timestamp"], "2026-01-01T00:00:00.000Z");
    EXPECT_TRUE(log.empty());
}

TEST_F(PostHogTest, OptedOutSendsNothingUntilOptedIn) {
    auto analytics = PostHogAnalytics::start(true, false, kKey, deps(server.host()));
    run([&]() -> QCoro::Task<void> {
        AnalyticsEvent first{"order_opened", {{"has_table", true}}};
        co_await analytics->track(std::move(first));
        co_await analytics->setEnabled(true);
        AnalyticsEvent second{"order_opened", {{"has_table", false}}};
        co_await analytics->track(std::move(second));
    });
    ASSERT_TRUE(server.waitForEvents(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(server.events().size(), 1u);
    EXPECT_EQ(server.events()[0]["properties"]["has_table"], false);
}

TEST_F(PostHogTest, ResetForgetsTheIdentityAndSuperProperties) {
    auto analytics = PostHogAnalytics::start(true, true, kKey, deps(server.host()));
    run([&]() -> QCoro::Task<void> {
        AnalyticsProperties till = {{"business", "b"}};
        co_await analytics->setSuperProperties(std::move(till));
        std::string id = "b:staff:1";
        co_await analytics->identify(std::move(id), AnalyticsProperties::object());
        co_await analytics->reset();
        AnalyticsEvent out{"staff_signed_out", {{"reason", "idle"}}};
        co_await analytics->track(std::move(out));
    });
    ASSERT_TRUE(server.waitForEvents(2));
    const auto& last = server.events().back();
    EXPECT_NE(last["distinct_id"], "b:staff:1");
    EXPECT_FALSE(last["properties"].contains("business"));
}

TEST_F(PostHogTest, FailedBatchesAreKeptAndSentWithTheNext) {
    server.failNext(1);
    auto analytics = PostHogAnalytics::start(true, true, kKey, deps(server.host()));
    auto* adapter = static_cast<PostHogAnalytics*>(analytics.get());
    run([&]() -> QCoro::Task<void> {
        AnalyticsEvent first{"x_report_run", {{"printer", "rch"}}};
        co_await analytics->track(std::move(first));
    });
    ASSERT_TRUE(spinUntil([&] { return server.http().requests().size() == 1; }));
    ASSERT_TRUE(spinUntil([&] { return !adapter->client().isSending(); }));  // the refusal arrived
    EXPECT_TRUE(server.events().empty());
    EXPECT_EQ(adapter->client().queued(), 1u);
    run([&]() -> QCoro::Task<void> {
        AnalyticsEvent second{"z_report_run", {{"printer", "escpos"}}};
        co_await analytics->track(std::move(second));
    });
    ASSERT_TRUE(server.waitForEvents(2));
    EXPECT_EQ(server.events()[0]["event"], "x_report_run");
    EXPECT_EQ(server.events()[1]["event"], "z_report_run");
}

TEST_F(PostHogTest, CloseAgainstAHangingServiceIsAbandonedAndLaterCallsRun) {
    testing::SilentHttpServer silent;
    auto analytics = PostHogAnalytics::start(true, true, kKey, deps(silent.host()));
    bool closed = false;
    bool tracked = false;
    startDetached([&]() -> QCoro::Task<void> {
        AnalyticsEvent event{"till_session_closed", AnalyticsProperties::object()};
        co_await analytics->track(std::move(event));
        co_await analytics->close();
        closed = true;
    });
    startDetached([&]() -> QCoro::Task<void> {
        co_await analytics->setEnabled(false);
        tracked = true;
    });
    spinUntil([&] { return silent.connections() > 0; });
    EXPECT_EQ(silent.connections(), 1);
    EXPECT_FALSE(closed);
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(tracked);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("PostHog close failed", 0), 0u) << log[0];
}

TEST(PostHogConfigTest, Settings) {
    const auto config = PostHogAnalytics::configFor(" " + kKey + "\n", false, "https://ingest.example");
    EXPECT_EQ(config.apiKey, kKey);
    EXPECT_TRUE(config.optOut);
    EXPECT_EQ(config.personProfiles, "identified_only");
    EXPECT_EQ(config.maxQueueSize, 10000u);
    EXPECT_TRUE(config.captureApplicationLifecycleEvents);
    EXPECT_FALSE(config.preloadFeatureFlags || config.sendFeatureFlagEvents || config.surveys ||
                 config.sessionReplay || config.rageClicks);
    EXPECT_FALSE(AnalyticsSetup::isOn(""));
    EXPECT_TRUE(AnalyticsSetup::isOn(kKey));
}

}  // namespace
}  // namespace brelo
