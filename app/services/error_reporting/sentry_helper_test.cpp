#include "app/services/error_reporting/sentry_helper.h"

#include "app/utils/spawn.h"
#include "testing/fake_clock.h"
#include "testing/fake_sentry_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brelo {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

SentryDeviceFacts readyTill() {
    SentryDeviceFacts facts;
    facts.role = "master";
    facts.deviceId = "dev-01";
    facts.deviceName = "Bar till";
    facts.storeName = "Harbour Café";
    facts.locationName = "Valletta";
    facts.posDeviceId = 17;
    facts.locationId = 3;
    return facts;
}

class SentryHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        SentryClient::Options options;
        options.dsn = server.dsn();
        options.release = SentryHelper::kRelease;
        options.environment = "staging";
        client = std::make_unique<SentryClient>(options, clock);
        SentryHelper::install(client.get(), [this] { return identity; }, &clock);
    }
    void TearDown() override { SentryHelper::uninstall(); }

    std::vector<json> sentMetrics() {
        client->flush();
        EXPECT_TRUE(server.waitForEnvelopes(1));
        return server.metrics();
    }

    testing::FakeSentryServer server;
    testing::FakeClock clock;
    std::unique_ptr<SentryClient> client;
    std::optional<SentryDeviceFacts> identity;
};

TEST_F(SentryHelperTest, UnknownIdentityGivesTheSixTextAttributes) {
    const auto attributes = SentryHelper::getLogAttributes();
    EXPECT_EQ(attributes.keys(), (std::vector<std::string>{"brelo_release", "brelo_role_name", "brelo_device",
                                                           "brelo_device_friendly_name", "brelo_store_name",
                                                           "brelo_location_name"}));
    EXPECT_EQ(attributes.find("brelo_release")->value, "brelo_pos@5.40.0");
    for (const auto* key : {"brelo_role_name", "brelo_device", "brelo_device_friendly_name", "brelo_store_name",
                            "brelo_location_name"}) {
        EXPECT_EQ(*attributes.find(key), TypedAttribute::string("unknown")) << key;
    }
}

TEST_F(SentryHelperTest, ReadyIdentityAddsIntegersAndATillWithoutLocationHasNone) {
    identity = readyTill();
    identity->patchNumber = 4;
    auto attributes = SentryHelper::getLogAttributes();
    EXPECT_EQ(attributes.toJson(), json::parse(R"({
        "brelo_release": {"value": "brelo_pos@5.40.0", "type": "string"},
        "brelo_role_name": {"value": "master", "type": "string"},
        "brelo_device": {"value": "dev-01", "type": "string"},
        "brelo_device_friendly_name": {"value": "Bar till", "type": "string"},
        "brelo_store_name": {"value": "Harbour Café", "type": "string"},
        "brelo_location_name": {"value": "Valletta", "type": "string"},
        "brelo_device_id": {"value": 17, "type": "integer"},
        "brelo_location_id": {"value": 3, "type": "integer"},
        "brelo_patch_number": {"value": 4, "type": "integer"}})"));
    identity->locationName.reset();
    identity->locationId.reset();
    attributes = SentryHelper::getLogAttributes();
    EXPECT_EQ(attributes.find("brelo_location_name")->value, "unknown");
    EXPECT_EQ(attributes.find("brelo_location_id"), nullptr);
}

struct MetricCase {
    std::string label;
    std::function<void()> call;
    // name, kind, value, unit (null when none), own attributes (after the common ones)
    json expected;
};
void PrintTo(const MetricCase& c, std::ostream* os) { *os << c.label; }

class SentryMetricTable : public SentryHelperTest, public ::testing::WithParamInterface<MetricCase> {};

TEST_P(SentryMetricTable, RecordsItsMetricsWithTheirAttributes) {
    identity = readyTill();
    GetParam().call();
    const auto metrics = sentMetrics();
    const json& expected = GetParam().expected;
    ASSERT_EQ(metrics.size(), expected.size());
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        const json& metric = metrics[i];
        const json& want = expected[i];
        EXPECT_EQ(metric["name"], want[0]);
        EXPECT_EQ(metric["type"], want[1]);
        EXPECT_DOUBLE_EQ(metric["value"].get<double>(), want[2].get<double>()) << want[0];
        if (want[3].is_null()) EXPECT_FALSE(metric.contains("unit")) << want[0];
        else EXPECT_EQ(metric["unit"], want[3]);
        json own = json::object();
        int index = 0;
        for (auto it = metric["attributes"].begin(); it != metric["attributes"].end(); ++it, ++index) {
            if (index < 8) continue;  // the common attributes of a ready till without patch
            own[it.key()] = it.value();
        }
        EXPECT_EQ(own, want[4]) << want[0];
        EXPECT_EQ(metric["attributes"]["brelo_device_id"]["value"], 17);
    }
}

