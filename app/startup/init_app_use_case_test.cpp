#include "app/startup/init_app_use_case.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

struct RecordingLog final : LogSink {
    std::vector<std::string> lines;
    void log(LogLevel level, const std::string& message, std::exception_ptr) override {
        lines.push_back((level == LogLevel::error ? "E " : "I ") + message);
    }
};

DeviceRecord device(std::int64_t id, std::optional<std::int64_t> locationId) {
    DeviceRecord record;
    record.id = id;
    if (locationId) record.location = DeviceRecord::Location{locationId, "Main"};
    return record;
}

struct InitFixture {
    testing::FakeClock clock;
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    InitAppTasks tasks;
    std::vector<bool> fullScreenCalls;

    InitFixture() {
        tasks.setFullScreen = [this](bool on) -> QCoro::Task<void> {
            fullScreenCalls.push_back(on);
            co_return;
        };
    }

    // The ids of the tasks that ran (their in-progress statuses), in order.
    static std::vector<std::string> ran(const InitAppRun& run) {
        std::vector<std::string> ids;
        for (const auto& s : run.statuses()) {
            if (s.state == InitTaskState::inProgress) ids.push_back(s.id);
        }
        return ids;
    }
};

TEST(InitAppUseCase, ATillWithoutADeviceRecordRunsOnlyTheDeviceFreeTasks) {
    InitFixture f;
    bool refreshed = false;
    bool scheduled = false;
    f.tasks.unifiedConfigRefresh = [&]() -> QCoro::Task<void> {
        refreshed = true;
        co_return;
    };
    f.tasks.startScheduledJobs = [&]() -> QCoro::Task<void> {
        scheduled = true;
        co_return;
    };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(InitAppContext{});
    ASSERT_TRUE(run->isClosed());
    EXPECT_THAT(InitFixture::ran(*run),
                ElementsAre("check_updates", "cleanup_queue", "sweep_split_carts", "vat_cache", "measurement_unit_cache",
                            "price_list_switches", "print_route_cache", "clock_drift"));
    EXPECT_FALSE(refreshed);
    EXPECT_FALSE(scheduled);
    EXPECT_THAT(f.log->lines, ::testing::Contains("E Location ID is null"));
    EXPECT_THAT(f.log->lines, ::testing::Contains("E Pos Device ID is null"));
    EXPECT_THAT(f.log->lines, ::testing::Contains("I Init App."));
    EXPECT_EQ(run->updateResult(), CombinedUpdateResult{});
}

TEST(InitAppUseCase, AFailingTaskIsReportedAndTheNextOneStillRuns) {
    InitFixture f;
    bool unitsLoaded = false;
    f.tasks.vatCacheInit = []() -> QCoro::Task<void> {
        throw std::runtime_error("vat table missing");
        co_return;
    };
    f.tasks.measurementUnitCacheInit = [&]() -> QCoro::Task<void> {
        unitsLoaded = true;
        co_return;
    };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(InitAppContext{});
    EXPECT_TRUE(unitsLoaded);
    const auto& statuses = run->statuses();
    auto vatError = std::find_if(statuses.begin(), statuses.end(), [](const InitTaskStatus& s) {
        return s.id == "vat_cache" && s.state == InitTaskState::error;
    });
    ASSERT_NE(vatError, statuses.end());
    EXPECT_EQ(vatError->label, "Loading VAT cache");
    EXPECT_EQ(vatError->detail, "vat table missing");
    EXPECT_THAT(f.log->lines, ::testing::Contains("E Error: Loading VAT cache"));
}

TEST(InitAppUseCase, AHangingUpdateCheckIsAbandonedAfterTenSeconds) {
    InitFixture f;
    f.tasks.checkForAllUpdates = [&f]() -> QCoro::Task<CombinedUpdateResult> {
        co_await f.clock.sleep(std::chrono::hours(1));
        co_return CombinedUpdateResult{"update available", std::nullopt, std::nullopt};
    };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(InitAppContext{});
    EXPECT_FALSE(run->isClosed());
    EXPECT_FALSE(run->updateResult().has_value());
    f.clock.advance(9999ms);
    EXPECT_FALSE(run->isClosed());
    f.clock.advance(1ms);
    EXPECT_TRUE(run->isClosed());
    ASSERT_TRUE(run->updateResult().has_value());
    EXPECT_EQ(*run->updateResult(), CombinedUpdateResult{});
    EXPECT_EQ(run->statuses().back(), (InitTaskStatus{"check_updates", "Checking for app updates", InitTaskState::completed, std::nullopt}));
    f.clock.advance(std::chrono::hours(1));  // the late answer changes nothing
    EXPECT_EQ(*run->updateResult(), CombinedUpdateResult{});
}

