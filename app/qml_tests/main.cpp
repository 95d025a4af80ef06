// Runs the QML test files of the app library (tst_*.qml in this folder) offscreen, each on
// an engine prepared as the till prepares its own. The keyboard-aware components run on a
// clock the tests move by hand ("Brelo.AppTest" KeyboardTestControls), so no test waits for
// real time.
#include "app/components/keyboard/keyboard_environment.h"
#include "app/main.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <QtCore/QObject>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Timers that fire only when the test advances the clock.
class QmlTestClock final : public brelo::Clock {
public:
    struct Entry {
        std::int64_t due;
        std::uint64_t sequence;
        bool active = true;
        std::function<void()> callback;
    };
    class Handle final : public brelo::TimerHandle {
    public:
        explicit Handle(std::weak_ptr<Entry> entry) : _entry(std::move(entry)) {}
        ~Handle() override { cancel(); }
        void cancel() override {
            if (auto e = _entry.lock()) e->active = false;
        }
        bool isActive() const override {
            auto e = _entry.lock();
            return e && e->active;
        }

    private:
        std::weak_ptr<Entry> _entry;
    };

    std::int64_t nowMicros() const override { return _now; }
    QTimeZone localZone() const override { return QTimeZone::utc(); }
    std::unique_ptr<brelo::TimerHandle> startSingleShot(std::chrono::milliseconds delay,
                                                        std::function<void()> callback) override {
        auto entry = std::make_shared<Entry>(Entry{_now + std::max<std::int64_t>(0, delay.count()) * 1000, _sequence++, true,
                                                   std::move(callback)});
        _entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }
    std::unique_ptr<brelo::TimerHandle> startPeriodic(std::chrono::milliseconds, std::function<void()>) override {
        return nullptr;
    }
    void advance(std::int64_t ms) {
        const std::int64_t target = _now + ms * 1000;
        for (;;) {
            std::erase_if(_entries, [](const auto& e) { return !e->active; });
            auto next = std::min_element(_entries.begin(), _entries.end(), [](const auto& a, const auto& b) {
                return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
            });
            if (next == _entries.end() || (*next)->due > target) break;
            auto entry = *next;
            entry->active = false;
            _now = std::max(_now, entry->due);
            auto callback = entry->callback;
            callback();
        }
        _now = std::max(_now, target);
    }

private:
    std::int64_t _now = 1'767'225'600'000'000LL;
    std::uint64_t _sequence = 0;
    std::vector<std::shared_ptr<Entry>> _entries;
};

class KeyboardTestControls : public QObject {
    Q_OBJECT
public:
    KeyboardTestControls() { reset(); }
    // Fresh keyboard services: on-screen keyboard off, an empty log.
    Q_INVOKABLE void reset() {
        _onScreen = false;
        _log = std::make_shared<brelo::MemoryLogSink>();
        brelo::KeyboardServices services;
        services.isKeyboardVisible = [this] { return _onScreen; };
        services.clock = &_clock;
        services.log = _log;
        brelo::KeyboardEnvironment::instance().install(services);
    }
    Q_INVOKABLE void setOnScreenKeyboard(bool on) {
        _onScreen = on;
        // Re-read by the components' bindings.
        Q_EMIT brelo::KeyboardEnvironment::instance().servicesChanged();
    }
    Q_INVOKABLE void advance(int ms) { _clock.advance(ms); }
    Q_INVOKABLE int logCount(const QString& fragment) const { return _log->count(fragment.toStdString()); }

private:
    QmlTestClock _clock;
    std::shared_ptr<brelo::MemoryLogSink> _log;
    bool _onScreen = false;
};

}  // namespace

class AppQmlTestSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        setUpQmlEngine(engine);
        static KeyboardTestControls* controls = new KeyboardTestControls();
        qmlRegisterSingletonInstance("Brelo.AppTest", 1, 0, "KeyboardTestControls", controls);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(app_qml, AppQmlTestSetup)

#include "main.moc"
