#include "app/services/clock_drift.h"

#include "app/network/api_client.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QTimer>

#include <fmt/format.h>

#include <coroutine>
#include <cstdlib>
#include <utility>

namespace brelo {

namespace {

std::int64_t wholeMillis(std::chrono::microseconds value) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
}

std::chrono::microseconds between(const QDateTime& from, const QDateTime& to) {
    return std::chrono::milliseconds(from.msecsTo(to));
}

std::string plural(std::int64_t count, const char* unit) {
    return fmt::format("{} {}{}", count, unit, count == 1 ? "" : "s");
}

// A medium date with hours, minutes and seconds: "Mar 10, 2026 4:10:00 AM".
std::string showTime(const QDateTime& time) {
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(time, QStringLiteral("MMM d, yyyy h:mm:ss AP")).toStdString();
}

}  // namespace

QCoro::Task<QDateTime> ApiServerTimeSource::getServerTime(std::chrono::milliseconds timeout) {
    RequestOptions options;
    options.connectTimeout = timeout;
    options.sendTimeout = timeout;
    options.receiveTimeout = timeout;
    const nlohmann::ordered_json answer = co_await _client->get("/api/pos/v1/sync/time", {}, options);
    if (!answer.is_object() || !answer.contains("unix_ms") || !answer["unix_ms"].is_number_integer()) {
        throw std::runtime_error("The server time answer has no \"unix_ms\"");
    }
    co_return QDateTime::fromMSecsSinceEpoch(answer["unix_ms"].get<std::int64_t>(), Qt::UTC);
}

CheckClockDriftUseCase::CheckClockDriftUseCase(std::shared_ptr<ServerTimeSource> server,
                                               std::shared_ptr<TimeService> timeService,
                                               std::shared_ptr<ClockHealthRecorder> health, std::shared_ptr<LogSink> log,
                                               Clock& clock)
    : _server(std::move(server)),
      _timeService(std::move(timeService)),
      _health(std::move(health)),
      _log(log ? std::move(log) : std::make_shared<NullLogSink>()),
      _clock(clock) {}

QCoro::Task<ClockDriftResult> CheckClockDriftUseCase::call() {
    ClockDriftResult result;
    result.deviceTime = _clock.nowUtc();
    const QDateTime ntpTime = _timeService ? _timeService->utcNow() : result.deviceTime;
    const bool synced = _timeService && _timeService->isSynced();
    const std::int64_t offsetMs = _timeService ? wholeMillis(_timeService->offset()) : 0;
    try {
        const QDateTime serverTime = co_await _server->getServerTime(std::chrono::seconds(5));
        const auto drift = between(result.deviceTime, serverTime);
        const auto ntpDrift = between(ntpTime, serverTime);
        _log->info(fmt::format("Clock drift check: device={}ms ntp={}ms (threshold {}ms)", wholeMillis(drift),
                               wholeMillis(ntpDrift), wholeMillis(kThreshold)));
        if (_health) {
            _health->recordClockDrift(wholeMillis(drift));
            _health->recordNtpHealth(offsetMs, synced, wholeMillis(ntpDrift));
        }
        result.serverTime = serverTime;
        result.drift = drift;
        result.reachable = true;
        result.mismatch = std::chrono::abs(drift) > kThreshold;
    } catch (...) {
        _log->error("Clock drift check failed", std::current_exception());
        try {
            if (_health) _health->recordNtpHealth(offsetMs, synced, std::nullopt);
        } catch (...) {
        }
        result.serverTime.reset();
        result.drift.reset();
        result.reachable = false;
        result.mismatch = false;
    }
    co_return ClockDriftResult(result);
}

std::string ClockDriftState::toString() const {
    const auto ms = [](const std::optional<std::chrono::microseconds>& d) {
        return d ? fmt::format("{}ms", wholeMillis(*d)) : std::string("null");
    };
    const auto time = [](const std::optional<QDateTime>& t) {
        return t ? t->toString(Qt::ISODateWithMs).toStdString() : std::string("null");
    };
    switch (kind) {
    case Kind::initial: return "ClockDriftState.initial()";
    case Kind::inSync: return "ClockDriftState.inSync(drift: " + ms(drift) + ")";
    case Kind::mismatch:
        return "ClockDriftState.mismatch(serverTime: " + time(serverTime) + ", deviceTime: " + time(deviceTime) +
               ", drift: " + ms(drift) + ")";
    case Kind::unreachable: return "ClockDriftState.unreachable()";
    }
    return {};
}

