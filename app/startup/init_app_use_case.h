#pragma once

// The named start-up tasks run once the first screen is up, with the update check beside
// them. Progress is a stream of task statuses; the update result comes separately.

#include "app/data/device_role_state.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

enum class InitTaskState { pending, inProgress, completed, error };

struct InitTaskStatus {
    std::string id;
    std::string label;
    InitTaskState state = InitTaskState::pending;
    std::optional<std::string> detail;
    bool operator==(const InitTaskStatus&) const = default;
};

// The update check's result; all three absent in the empty result.
struct CombinedUpdateResult {
    std::optional<std::string> installerFeedResult;
    std::optional<std::string> patchStatus;
    std::optional<std::string> patchError;
    bool operator==(const CombinedUpdateResult&) const = default;
};

// One run of the start-up tasks: its statuses (buffered until a listener is set, then passed
// on as they come), its end, and the update result, completed exactly once.
class InitAppRun {
public:
    void setStatusListener(std::function<void(const InitTaskStatus&)> listener);
    void setClosedListener(std::function<void()> listener);
    void setUpdateListener(std::function<void(const CombinedUpdateResult&)> listener);

    const std::vector<InitTaskStatus>& statuses() const { return _statuses; }
    bool isClosed() const { return _closed; }
    const std::optional<CombinedUpdateResult>& updateResult() const { return _update; }

    // Internal to the use case.
    void add(InitTaskStatus status);
    void close();
    bool completeUpdate(CombinedUpdateResult result);

private:
    std::vector<InitTaskStatus> _statuses;
    std::size_t _delivered = 0;
    bool _closed = false;
    std::optional<CombinedUpdateResult> _update;
    std::function<void(const InitTaskStatus&)> _onStatus;
    std::function<void()> _onClosed;
    std::function<void(const CombinedUpdateResult&)> _onUpdate;
};

using InitStatusSink = std::function<void(InitTaskStatus)>;

// The work of each task, from the subsystems that own it. An absent member is a task whose
// subsystem is not part of this build: it completes at once.
struct InitAppTasks {
    std::function<QCoro::Task<void>()> cleanupCompletedJobs;
    std::function<QCoro::Task<void>()> sweepOrphanedCarts;
    std::function<QCoro::Task<void>(DeviceRecord, InitStatusSink)> initTopology;
    std::function<QCoro::Task<void>()> vatCacheInit;
    std::function<QCoro::Task<void>()> measurementUnitCacheInit;
    std::function<QCoro::Task<void>()> priceListSwitches;
    std::function<QCoro::Task<void>()> printRouteCacheInit;
    // Sends the check and waits for its first state past the initial one.
    std::function<QCoro::Task<void>()> clockDriftCheck;
    // Initialises the POS configuration and waits for it to be loaded or failed.
    std::function<QCoro::Task<void>(std::int64_t deviceId)> posConfigInit;
    std::function<QCoro::Task<void>()> unifiedConfigRefresh;
    std::function<QCoro::Task<void>()> startScheduledJobs;
    std::function<void()> startLoyaltyVoucherWatcher;
    std::function<QCoro::Task<void>()> resumeLoyaltyConversions;
    // The configuration's "pos.display.fullscreen.is_enabled"; none when absent.
    std::function<std::optional<bool>()> fullscreenSetting;
    std::function<QCoro::Task<void>(bool)> setFullScreen;
    // The update check with the default track.
    std::function<QCoro::Task<CombinedUpdateResult>()> checkForAllUpdates;
};

// What the calling screen provides.
struct InitAppContext {
    // The till's device record as the device identity holds it; may throw.
    std::function<std::optional<DeviceRecord>()> deviceRecord;
    // Whether the calling screen is still shown.
    std::function<bool()> mounted;
    // Sends MigrateLegacyStoredSettings to the settings holder.
    std::function<void()> migrateLegacyStoredSettings;
};

class InitAppUseCase {
public:
    static constexpr std::chrono::seconds kUpdateWait{10};

    InitAppUseCase(InitAppTasks tasks, std::shared_ptr<LogSink> log, Clock& clock = systemClock());

    // Starts the work at once and returns its run.
    std::shared_ptr<InitAppRun> call(InitAppContext context);

    // Runs the whole sequence; completes when the status stream is closed.
    QCoro::Task<void> _initialize(std::shared_ptr<InitAppRun> run, InitAppContext context);

private:
    QCoro::Task<void> _runTask(InitAppRun& run, std::function<QCoro::Task<void>()> work, const char* id,
                               const char* label);
    QCoro::Task<void> _tasks(std::shared_ptr<InitAppRun> run, InitAppContext& context);

    InitAppTasks _tasks_;
    std::shared_ptr<LogSink> _log;
    Clock& _clock;
};

}  // namespace brelo
