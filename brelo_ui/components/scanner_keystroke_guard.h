#pragma once

// Keeps the burst of a barcode scanner (keys a few milliseconds apart) out of a number field
// while a person's typing still reaches it: typed characters are held for 30 ms and then typed
// into the field; the third key of a fast run marks the run as a scan, drops what is held and
// puts the field back to its value before the run.

#include "brelo_ui/components/caret_text_editor.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace brelo::ui {

// The guard's one-shot release timer (a QTimer by default; tests drive a manual one).
class GuardReleaseTimer {
public:
    virtual ~GuardReleaseTimer() = default;
    // Replaces any pending run of the timer.
    virtual void start(int milliseconds, std::function<void()> onTimeout) = 0;
    virtual void cancel() = 0;
};

// What the guard reads from and does to its field.
struct ScannerGuardHost {
    std::function<TextEditingValue()> readValue;
    std::function<void(const QString&)> typeHeldCharacter;
    std::function<void(const TextEditingValue&)> restoreValue;
    std::function<void()> onScanBlocked;
};
struct ScannerGuardSettings {
    int maxKeyGapMs = 30;
    int scanKeyCount = 3;
    // Qt's key events carry milliseconds; a source of microsecond stamps clears this.
    bool timestampsInMilliseconds = true;
    // True while Control, Meta or Alt is held (by default: read from the event).
    std::function<bool(const QKeyEvent&)> isShortcutModifierPressed;
};

class ScannerKeystrokeGuard {
public:
    using Host = ScannerGuardHost;
    using Settings = ScannerGuardSettings;

    explicit ScannerKeystrokeGuard(Host host, Settings settings = {},
                                   std::unique_ptr<GuardReleaseTimer> timer = nullptr);
    ~ScannerKeystrokeGuard();
    ScannerKeystrokeGuard(const ScannerKeystrokeGuard&) = delete;
    ScannerKeystrokeGuard& operator=(const ScannerKeystrokeGuard&) = delete;

    // True: the key is handled and never reaches the field; false: it goes on to the field.
    bool handleKeyEvent(const QKeyEvent& event);
    // Types the held characters into the field now.
    void release();
    // Cancels the timer and drops the held characters without typing them.
    void dispose();

    bool blocked() const { return _blocked; }
    static bool hardwareShortcutModifierPressed(const QKeyEvent& event);

private:
    void startRun();
    void blockScan();

    Host _host;
    Settings _settings;
    std::unique_ptr<GuardReleaseTimer> _timer;
    std::vector<QString> _held;
    std::optional<std::int64_t> _lastStampUs;
    int _count = 0;
    bool _blocked = false;
    bool _released = false;
    std::optional<TextEditingValue> _snapshot;
};

}  // namespace brelo::ui
