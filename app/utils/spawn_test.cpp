#include "app/utils/spawn.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace brelo {
namespace {

using namespace std::chrono_literals;

class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = setSpawnErrorHandler([this](std::string_view what, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reports.push_back(std::string(what) + ": " + e.what());
            } catch (...) {
                reports.push_back(std::string(what) + ": ?");
            }
        });
    }
    void TearDown() override { setSpawnErrorHandler(std::move(_previous)); }

    std::vector<std::string> reports;

private:
    SpawnErrorHandler _previous;
};

TEST_F(SpawnTest, ErrorThrownBeforeTheFirstSuspensionIsReported) {
    spawn([]() -> QCoro::Task<void> {
        throw std::runtime_error("boom");
        co_return;
    }, "print job");
    EXPECT_EQ(reports, (std::vector<std::string>{"print job: boom"}));
}

TEST_F(SpawnTest, ErrorThrownAfterAWaitIsReported) {
    testing::FakeClock clock;
    spawn([&clock]() -> QCoro::Task<void> {
        co_await clock.sleep(10ms);
        throw std::runtime_error("late");
    }, "sync");
    EXPECT_TRUE(reports.empty());
    clock.advance(10ms);
    EXPECT_EQ(reports, (std::vector<std::string>{"sync: late"}));
}

TEST_F(SpawnTest, CapturesOfALambdaLiveUntilItsCoroutineEnds) {
    testing::FakeClock clock;
    auto shared = std::make_shared<int>(41);
    std::weak_ptr<int> weak = shared;
    int result = 0;
    spawn([&clock, &result, value = std::move(shared)]() -> QCoro::Task<void> {
        co_await clock.sleep(5ms);
        result = *value + 1;
    });
    EXPECT_FALSE(weak.expired());
    clock.advance(5ms);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SpawnTest, AThrowingReporterDoesNotEscape) {
    setSpawnErrorHandler([](std::string_view, std::exception_ptr) { throw std::logic_error("reporter broke"); });
    EXPECT_NO_THROW(spawn([]() -> QCoro::Task<void> {
        throw std::runtime_error("boom");
        co_return;
    }));
}

}  // namespace
}  // namespace brelo