json str(const std::string& v) { return {{"value", v}, {"type", "string"}}; }
json integer(std::int64_t v) { return {{"value", v}, {"type", "integer"}}; }
json boolean(bool v) { return {{"value", v}, {"type", "boolean"}}; }

INSTANTIATE_TEST_SUITE_P(
    Metrics, SentryMetricTable,
    ::testing::Values(
        MetricCase{"startup", [] { SentryHelper::recordAppStartup(1999us); },
                   json::array({json::array({"pos.app.startup.duration_ms", "distribution", 1, "millisecond", json::object()})})},
        MetricCase{"login_success", [] { SentryHelper::recordAuthLoginSuccess(); },
                   json::array({json::array({"pos.auth.login.success", "counter", 1, nullptr, json::object()})})},
        MetricCase{"login_failure", [] { SentryHelper::recordAuthLoginFailure("wrong_pin"); },
                   json::array({json::array({"pos.auth.login.failure", "counter", 1, nullptr, {{"reason", str("wrong_pin")}}})})},
        MetricCase{"order_cancelled", [] { SentryHelper::recordOrderCancelled(std::nullopt); },
                   json::array({json::array({"pos.order.cancelled", "counter", 1, nullptr, json::object()})})},
        MetricCase{"order_submitted", [] { SentryHelper::recordOrderSubmitted("newOrder", "dineIn"); },
                   json::array({json::array({"pos.order.submitted", "counter", 1, nullptr,
                                             {{"order_type", str("dineIn")}, {"action", str("newOrder")}}})})},
        MetricCase{"transaction_completed",
                   [] { SentryHelper::recordCompletedTransaction(1234, "GBP", true, "takeaway", "card"); },
                   [] {
                       json own = {{"payment_method", str("card")}, {"order_type", str("takeaway")},
                                   {"currency", str("GBP")}, {"is_split_payment", boolean(true)}};
                       return json::array({json::array({"pos.transaction.completed", "counter", 1, nullptr, own}),
                                           json::array({"pos.transaction.amount", "distribution", 12.34, "GBP", own})});
                   }()},
        MetricCase{"transaction_failed", [] { SentryHelper::recordFailedTransaction("cash_machine"); },
                   json::array({json::array({"pos.transaction.failed", "counter", 1, nullptr, {{"payment_method", str("cash_machine")}}})})},
        MetricCase{"loyalty", [] { SentryHelper::recordLoyaltyRedeemed(1250); },
                   json::array({json::array({"pos.loyalty.redeemed", "counter", 1, nullptr, {{"currency", str("EUR")}}}),
                                json::array({"pos.loyalty.redeemed_amount", "distribution", 12.5, "EUR", {{"currency", str("EUR")}}})})},
        MetricCase{"cash_machine", [] { SentryHelper::recordCashMachineDispense(505, 2500999us); },
                   json::array({json::array({"pos.cash_machine.dispense.duration_ms", "distribution", 2500, "millisecond", {{"currency", str("EUR")}}}),
                                json::array({"pos.cash_machine.dispense.amount", "distribution", 5.05, "EUR", {{"currency", str("EUR")}}})})},
        MetricCase{"print_completed", [] { SentryHelper::recordPrintJobCompleted(80ms, "Production Ticket", "escpos"); },
                   [] {
                       json own = {{"job_type", str("Production Ticket")}, {"printer_type", str("escpos")}};
                       return json::array({json::array({"pos.print.job.completed", "counter", 1, nullptr, own}),
                                           json::array({"pos.print.job.duration_ms", "distribution", 80, "millisecond", own})});
                   }()},
        MetricCase{"print_failed", [] { SentryHelper::recordPrintJobFailed(3, "Open Drawer", std::nullopt, "SocketException"); },
                   json::array({json::array({"pos.print.job.failed", "counter", 1, nullptr,
                                             {{"job_type", str("Open Drawer")}, {"attempts", integer(3)}, {"reason", str("SocketException")}}})})},
        MetricCase{"push_completed", [] { SentryHelper::recordSyncPushCompleted(12); },
                   json::array({json::array({"pos.sync.push.completed", "counter", 1, nullptr, {{"mutation_count", integer(12)}}})})},
        MetricCase{"push_failed", [] { SentryHelper::recordSyncPushFailed(2, "409_conflict"); },
                   json::array({json::array({"pos.sync.push.failed", "counter", 1, nullptr,
                                             {{"mutation_count", integer(2)}, {"reason", str("409_conflict")}}})})},
        MetricCase{"resolution_kept", [] { SentryHelper::recordSyncPushResolution("stale_row_9", "merged", "orders"); },
                   json::array({json::array({"pos.sync.push.resolution", "counter", 1, nullptr,
                                             {{"resolution", str("merged")}, {"table", str("orders")}, {"reason", str("stale_row_9")}}})})},
        MetricCase{"resolution_free_text", [] { SentryHelper::recordSyncPushResolution("Row was deleted", "rejected", "orders"); },
                   json::array({json::array({"pos.sync.push.resolution", "counter", 1, nullptr,
                                             {{"resolution", str("rejected")}, {"table", str("orders")}, {"reason", str("other")}}})})},
        MetricCase{"resolution_none", [] { SentryHelper::recordSyncPushResolution(std::nullopt, "applied", "orders"); },
                   json::array({json::array({"pos.sync.push.resolution", "counter", 1, nullptr,
                                             {{"resolution", str("applied")}, {"table", str("orders")}}})})},
        MetricCase{"outbox", [] { SentryHelper::recordSyncOutboxSize(40); },
                   json::array({json::array({"pos.sync.outbox.size", "gauge", 40, nullptr, json::object()})})},
        MetricCase{"delta", [] { SentryHelper::recordSyncDeltaApply(3500us, 1, "single"); },
                   json::array({json::array({"pos.sync.delta.apply.duration_ms", "distribution", 3, "millisecond",
                                             {{"entry_count", integer(1)}, {"mode", str("single")}}})})},
        MetricCase{"drift", [] { SentryHelper::recordClockDrift(-250); },
                   json::array({json::array({"pos.clock.drift_ms", "gauge", -250, "millisecond", json::object()})})},
        MetricCase{"ntp_with_drift", [] { SentryHelper::recordNtpHealth(12, true, -7); },
                   json::array({json::array({"pos.clock.ntp_offset_ms", "gauge", 12, "millisecond", {{"ntp_synced", boolean(true)}}}),
                                json::array({"pos.clock.ntp_server_drift_ms", "gauge", -7, "millisecond", {{"ntp_synced", boolean(true)}}})})},
        MetricCase{"ntp_without_drift", [] { SentryHelper::recordNtpHealth(12, false); },
                   json::array({json::array({"pos.clock.ntp_offset_ms", "gauge", 12, "millisecond", {{"ntp_synced", boolean(false)}}})})}),
    [](const auto& info) { return info.param.label; });

