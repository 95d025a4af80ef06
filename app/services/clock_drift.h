#pragma once

// The start-up check of the till's clock against the back office's, its state holder and
// its texts, and the monitor that notices when the whole process was frozen.

#include "app/services/time_service.h"
#include "app/utils/bloc.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <QtCore/QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace brelo {

class ApiClient;

// The back office's current time (GET "/api/pos/v1/sync/time").
class ServerTimeSource {
public:
    virtual ~ServerTimeSource() = default;
    // Throws when the back office does not answer in time or answers something unreadable.
    virtual QCoro::Task<QDateTime> getServerTime(std::chrono::milliseconds timeout) = 0;
};

// Reads {"unix_ms": ..., "iso": ...} from the back office through the shared client.
class ApiServerTimeSource final : public ServerTimeSource {
public:
    explicit ApiServerTimeSource(std::shared_ptr<ApiClient> client) : _client(std::move(client)) {}
    QCoro::Task<QDateTime> getServerTime(std::chrono::milliseconds timeout) override;

private:
    std::shared_ptr<ApiClient> _client;
};

// The clock's health as metrics for the error-reporting service.
class ClockHealthRecorder {
public:
    virtual ~ClockHealthRecorder() = default;
    virtual void recordClockDrift(std::int64_t driftMs) = 0;
    virtual void recordNtpHealth(std::int64_t offsetMs, bool synced, std::optional<std::int64_t> ntpDriftMs) = 0;
};

struct ClockDriftResult {
    std::optional<QDateTime> serverTime;
    QDateTime deviceTime;
    std::optional<std::chrono::microseconds> drift;  // server − device; positive: the till is behind
    bool reachable = false;
    bool mismatch = false;
};

class CheckClockDriftUseCase {
public:
    static constexpr std::chrono::microseconds kThreshold{60LL * 1000 * 1000};

    CheckClockDriftUseCase(std::shared_ptr<ServerTimeSource> server, std::shared_ptr<TimeService> timeService,
                           std::shared_ptr<ClockHealthRecorder> health, std::shared_ptr<LogSink> log, Clock& clock);
    // Never throws.
    QCoro::Task<ClockDriftResult> call();

private:
    std::shared_ptr<ServerTimeSource> _server;
    std::shared_ptr<TimeService> _timeService;
    std::shared_ptr<ClockHealthRecorder> _health;
    std::shared_ptr<LogSink> _log;
    Clock& _clock;
};

struct ClockDriftState {
    enum class Kind { initial, inSync, mismatch, unreachable };
    Kind kind = Kind::initial;
    std::optional<QDateTime> serverTime;  // mismatch
    std::optional<QDateTime> deviceTime;  // mismatch
    std::optional<std::chrono::microseconds> drift;  // inSync, mismatch

    static ClockDriftState initial() { return {}; }
    static ClockDriftState inSync(std::chrono::microseconds drift) { return {Kind::inSync, {}, {}, drift}; }
    static ClockDriftState mismatch(QDateTime serverTime, QDateTime deviceTime, std::chrono::microseconds drift) {
        return {Kind::mismatch, serverTime, deviceTime, drift};
    }
    static ClockDriftState unreachable() { return {Kind::unreachable, {}, {}, {}}; }

    bool operator==(const ClockDriftState&) const = default;
    std::string toString() const;
};

struct ClockDriftCheck {
    // Called with the state the check ended in, whether or not it differs from the holder's
    // current state (an equal state is not published again).
    std::function<void(const ClockDriftState&)> onDone;
};
using ClockDriftEvent = std::variant<ClockDriftCheck>;

class ClockDriftBloc : public Bloc<ClockDriftEvent, ClockDriftState> {
public:
    explicit ClockDriftBloc(std::shared_ptr<CheckClockDriftUseCase> check);

private:
    std::shared_ptr<CheckClockDriftUseCase> _check;
};

// The start-up's drift check: sends the check to `bloc` and completes with its first state
// that is not the initial one (in sync, mismatch or unreachable).
QCoro::Task<ClockDriftState> runClockDriftCheck(std::shared_ptr<ClockDriftBloc> bloc);

// "1 hour 5 seconds", "1 minute 1 second", "0 seconds" for the absolute value of `drift`.
std::string formatDriftDuration(std::chrono::microseconds drift);
// The status island's short duration: "42 s" under a minute, "3 h" from an hour, else "5 min".
std::string formatStatusDuration(std::chrono::microseconds drift);

// The mismatch dialog's title and message (times shown in their own zone).
inline constexpr const char* kClockDriftTitle = "Clock Drift Detected";
std::string clockDriftMismatchMessage(const QDateTime& serverTime, const QDateTime& deviceTime,
                                      std::chrono::microseconds drift);

// The device-status entry of the clock.
struct ClockStatusEntry {
    enum class Level { healthy, error };
    std::string subsystem = "clock";
    Level level = Level::healthy;
    std::string title = "Clock";
    std::string message;
    std::chrono::seconds gracePeriod{5};
    std::string phase;
    bool opensMismatchDialog = false;

    bool operator==(const ClockStatusEntry&) const = default;
};
ClockStatusEntry clockDriftStatusEntry(const ClockDriftState& state);

// Notices that the process was frozen: a 5-second tick that finds 35 seconds or more
// passed since the previous one records a suspension.
class ProcessSuspensionMonitor {
public:
    static constexpr std::chrono::seconds kPeriod{5};
    static constexpr std::chrono::seconds kGap{35};

    explicit ProcessSuspensionMonitor(Clock& clock);
    // Whether a suspension was noticed strictly after `time`.
    bool wasSuspendedSince(const QDateTime& time) const;
    std::optional<QDateTime> lastSuspension() const;

private:
    void tick();

    Clock& _clock;
    std::int64_t _lastTickMicros;
    std::optional<std::int64_t> _lastSuspensionMicros;
    std::unique_ptr<TimerHandle> _timer;
};

}  // namespace brelo
