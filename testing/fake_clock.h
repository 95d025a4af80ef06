#pragma once

#include "app/utils/clock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brelo::testing {

// A clock whose time only moves when a test says so. advance() fires every timer that falls
// due in order of due time (then of creation), with now() set to each timer's due time while
// it runs; periodic timers repeat.
class FakeClock final : public Clock {
public:
    // 2026-01-01T00:00:00Z unless told otherwise.
    explicit FakeClock(std::int64_t startMicros = 1767225600000000LL,
                       QTimeZone zone = QTimeZone::utc());

    std::int64_t nowMicros() const override { return _now; }
    QTimeZone localZone() const override { return _zone; }
    std::unique_ptr<TimerHandle> startSingleShot(std::chrono::milliseconds delay,
                                                 std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> startPeriodic(std::chrono::milliseconds interval,
                                               std::function<void()> callback) override;

    void advance(std::chrono::microseconds by);
    // Moves time without firing timers (a wall-clock jump); timers keep their due times.
    void setNow(std::int64_t micros) { _now = micros; }
    void setLocalZone(QTimeZone zone) { _zone = std::move(zone); }
    // Timers still waiting to fire.
    std::size_t pendingTimers() const;

    struct Entry;

private:
    std::unique_ptr<TimerHandle> add(std::int64_t intervalMicros, bool periodic, std::function<void()> callback);

    std::int64_t _now;
    QTimeZone _zone;
    std::uint64_t _sequence = 0;
    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace brelo::testing