TEST(SentrySyncReasonKey, Boundaries) {
    EXPECT_TRUE(SentryHelper::_syncReasonKey("a"));
    EXPECT_TRUE(SentryHelper::_syncReasonKey("a" + std::string(63, 'b')));
    EXPECT_FALSE(SentryHelper::_syncReasonKey("a" + std::string(64, 'b')));
    EXPECT_FALSE(SentryHelper::_syncReasonKey("Stale"));
    EXPECT_FALSE(SentryHelper::_syncReasonKey("9lives"));
    EXPECT_FALSE(SentryHelper::_syncReasonKey("two words"));
    EXPECT_FALSE(SentryHelper::_syncReasonKey(""));
}

TEST_F(SentryHelperTest, NtpHealthAddsABreadcrumbWithoutDriftWhenNotGiven) {
    SentryHelper::recordNtpHealth(12, false);
    ASSERT_EQ(client->breadcrumbs().size(), 1u);
    const auto& crumb = client->breadcrumbs().back();
    EXPECT_EQ(crumb.message, "NTP clock health");
    EXPECT_EQ(crumb.category, "clock");
    EXPECT_EQ(*crumb.data, json::parse(R"({"ntp_synced": false, "ntp_offset_ms": 12})"));
}

TEST_F(SentryHelperTest, CaptureMessageSendsDeviceContextExtrasUserAndBreadcrumbs) {
    identity = readyTill();
    SentryHelper::setDeviceUser("Ana Borg", "u-9");
    SentryHelper::addUserActionBreadcrumb("User authenticated", "auth", json{{"user_id", "u-9"}});
    bool done = false;
    spawn([&]() -> QCoro::Task<void> {
        json extras = {{"zeta", 1}, {"alpha", "two"}};
        co_await SentryHelper::captureMessage("Data folder is content-indexed", std::move(extras), SentryLevel::warning);
        done = true;
    });
    ASSERT_TRUE(done);
    ASSERT_TRUE(server.waitForEnvelopes(1));
    const auto& envelope = server.envelopes()[0];
    EXPECT_NE(envelope.auth.indexOf("sentry_key=0123456789abcdef0123456789abcdef"), -1);
    EXPECT_EQ(envelope.header["dsn"], server.dsn());
    const auto events = server.events();
    ASSERT_EQ(events.size(), 1u);
    const json& event = events[0];
    EXPECT_EQ(event["level"], "warning");
    EXPECT_EQ(event["message"]["formatted"], "Data folder is content-indexed");
    EXPECT_EQ(event["release"], "brelo_pos@5.40.0");
    EXPECT_EQ(event["environment"], "staging");
    EXPECT_EQ(event["contexts"]["Device Context"], json::parse(R"({"role": "master", "device_id": "dev-01",
        "device_name": "Bar till", "store": "Harbour Café", "location": "Valletta"})"));
    EXPECT_EQ(event["extra"].dump(), R"({"zeta":1,"alpha":"two"})");
    EXPECT_EQ(event["user"]["id"], "device:17");
    EXPECT_EQ(event["user"]["username"], "Bar till");
    EXPECT_EQ(event["user"]["data"].dump(),
              R"({"pos_device_id":17,"device_friendly_name":"Bar till","store_name":"Harbour Café","role":"master","staff_user_id":"u-9","staff_name":"Ana Borg"})");
    EXPECT_EQ(event["tags"]["staff_user_id"], "u-9");
    ASSERT_EQ(event["breadcrumbs"]["values"].size(), 1u);
    EXPECT_EQ(event["breadcrumbs"]["values"][0]["category"], "auth");
    EXPECT_EQ(event["breadcrumbs"]["values"][0]["data"]["user_id"], "u-9");
    EXPECT_FALSE(event.contains("attachments"));
}

