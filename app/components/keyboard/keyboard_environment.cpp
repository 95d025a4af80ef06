#include "app/components/keyboard/keyboard_environment.h"

#include "app/components/keyboard/popup_keyboard.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <QtQml/QJSEngine>

namespace brelo {

KeyboardEnvironment::KeyboardEnvironment() {
    install({});
}

KeyboardEnvironment& KeyboardEnvironment::instance() {
    static KeyboardEnvironment* environment = new KeyboardEnvironment();
    return *environment;
}

KeyboardEnvironment* KeyboardEnvironment::create(QQmlEngine*, QJSEngine*) {
    KeyboardEnvironment* environment = &instance();
    QJSEngine::setObjectOwnership(environment, QJSEngine::CppOwnership);
    return environment;
}

void KeyboardEnvironment::install(KeyboardServices services) {
    if (!services.keyboardBloc) services.keyboardBloc = std::make_shared<KeyboardBloc>();
    if (!services.popupKeyboard) services.popupKeyboard = std::make_shared<PopupKeyboard>();
    services.popupKeyboard->attachKeyboardBloc(services.keyboardBloc);
    if (!services.clock) services.clock = &systemClock();
    if (!services.log) services.log = std::make_shared<NullLogSink>();
    if (!services.focusEvents) services.focusEvents = std::make_shared<AppFocusEvents>();
    _subscription.reset();
    _services = std::move(services);
    _subscription = _services.keyboardBloc->listen([this](const KeyboardState&) { Q_EMIT keyboardStateChanged(); });
    Q_EMIT servicesChanged();
    Q_EMIT keyboardStateChanged();
}

bool KeyboardEnvironment::keyboardVisibleNow() const {
    return _services.isKeyboardVisible && _services.isKeyboardVisible();
}

}  // namespace brelo
