#include "app/utils/clock.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <stdexcept>

namespace brelo {

QDateTime Clock::nowUtc() const {
    return QDateTime::fromMSecsSinceEpoch(nowMillis(), Qt::UTC);
}

QDateTime Clock::nowLocal() const {
    return QDateTime::fromMSecsSinceEpoch(nowMillis(), localZone());
}

void Clock::SleepAwaiter::await_suspend(std::coroutine_handle<> handle) {
    _timer = _clock.startSingleShot(_delay, [handle] { handle.resume(); });
}

namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(std::chrono::milliseconds interval, bool periodic, std::function<void()> callback)
        : _timer(new QTimer) {
        _timer->setTimerType(Qt::PreciseTimer);
        _timer->setSingleShot(!periodic);
        _timer->setInterval(interval);
        // The callback may destroy this handle (a coroutine resumed by it finishes), so it is
        // copied out of the slot before running and the timer is only ever deleted later.
        QObject::connect(_timer, &QTimer::timeout, _timer,
                         [cb = std::move(callback)] { auto run = cb; run(); });
        _timer->start();
    }
    ~QtTimerHandle() override {
        cancel();
        _timer->deleteLater();
    }
    void cancel() override {
        if (_timer) _timer->stop();
    }
    bool isActive() const override { return _timer && _timer->isActive(); }

private:
    QPointer<QTimer> _timer;
};

}  // namespace

std::int64_t SystemClock::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QTimeZone SystemClock::localZone() const {
    return QTimeZone::systemTimeZone();
}

std::unique_ptr<TimerHandle> SystemClock::startSingleShot(std::chrono::milliseconds delay,
                                                          std::function<void()> callback) {
    return std::make_unique<QtTimerHandle>(std::max(delay, std::chrono::milliseconds(0)), false,
                                           std::move(callback));
}

std::unique_ptr<TimerHandle> SystemClock::startPeriodic(std::chrono::milliseconds interval,
                                                        std::function<void()> callback) {
    if (interval.count() <= 0) throw std::invalid_argument("A periodic timer needs an interval above zero");
    return std::make_unique<QtTimerHandle>(interval, true, std::move(callback));
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace brelo
