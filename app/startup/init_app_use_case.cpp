#include "app/startup/init_app_use_case.h"

#include "app/startup/startup_runner.h"
#include "app/utils/spawn.h"
#include "brelo_core/async_support.h"

namespace brelo {

namespace {

constexpr const char* kCheckUpdatesId = "check_updates";
constexpr const char* kCheckUpdatesLabel = "Checking for app updates";

// A flag that coroutines can wait for.
class Signal {
public:
    void set() {
        _set = true;
        auto waiters = std::move(_waiters);
        for (auto handle : waiters) handle.resume();
    }
    bool isSet() const { return _set; }

    class Awaiter {
    public:
        explicit Awaiter(Signal& signal) : _signal(signal) {}
        bool await_ready() const noexcept { return _signal._set; }
        void await_suspend(std::coroutine_handle<> handle) { _signal._waiters.push_back(handle); }
        void await_resume() const noexcept {}

    private:
        Signal& _signal;
    };
    Awaiter wait() { return Awaiter(*this); }

private:
    bool _set = false;
    std::vector<std::coroutine_handle<>> _waiters;
};

}  // namespace

void InitAppRun::setStatusListener(std::function<void(const InitTaskStatus&)> listener) {
    _onStatus = std::move(listener);
    while (_onStatus && _delivered < _statuses.size()) _onStatus(_statuses[_delivered++]);
    if (_closed && _onClosed) _onClosed();
}

void InitAppRun::setClosedListener(std::function<void()> listener) {
    _onClosed = std::move(listener);
}

void InitAppRun::setUpdateListener(std::function<void(const CombinedUpdateResult&)> listener) {
    _onUpdate = std::move(listener);
    if (_update && _onUpdate) _onUpdate(*_update);
}

void InitAppRun::add(InitTaskStatus status) {
    if (_closed) return;
    _statuses.push_back(std::move(status));
    if (_onStatus) {
        while (_delivered < _statuses.size()) _onStatus(_statuses[_delivered++]);
    }
}

void InitAppRun::close() {
    if (_closed) return;
    _closed = true;
    if (_onStatus && _onClosed) _onClosed();
}

bool InitAppRun::completeUpdate(CombinedUpdateResult result) {
    if (_update) return false;
    _update = std::move(result);
    if (_onUpdate) _onUpdate(*_update);
    return true;
}

InitAppUseCase::InitAppUseCase(InitAppTasks tasks, std::shared_ptr<LogSink> log, Clock& clock)
    : _tasks_(std::move(tasks)), _log(std::move(log)), _clock(clock) {}

std::shared_ptr<InitAppRun> InitAppUseCase::call(InitAppContext context) {
    auto run = std::make_shared<InitAppRun>();
    // The work keeps a copy of the use case: it may outlive the caller's.
    auto self = std::make_shared<InitAppUseCase>(*this);
    spawn([self, run, context = std::move(context)]() { return self->_initialize(run, context); }, "start-up tasks");
    return run;
}

QCoro::Task<void> InitAppUseCase::_runTask(InitAppRun& run, std::function<QCoro::Task<void>()> work, const char* id,
                                           const char* label) {
    run.add({id, label, InitTaskState::inProgress, std::nullopt});
    std::exception_ptr failure;
    try {
        if (work) co_await work();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _log->log(LogLevel::error, std::string("Error: ") + label, failure);
        run.add({id, label, InitTaskState::error, describeError(failure, "", "Unknown error")});
    } else {
        run.add({id, label, InitTaskState::completed, std::nullopt});
    }
}

QCoro::Task<void> InitAppUseCase::_initialize(std::shared_ptr<InitAppRun> run, InitAppContext context) {
    // The update check runs beside the tasks; `ended` is set when it has ended either way.
    auto ended = std::make_shared<Signal>();
    run->add({kCheckUpdatesId, kCheckUpdatesLabel, InitTaskState::inProgress, std::nullopt});
    spawn(
        [check = _tasks_.checkForAllUpdates, log = _log, run, ended]() -> QCoro::Task<void> {
            std::exception_ptr failure;
            CombinedUpdateResult result;
            try {
                if (check) result = co_await check();
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                log->log(LogLevel::error, "Error during update checks", failure);
                result = CombinedUpdateResult{};
            }
            run->completeUpdate(result);
            if (!run->isClosed()) run->add({kCheckUpdatesId, kCheckUpdatesLabel, InitTaskState::completed, std::nullopt});
            ended->set();
        },
        "update check");

    std::exception_ptr failure;
    try {
        co_await _tasks(run, context);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _log->log(LogLevel::error, "Error during app initialization", failure);
        run->add({"init_app", "Initializing app", InitTaskState::error, describeError(failure, "", "Unknown error")});
        run->completeUpdate(CombinedUpdateResult{});
    }

    if (!ended->isSet()) {
        std::function<QCoro::Task<void>()> waitForCheck = [ended]() -> QCoro::Task<void> { co_await ended->wait(); };
        async::Sleeper sleep = [&clock = _clock](std::chrono::milliseconds delay) -> QCoro::Task<void> {
            co_await clock.sleep(delay);
        };
        const async::TimedResult waited = co_await async::waitAtMost(
            std::move(waitForCheck), std::chrono::duration_cast<std::chrono::milliseconds>(kUpdateWait), std::move(sleep));
        if (waited.outcome == async::Outcome::timedOut) {
            run->completeUpdate(CombinedUpdateResult{});
            if (!run->isClosed()) run->add({kCheckUpdatesId, kCheckUpdatesLabel, InitTaskState::completed, std::nullopt});
        }
    }
    run->close();
}

QCoro::Task<void> InitAppUseCase::_tasks(std::shared_ptr<InitAppRun> run, InitAppContext& context) {
    const std::optional<DeviceRecord> device = context.deviceRecord ? context.deviceRecord() : std::nullopt;
    _log->info("Init App.");
    auto& t = _tasks_;

    co_await _runTask(*run, t.cleanupCompletedJobs, "cleanup_queue", "Cleaning up queue jobs");
    co_await _runTask(*run, t.sweepOrphanedCarts, "sweep_split_carts", "Tidying split carts");

    const std::optional<std::int64_t> locationId =
        device && device->location ? device->location->id : std::optional<std::int64_t>();
    const std::optional<std::int64_t> deviceId = device ? std::optional<std::int64_t>(device->id) : std::nullopt;
    _log->info("Location: " + (locationId ? std::to_string(*locationId) : std::string("null")));
    _log->info("POS Device ID: " + (deviceId ? std::to_string(*deviceId) : std::string("null")));
    if (!device || !locationId || !deviceId) {
        _log->log(LogLevel::error, "Location ID is null");
    } else {
        std::function<QCoro::Task<void>()> topology;
        if (t.initTopology) {
            topology = [&t, record = *device, run]() -> QCoro::Task<void> {
                // Named first: g++ 12 destroys a capturing temporary inside co_await twice.
                InitStatusSink sink = [run](InitTaskStatus status) { run->add(std::move(status)); };
                auto work = t.initTopology(record, std::move(sink));
                co_await std::move(work);
            };
        }
        co_await _runTask(*run, topology, "topology", "Initializing device topology");
    }

    co_await _runTask(*run, t.vatCacheInit, "vat_cache", "Loading VAT cache");
    co_await _runTask(*run, t.measurementUnitCacheInit, "measurement_unit_cache", "Loading measurement units");
    co_await _runTask(*run, t.priceListSwitches, "price_list_switches", "Loading price lists");
    co_await _runTask(*run, t.printRouteCacheInit, "print_route_cache", "Loading print routes");
    co_await _runTask(*run, t.clockDriftCheck, "clock_drift", "Checking server time");

    if (!deviceId) {
        _log->log(LogLevel::error, "Pos Device ID is null");
        co_return;
    }
    std::function<QCoro::Task<void>()> posConfig;
    if (t.posConfigInit) {
        posConfig = [&t, id = *deviceId]() -> QCoro::Task<void> { co_await t.posConfigInit(id); };
    }
    co_await _runTask(*run, posConfig, "pos_config", "Initializing POS configuration");
    co_await _runTask(*run, t.unifiedConfigRefresh, "unified_config", "Updating unified configuration");
    co_await _runTask(*run, t.startScheduledJobs, "scheduled_jobs", "Starting scheduled jobs");
    std::function<QCoro::Task<void>()> loyalty = [&t]() -> QCoro::Task<void> {
        if (t.startLoyaltyVoucherWatcher) t.startLoyaltyVoucherWatcher();
        if (t.resumeLoyaltyConversions) co_await t.resumeLoyaltyConversions();
    };
    co_await _runTask(*run, loyalty, "resume_loyalty_conversions", "Resuming loyalty voucher conversions");

    if (context.mounted && context.mounted() && context.migrateLegacyStoredSettings) context.migrateLegacyStoredSettings();

    std::function<QCoro::Task<void>()> display = [this, &t]() -> QCoro::Task<void> {
        const std::optional<bool> setting = t.fullscreenSetting ? t.fullscreenSetting() : std::nullopt;
        const bool enabled = setting.value_or(true);
        _log->info(std::string("Fullscreen config: is_enabled=") + (enabled ? "true" : "false"));
        if (enabled && t.setFullScreen) co_await t.setFullScreen(true);
    };
    co_await _runTask(*run, display, "display_config", "Configuring display settings");
}

}  // namespace brelo
