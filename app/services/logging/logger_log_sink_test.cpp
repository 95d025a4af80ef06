#include "app/services/logging/logger_log_sink.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

TEST(LoggerLogSinkTest, LinesReachTheLoggerAtTheirLevelWithTheirError) {
    testing::FakeClock clock;
    LoggerSettings settings;
    settings.enabled = true;
    settings.useHistory = true;
    auto logger = std::make_shared<Logger>(settings, nullptr, clock);
    LoggerLogSink sink(logger);

    sink.info("NTP offset 12 ms");
    sink.error("Sync failed", std::make_exception_ptr(std::runtime_error("socket closed")));
    sink.debug("tick");

    ASSERT_EQ(logger->history().size(), 3u);
    EXPECT_EQ(logger->history()[0].level, LogLevel::info);
    EXPECT_EQ(logger->history()[0].message, "NTP offset 12 ms");
    EXPECT_EQ(logger->history()[1].level, LogLevel::error);
    EXPECT_EQ(logger->history()[1].error, std::optional<std::string>("socket closed"));
    EXPECT_EQ(logger->history()[2].level, LogLevel::debug);
}

}  // namespace
}  // namespace brelo