TEST_F(SentryHelperTest, SignOutKeepsTheTillAsUserAndDropsTheStaffTag) {
    SentryHelper::setDeviceUser("Ana", "u-9");
    EXPECT_FALSE(client->user()) << "before the identity is ready nothing changes";
    identity = readyTill();
    SentryHelper::setDeviceUser("Ana", "u-9");
    SentryHelper::setDeviceUser();
    ASSERT_TRUE(client->user());
    EXPECT_EQ(client->user()->id, "device:17");
    EXPECT_FALSE(client->user()->data.contains("staff_user_id"));
    EXPECT_FALSE(client->tags().contains("staff_user_id"));
}

TEST(SentryClientTest, LogsAndMetricsAreBatchedAndFlushedByTheTimer) {
    testing::FakeSentryServer server;
    testing::FakeClock clock;
    SentryClient::Options options;
    options.dsn = server.dsn();
    SentryClient client(options, clock);
    Attributes attributes;
    attributes.set("k", TypedAttribute::string("v"));
    client.log(SentryLogLevel::warn, "one", attributes);
    client.log(SentryLogLevel::error, "two", attributes);
    EXPECT_EQ(client.pendingEnvelopes(), 0u);
    clock.advance(5s);
    ASSERT_TRUE(server.waitForEnvelopes(1));
    const auto logs = server.logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]["level"], "warn");
    EXPECT_EQ(logs[1]["body"], "two");
    EXPECT_EQ(logs[0]["attributes"]["k"], json::parse(R"({"value": "v", "type": "string"})"));
    EXPECT_EQ(server.malformed(), 0);
}

TEST(SentryClientTest, WithoutAValidAddressNothingIsSent) {
    for (const std::string dsn : {"", "not a url", "https://host.example/1", "https://key@/1"}) {
        SentryClient::Options options;
        options.dsn = dsn;
        SentryClient client(options);
        EXPECT_FALSE(client.isEnabled()) << dsn;
        client.captureMessage("x", SentryLevel::info);
        EXPECT_EQ(client.pendingEnvelopes(), 0u);
    }
    EXPECT_EQ(SentryDsn::parse("https://abc@o1.ingest.example:8443/sub/42")->envelopeUrl.toString(),
              "https://o1.ingest.example:8443/sub/api/42/envelope/");
}

TEST(SentryClientTest, AnUnreachableServiceDropsTheOldestBeyondTheBound) {
    SentryClient::Options options;
    options.dsn = "http://key@127.0.0.1:9/1";  // discard port: nobody listens
    options.maxQueuedEnvelopes = 3;
    SentryClient client(options);
    for (int i = 0; i < 10; ++i) client.captureMessage("m" + std::to_string(i), SentryLevel::error);
    EXPECT_EQ(client.pendingEnvelopes(), 4u);  // one in flight, three queued
}

}  // namespace
}  // namespace brelo
