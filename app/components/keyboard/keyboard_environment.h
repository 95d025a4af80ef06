#pragma once

// What the keyboard-aware components find around them: the popup keyboard service, the
// keyboard state holder of the application root, the on-screen keyboard setting, the clock
// their timers run on, the in-app log and the application's focus events. The start-up
// installs the till's own; tests install fakes. QML reads it as the singleton
// `KeyboardEnvironment`.

#include "app/components/keyboard/keyboard_bloc.h"
#include "app/components/keyboard/popup_keyboard.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace brelo {

class Clock;
class LogSink;


// The application's focus events (the application event bus's InputGainFocus and
// InputLostFocus), by which the layout hands the focus back to the hardware scanner. Until the
// event bus exists nothing listens.
class AppFocusEvents {
public:
    virtual ~AppFocusEvents() = default;
    virtual void inputGainFocus(QObject* focusNode) { (void)focusNode; }
    virtual void inputLostFocus() {}
};

struct KeyboardServices {
    std::shared_ptr<PopupKeyboard> popupKeyboard;
    std::shared_ptr<KeyboardBloc> keyboardBloc;
    // The configuration's on-screen keyboard switch, read at each build; false when absent.
    std::function<bool()> isKeyboardVisible;
    Clock* clock = nullptr;
    std::shared_ptr<LogSink> log;
    std::shared_ptr<AppFocusEvents> focusEvents;
};

class KeyboardEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(brelo::PopupKeyboard* popupKeyboard READ popupKeyboardObject NOTIFY servicesChanged)
    Q_PROPERTY(bool keyboardOpen READ keyboardOpen NOTIFY keyboardStateChanged)
    Q_PROPERTY(double drawerHeight READ drawerHeight NOTIFY keyboardStateChanged)
    // The on-screen keyboard setting; re-read by each build (see keyboardVisibleNow()).
    Q_PROPERTY(bool onScreenKeyboard READ keyboardVisibleNow NOTIFY servicesChanged)

public:
    // The process's environment (QML gets the same object).
    static KeyboardEnvironment& instance();
    static KeyboardEnvironment* create(QQmlEngine*, QJSEngine*);

    // Replaces the services; missing ones fall back to stand-ins (a service of its own, the
    // system clock, a log that drops lines, the setting off).
    void install(KeyboardServices services);
    // Back to the stand-ins.
    void reset() { install({}); }

    const std::shared_ptr<PopupKeyboard>& popupKeyboard() const { return _services.popupKeyboard; }
    PopupKeyboard* popupKeyboardObject() const { return _services.popupKeyboard.get(); }
    const std::shared_ptr<KeyboardBloc>& keyboardBloc() const { return _services.keyboardBloc; }
    Clock& clock() const { return *_services.clock; }
    LogSink& log() const { return *_services.log; }
    AppFocusEvents& focusEvents() const { return *_services.focusEvents; }

    Q_INVOKABLE bool keyboardVisibleNow() const;
    bool keyboardOpen() const { return _services.keyboardBloc->state().isOpened(); }
    double drawerHeight() const { return _services.keyboardBloc->state().height(); }

Q_SIGNALS:
    void servicesChanged();
    void keyboardStateChanged();

private:
    KeyboardEnvironment();

    KeyboardServices _services;
    KeyboardBloc::Subscription _subscription;
};

}  // namespace brelo
