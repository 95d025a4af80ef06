#include "brelo_ui/components/scanner_keystroke_guard.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>

namespace brelo::ui {

namespace {

class QtGuardReleaseTimer final : public GuardReleaseTimer {
public:
    QtGuardReleaseTimer() { _timer.setSingleShot(true); }
    void start(int milliseconds, std::function<void()> onTimeout) override {
        _timer.stop();
        QObject::disconnect(_connection);
        _connection = QObject::connect(&_timer, &QTimer::timeout, [f = std::move(onTimeout)] { f(); });
        _timer.start(milliseconds);
    }
    void cancel() override {
        _timer.stop();
        QObject::disconnect(_connection);
    }

private:
    QTimer _timer;
    QMetaObject::Connection _connection;
};

bool guardPrintable(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127) return false;
    }
    return true;
}

}  // namespace

ScannerKeystrokeGuard::ScannerKeystrokeGuard(Host host, Settings settings, std::unique_ptr<GuardReleaseTimer> timer)
    : _host(std::move(host)), _settings(std::move(settings)), _timer(std::move(timer)) {
    if (!_timer) _timer = std::make_unique<QtGuardReleaseTimer>();
    if (!_settings.isShortcutModifierPressed) _settings.isShortcutModifierPressed = &hardwareShortcutModifierPressed;
}

ScannerKeystrokeGuard::~ScannerKeystrokeGuard() { dispose(); }

bool ScannerKeystrokeGuard::hardwareShortcutModifierPressed(const QKeyEvent& event) {
    return (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) != 0;
}

bool ScannerKeystrokeGuard::handleKeyEvent(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) return false;
    if (event.isAutoRepeat()) {
        release();
        return false;
    }
    const std::int64_t stamp = static_cast<std::int64_t>(event.timestamp());
    const std::int64_t pressedAtUs = _settings.timestampsInMilliseconds ? stamp * 1000 : stamp;
    const std::int64_t maxGapUs = static_cast<std::int64_t>(_settings.maxKeyGapMs) * 1000;
    const bool continuesRun = _lastStampUs && pressedAtUs >= *_lastStampUs && pressedAtUs - *_lastStampUs <= maxGapUs;
    const bool shortcut = _settings.isShortcutModifierPressed(event);

    if (guardPrintable(event.text()) && !shortcut) {
        if (!continuesRun) startRun();
        _lastStampUs = pressedAtUs;
        if (_blocked) return true;
        ++_count;
        if (_count < _settings.scanKeyCount) {
            _held.push_back(event.text());
            _timer->start(_settings.maxKeyGapMs, [this] { release(); });
            return true;
        }
        blockScan();
        return true;
    }
    if (_blocked && continuesRun) {
        // The Enter (or Tab) that ends a scan.
        _lastStampUs = pressedAtUs;
        return true;
    }
    release();
    return false;
}

void ScannerKeystrokeGuard::release() {
    _timer->cancel();
    if (_held.empty()) return;
    const std::vector<QString> held = std::exchange(_held, {});
    for (const QString& c : held) _host.typeHeldCharacter(c);
    _released = true;
}

void ScannerKeystrokeGuard::dispose() {
    _timer->cancel();
    _held.clear();
}

void ScannerKeystrokeGuard::startRun() {
    release();
    _blocked = false;
    _released = false;
    _count = 0;
    _snapshot = _host.readValue();
}

void ScannerKeystrokeGuard::blockScan() {
    _blocked = true;
    _timer->cancel();
    _held.clear();
    if (_released && _snapshot) _host.restoreValue(*_snapshot);
    _host.onScanBlocked();
}

}  // namespace brelo::ui
