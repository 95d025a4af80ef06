#include "testing/fake_clock.h"

#include <algorithm>
#include <stdexcept>

namespace brelo::testing {

struct FakeClock::Entry {
    std::int64_t due;
    std::int64_t interval;
    bool periodic;
    bool active = true;
    std::uint64_t sequence;
    std::function<void()> callback;
};

namespace {

class FakeTimerHandle final : public TimerHandle {
public:
    explicit FakeTimerHandle(std::weak_ptr<FakeClock::Entry> entry) : _entry(std::move(entry)) {}
    ~FakeTimerHandle() override { cancel(); }
    void cancel() override {
        if (auto entry = _entry.lock()) entry->active = false;
    }
    bool isActive() const override {
        auto entry = _entry.lock();
        return entry && entry->active;
    }

private:
    std::weak_ptr<FakeClock::Entry> _entry;
};

}  // namespace

FakeClock::FakeClock(std::int64_t startMicros, QTimeZone zone) : _now(startMicros), _zone(std::move(zone)) {}

std::unique_ptr<TimerHandle> FakeClock::startSingleShot(std::chrono::milliseconds delay,
                                                        std::function<void()> callback) {
    return add(std::max<std::int64_t>(0, delay.count()) * 1000, false, std::move(callback));
}

std::unique_ptr<TimerHandle> FakeClock::startPeriodic(std::chrono::milliseconds interval,
                                                      std::function<void()> callback) {
    if (interval.count() <= 0) throw std::invalid_argument("A periodic timer needs an interval above zero");
    return add(interval.count() * 1000, true, std::move(callback));
}

std::unique_ptr<TimerHandle> FakeClock::add(std::int64_t intervalMicros, bool periodic,
                                            std::function<void()> callback) {
    auto entry = std::make_shared<Entry>(Entry{_now + intervalMicros, intervalMicros, periodic, true,
                                               _sequence++, std::move(callback)});
    _entries.push_back(entry);
    return std::make_unique<FakeTimerHandle>(entry);
}

void FakeClock::advance(std::chrono::microseconds by) {
    const std::int64_t target = _now + std::max<std::int64_t>(0, by.count());
    for (;;) {
        std::erase_if(_entries, [](const auto& e) { return !e->active; });
        auto next = std::min_element(_entries.begin(), _entries.end(), [](const auto& a, const auto& b) {
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        if (next == _entries.end() || (*next)->due > target) break;
        std::shared_ptr<Entry> entry = *next;
        _now = std::max(_now, entry->due);
        if (entry->periodic) {
            entry->due += entry->interval;
            entry->sequence = _sequence++;
        } else {
            entry->active = false;
        }
        // The callback may cancel or destroy its own handle, or start new timers.
        auto callback = entry->callback;
        callback();
    }
    _now = std::max(_now, target);
}

std::size_t FakeClock::pendingTimers() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                  [](const auto& e) { return e->active; }));
}

}  // namespace brelo::testing