TEST(InitAppUseCase, AFailedUpdateCheckYieldsTheEmptyResult) {
    InitFixture f;
    f.tasks.checkForAllUpdates = []() -> QCoro::Task<CombinedUpdateResult> {
        throw std::runtime_error("feed down");
        co_return CombinedUpdateResult{};
    };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(InitAppContext{});
    EXPECT_TRUE(run->isClosed());
    EXPECT_EQ(run->updateResult(), CombinedUpdateResult{});
    EXPECT_THAT(f.log->lines, ::testing::Contains("E Error during update checks"));
}

TEST(InitAppUseCase, ADeviceRunsEveryTaskAndGoesFullScreenWithoutASetting) {
    InitFixture f;
    f.tasks.initTopology = [](DeviceRecord record, InitStatusSink sink) -> QCoro::Task<void> {
        sink({"topology", "Initializing device topology", InitTaskState::inProgress, "role of " + std::to_string(record.id)});
        co_return;
    };
    std::optional<std::int64_t> configuredDevice;
    f.tasks.posConfigInit = [&](std::int64_t id) -> QCoro::Task<void> {
        configuredDevice = id;
        co_return;
    };
    bool migrated = false;
    InitAppContext context;
    context.deviceRecord = [] { return std::optional<DeviceRecord>(device(7, 3)); };
    context.mounted = [] { return true; };
    context.migrateLegacyStoredSettings = [&] { migrated = true; };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(context);
    EXPECT_THAT(InitFixture::ran(*run),
                ElementsAre("check_updates", "cleanup_queue", "sweep_split_carts", "topology", "topology", "vat_cache",
                            "measurement_unit_cache", "price_list_switches", "print_route_cache", "clock_drift",
                            "pos_config", "unified_config", "scheduled_jobs", "resume_loyalty_conversions",
                            "display_config"));
    EXPECT_EQ(configuredDevice, 7);
    EXPECT_TRUE(migrated);
    EXPECT_THAT(f.fullScreenCalls, ElementsAre(true));
    EXPECT_THAT(f.log->lines, ::testing::Contains("I Location: 3"));
    EXPECT_THAT(f.log->lines, ::testing::Contains("I POS Device ID: 7"));
    EXPECT_THAT(f.log->lines, ::testing::Contains("I Fullscreen config: is_enabled=true"));
}

TEST(InitAppUseCase, AClosedStatusScreenSkipsTheSettingsMigrationButNotTheDisplay) {
    InitFixture f;
    f.tasks.fullscreenSetting = [] { return std::optional<bool>(false); };
    bool migrated = false;
    InitAppContext context;
    context.deviceRecord = [] { return std::optional<DeviceRecord>(device(7, 3)); };
    context.mounted = [] { return false; };
    context.migrateLegacyStoredSettings = [&] { migrated = true; };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(context);
    EXPECT_FALSE(migrated);
    EXPECT_EQ(InitFixture::ran(*run).back(), "display_config");
    EXPECT_TRUE(f.fullScreenCalls.empty());
    EXPECT_THAT(f.log->lines, ::testing::Contains("I Fullscreen config: is_enabled=false"));
}

TEST(InitAppUseCase, AFailureOutsideTheTasksEndsTheSequenceAndClosesTheStream) {
    InitFixture f;
    InitAppContext context;
    context.deviceRecord = []() -> std::optional<DeviceRecord> { throw std::runtime_error("no device identity"); };
    InitAppUseCase useCase(f.tasks, f.log, f.clock);
    auto run = useCase.call(context);
    EXPECT_TRUE(run->isClosed());
    EXPECT_EQ(run->statuses().back().state, InitTaskState::error);
    EXPECT_EQ(run->statuses().back().detail, "no device identity");
    EXPECT_THAT(f.log->lines, ::testing::Contains("E Error during app initialization"));
    EXPECT_EQ(run->updateResult(), CombinedUpdateResult{});
}

TEST(InitAppRun, AListenerSetLateReceivesTheBufferedStatuses) {
    InitAppRun run;
    run.add({"a", "A", InitTaskState::inProgress, std::nullopt});
    run.add({"a", "A", InitTaskState::completed, std::nullopt});
    std::vector<InitTaskState> seen;
    run.setStatusListener([&](const InitTaskStatus& s) { seen.push_back(s.state); });
    run.add({"b", "B", InitTaskState::inProgress, std::nullopt});
    run.close();
    run.add({"c", "C", InitTaskState::inProgress, std::nullopt});
    EXPECT_THAT(seen, ElementsAre(InitTaskState::inProgress, InitTaskState::completed, InitTaskState::inProgress));
    EXPECT_TRUE(run.completeUpdate({}));
    EXPECT_FALSE(run.completeUpdate({"again", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace brelo