ClockDriftBloc::ClockDriftBloc(std::shared_ptr<CheckClockDriftUseCase> check)
    : Bloc(ClockDriftState::initial()), _check(std::move(check)) {
    on<ClockDriftCheck>([this](const ClockDriftCheck& check, Emitter& emit) -> QCoro::Task<void> {
        const ClockDriftResult result = co_await _check->call();
        ClockDriftState next = ClockDriftState::unreachable();
        if (!result.reachable) {
            next = ClockDriftState::unreachable();
        } else if (result.mismatch) {
            next = ClockDriftState::mismatch(*result.serverTime, result.deviceTime, *result.drift);
        } else {
            next = ClockDriftState::inSync(result.drift.value_or(std::chrono::microseconds(0)));
        }
        emit(next);
        if (check.onDone) check.onDone(next);
    });
}

QCoro::Task<ClockDriftState> runClockDriftCheck(std::shared_ptr<ClockDriftBloc> bloc) {
    // Filled when the check ends, even when its state equals the holder's current one (a
    // second check that finds the back office unreachable again publishes nothing). The
    // waiting coroutine is resumed from the event loop, never from inside the handler.
    struct DriftCheckOutcome {
        std::optional<ClockDriftState> state;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter {
        std::shared_ptr<DriftCheckOutcome> outcome;
        bool await_ready() const noexcept { return outcome->state.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { outcome->waiter = handle; }
        void await_resume() const noexcept {}
    };
    auto outcome = std::make_shared<DriftCheckOutcome>();
    ClockDriftCheck check;
    check.onDone = [outcome](const ClockDriftState& state) {
        if (outcome->state) return;
        outcome->state = state;
        if (const auto waiter = std::exchange(outcome->waiter, {})) {
            QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
        }
    };
    bloc->add(std::move(check));
    Awaiter awaiter{outcome};
    co_await awaiter;
    co_return ClockDriftState(*outcome->state);
}

std::string formatDriftDuration(std::chrono::microseconds drift) {
    const std::int64_t totalSeconds = std::llabs(drift.count()) / 1000000;
    const std::int64_t hours = totalSeconds / 3600;
    const std::int64_t minutes = (totalSeconds % 3600) / 60;
    const std::int64_t seconds = totalSeconds % 60;
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (hours > 0) add(plural(hours, "hour"));
    if (minutes > 0) add(plural(minutes, "minute"));
    if (seconds > 0 || text.empty()) add(plural(seconds, "second"));
    return text;
}

std::string formatStatusDuration(std::chrono::microseconds drift) {
    const std::int64_t seconds = std::llabs(drift.count()) / 1000000;
    if (seconds < 60) return fmt::format("{} s", seconds);
    if (seconds >= 3600) return fmt::format("{} h", seconds / 3600);
    return fmt::format("{} min", seconds / 60);
}

std::string clockDriftMismatchMessage(const QDateTime& serverTime, const QDateTime& deviceTime,
                                      std::chrono::microseconds drift) {
    return "The POS device clock does not match the server time.\n\nServer time: " + showTime(serverTime) +
           "\nDevice time: " + showTime(deviceTime) + "\nDrift: " + formatDriftDuration(drift) + " " +
           (drift.count() < 0 ? "ahead of" : "behind") +
           " server\n\nPlease correct the device clock in system settings to avoid order timestamp and sync "
           "conflict issues.";
}

ClockStatusEntry clockDriftStatusEntry(const ClockDriftState& state) {
    ClockStatusEntry entry;
    if (state.kind == ClockDriftState::Kind::mismatch && state.drift) {
        entry.level = ClockStatusEntry::Level::error;
        entry.message = formatStatusDuration(*state.drift) + " off the server \u00b7 fix the device time";
        entry.opensMismatchDialog = true;
    } else {
        entry.message = "In sync with the server";
    }
    return entry;
}

ProcessSuspensionMonitor::ProcessSuspensionMonitor(Clock& clock) : _clock(clock), _lastTickMicros(clock.nowMicros()) {
    _timer = _clock.startPeriodic(kPeriod, [this] { tick(); });
}

void ProcessSuspensionMonitor::tick() {
    const std::int64_t now = _clock.nowMicros();
    const std::int64_t gap = now - _lastTickMicros;
    _lastTickMicros = now;
    if (gap >= std::chrono::duration_cast<std::chrono::microseconds>(kGap).count()) _lastSuspensionMicros = now;
}

bool ProcessSuspensionMonitor::wasSuspendedSince(const QDateTime& time) const {
    if (!_lastSuspensionMicros) return false;
    return *_lastSuspensionMicros > time.toUTC().toMSecsSinceEpoch() * 1000;
}

std::optional<QDateTime> ProcessSuspensionMonitor::lastSuspension() const {
    if (!_lastSuspensionMicros) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*_lastSuspensionMicros / 1000, Qt::UTC);
}

}  // namespace brelo
