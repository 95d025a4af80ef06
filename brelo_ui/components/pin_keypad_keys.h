#pragma once

// The PIN pad's logic: digits from the on-screen keys and from the hardware keyboard go to
// the caller (the pad holds no PIN), with the automatic submit when a digit completes it.
// While it exists it sees every key of the application's windows and takes the pad's keys
// only while its pad is on screen, on the topmost page, and no text field has the focus.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace brelo::ui {

class PinKeypadKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The pad's item: keys count only while it is shown and not covered by a modal page.
    Q_PROPERTY(QQuickItem* pad READ pad WRITE setPad NOTIFY optionsChanged)
    Q_PROPERTY(int enteredLength MEMBER _enteredLength NOTIFY optionsChanged)
    Q_PROPERTY(int pinLength MEMBER _pinLength NOTIFY optionsChanged)
    Q_PROPERTY(bool autoSubmit MEMBER _autoSubmit NOTIFY optionsChanged)
    Q_PROPERTY(bool isLoading MEMBER _isLoading NOTIFY optionsChanged)
    Q_PROPERTY(bool hardwareKeyboardEnabled MEMBER _hardwareKeyboardEnabled NOTIFY optionsChanged)
    // Least time between two accepted hardware keys.
    Q_PROPERTY(int keyInterval MEMBER _keyIntervalMs NOTIFY optionsChanged)

public:
    explicit PinKeypadKeys(QObject* parent = nullptr);
    ~PinKeypadKeys() override;

    QQuickItem* pad() const { return _pad; }
    void setPad(QQuickItem* pad);

    // An on-screen or hardware digit: passed on unless the PIN is complete, then the
    // automatic submit.
    Q_INVOKABLE void pressDigit(const QString& digit);
    // True when the key is the pad's (handled: it goes no further).
    bool handleKeyEvent(const QKeyEvent& event);
    // The pad may take keys now: shown, on the topmost page, no text field focused.
    bool isActive() const;

    // "0" to "9" for a digit key, else empty: the key's text when it carries one (a shifted
    // digit that types another sign is no digit), else the key code (main row or keypad).
    static QString digitFor(const QKeyEvent& event);

Q_SIGNALS:
    void digit(const QString& digit);
    void backspace();
    void submit();
    void optionsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> _pad;
    int _enteredLength = 0;
    int _pinLength = 4;
    bool _autoSubmit = false;
    bool _isLoading = false;
    bool _hardwareKeyboardEnabled = true;
    int _keyIntervalMs = 30;
    std::optional<std::int64_t> _lastKeyAtMs;
};

}  // namespace brelo::ui
