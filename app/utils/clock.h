#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace brelo {

// A running timer; destroying the handle cancels it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// The one source of time and timers for application code, so tests can drive time by hand.
class Clock {
public:
    virtual ~Clock() = default;

    // UTC, microseconds since the Unix epoch.
    virtual std::int64_t nowMicros() const = 0;
    // The zone the till's local times are shown in.
    virtual QTimeZone localZone() const = 0;

    // Runs `callback` once after `delay` on the calling (GUI) thread.
    virtual std::unique_ptr<TimerHandle> startSingleShot(std::chrono::milliseconds delay,
                                                         std::function<void()> callback) = 0;
    // Runs `callback` every `interval` (> 0) until the handle is cancelled or destroyed.
    virtual std::unique_ptr<TimerHandle> startPeriodic(std::chrono::milliseconds interval,
                                                       std::function<void()> callback) = 0;

    QDateTime nowUtc() const;
    QDateTime nowLocal() const;
    std::int64_t nowMillis() const { return nowMicros() / 1000; }

    // `co_await clock.sleep(d)` resumes the coroutine after `d` on this clock's timers.
    class SleepAwaiter {
    public:
        SleepAwaiter(Clock& clock, std::chrono::milliseconds delay) : _clock(clock), _delay(delay) {}
        bool await_ready() const noexcept { return _delay.count() <= 0; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() noexcept {}

    private:
        Clock& _clock;
        std::chrono::milliseconds _delay;
        std::unique_ptr<TimerHandle> _timer;
    };
    SleepAwaiter sleep(std::chrono::milliseconds delay) { return SleepAwaiter(*this, delay); }
};

// Wall-clock time and Qt timers.
class SystemClock final : public Clock {
public:
    std::int64_t nowMicros() const override;
    QTimeZone localZone() const override;
    std::unique_ptr<TimerHandle> startSingleShot(std::chrono::milliseconds delay,
                                                 std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> startPeriodic(std::chrono::milliseconds interval,
                                               std::function<void()> callback) override;
};

// The process-wide system clock, for code that is not handed a clock of its own.
Clock& systemClock();

}  // namespace brelo
