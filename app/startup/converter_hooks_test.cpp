// The converters' hooks as the start-up installs them: unknown SKU types reach error
// reporting once per text (from the database's worker thread too), invalid table types reach
// the in-app log.

#include "app/startup/converter_hooks.h"

#include "app/database/generated/enums.h"
#include "app/services/error_reporting/sentry_client.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/services/logging/logger.h"
#include "testing/fake_clock.h"
#include "testing/fake_sentry_server.h"
#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brelo {
namespace {

class ConverterHooksTest : public ::testing::Test {
protected:
    void TearDown() override {
        db::setUnknownSkuTypeReporter(nullptr);
        db::setConverterErrorLog(std::move(_previousLog));
        SentryHelper::uninstall();
    }

    std::unique_ptr<SentryClient> clientFor(std::string dsn) {
        SentryClient::Options options;
        options.dsn = std::move(dsn);
        options.release = SentryHelper::kRelease;
        options.environment = "staging";
        auto client = std::make_unique<SentryClient>(options, _clock);
        SentryHelper::install(client.get(), {}, &_clock);
        return client;
    }

    // The "sku_type" of every reported unknown SKU type, in order.
    std::vector<std::string> reportedSkuTypes() const {
        std::vector<std::string> types;
        for (const auto& event : _server.events()) {
            EXPECT_EQ(event["message"]["formatted"], "Unknown sku code type, read as CUSTOM");
            EXPECT_EQ(event["level"], "warning");
            types.push_back(event["extra"]["sku_type"].get<std::string>());
        }
        return types;
    }

    testing::FakeSentryServer _server;
    testing::FakeClock _clock;
    db::ConverterErrorLog _previousLog = db::setConverterErrorLog(nullptr);
};

TEST_F(ConverterHooksTest, ReportsEachUnknownSkuTypeOnceFromAnyThread) {
    auto client = clientFor(_server.dsn());
    installUnknownSkuTypeReporter(client.get());
    EXPECT_EQ(db::unknownSkuType("HOOK_PLU8"), db::SkuTypeEnum::custom);
    EXPECT_EQ(db::unknownSkuType("HOOK_PLU8"), db::SkuTypeEnum::custom);
    std::thread worker([] { db::unknownSkuType("HOOK_EAN99"); });
    worker.join();
    ASSERT_TRUE(_server.waitForEnvelopes(2));
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(reportedSkuTypes(), (std::vector<std::string>{"HOOK_PLU8", "HOOK_EAN99"}));
}

TEST_F(ConverterHooksTest, WithReportingOffATextIsReportedOnceReportingIsOn) {
    auto disabled = clientFor("");
    installUnknownSkuTypeReporter(disabled.get());
    EXPECT_EQ(db::unknownSkuType("HOOK_LATE"), db::SkuTypeEnum::custom);
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(_server.envelopes().empty());

    auto enabled = clientFor(_server.dsn());
    installUnknownSkuTypeReporter(enabled.get());
    db::unknownSkuType("HOOK_LATE");
    ASSERT_TRUE(_server.waitForEnvelopes(1));
    EXPECT_EQ(reportedSkuTypes(), std::vector<std::string>{"HOOK_LATE"});
}

TEST_F(ConverterHooksTest, InvalidTableTypesGoToTheInAppLogFromAnyThread) {
    LoggerSettings settings;
    settings.useHistory = true;
    auto logger = std::make_shared<AppLogger>(settings, nullptr, _clock);
    installConverterErrorLog(logger);
    EXPECT_EQ(db::invalidTableType("ROUND"), std::nullopt);
    std::thread worker([] { db::invalidTableType("OVAL"); });
    worker.join();
    ASSERT_TRUE(testing::processEventsUntil([&] { return logger->history().size() == 2; }));
    EXPECT_EQ(logger->history()[0].message, "Invalid TableTypeEnum value from DB: ROUND");
    EXPECT_EQ(logger->history()[0].level, LogLevel::error);
    EXPECT_EQ(logger->history()[1].message, "Invalid TableTypeEnum value from DB: OVAL");
}

}  // namespace
}  // namespace brelo
