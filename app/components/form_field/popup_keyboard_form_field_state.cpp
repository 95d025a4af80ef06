#include "app/components/form_field/popup_keyboard_form_field_state.h"

#include "app/components/keyboard/keyboard_environment.h"
#include "app/components/keyboard/popup_keyboard.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"
#include "brelo_ui/components/scanner_keystroke_guard.h"

#include <QtGui/QKeyEvent>

#include <exception>

namespace brelo {

namespace {

// The guard's release timer on the environment's clock.
class ClockGuardReleaseTimer final : public ui::GuardReleaseTimer {
public:
    explicit ClockGuardReleaseTimer(Clock& clock) : _clock(clock) {}
    void start(int milliseconds, std::function<void()> onTimeout) override {
        _handle = _clock.startSingleShot(std::chrono::milliseconds(milliseconds), std::move(onTimeout));
    }
    void cancel() override { _handle.reset(); }

private:
    Clock& _clock;
    std::unique_ptr<TimerHandle> _handle;
};

ui::TextEditingValue toCaretValueForField(const TextEditingValue& v) {
    return ui::TextEditingValue{v.text, v.selectionBase, v.selectionExtent};
}

TextEditingValue fromCaretValueForField(const ui::TextEditingValue& v) {
    return TextEditingValue{v.text, v.base, v.extent};
}

}  // namespace

PopupKeyboardFormFieldState::PopupKeyboardFormFieldState(QObject* parent)
    : QObject(parent), _popupKeyboard(KeyboardEnvironment::instance().popupKeyboard()) {}

PopupKeyboardFormFieldState::~PopupKeyboardFormFieldState() {
    dispose();
}

void PopupKeyboardFormFieldState::setController(TextEditingController* controller) {
    if (_controller == controller) return;
    _controller = controller;
    // The text the field starts with is its first committed text.
    _lastCommitted = controller ? controller->text() : QString();
    Q_EMIT controllerChanged();
}

void PopupKeyboardFormFieldState::setInputFormatters(const QList<QObject*>& objects) {
    _formatterObjects = objects;
    _chain = InputFormatter::chainOf(objects);
}

void PopupKeyboardFormFieldState::setKeyTarget(QObject* target) {
    if (_keyTarget == target) return;
    if (_keyTarget) _keyTarget->removeEventFilter(this);
    _keyTarget = target;
    if (_keyTarget) _keyTarget->installEventFilter(this);
}

void PopupKeyboardFormFieldState::setOptions(bool clearInitialOnFirstInput, bool unfocusOnSubmit,
                                             const QString& textInputAction) {
    _clearInitialOnFirstInput = clearInitialOnFirstInput;
    _unfocusOnSubmit = unfocusOnSubmit;
    _textInputAction = textInputAction;
}

QString PopupKeyboardFormFieldState::keyboardActionLabel() const {
    if (_textInputAction == QLatin1String("search")) return QStringLiteral("Search");
    if (_textInputAction == QLatin1String("next")) return QStringLiteral("Next");
    return QStringLiteral("Done");
}

bool PopupKeyboardFormFieldState::onScreenKeyboard() const {
    return KeyboardEnvironment::instance().keyboardVisibleNow();
}

void PopupKeyboardFormFieldState::setKeyboardShowing(bool showing) {
    if (showing == _keyboardShowing) return;
    _keyboardShowing = showing;
    Q_EMIT keyboardShowingChanged();
}

ui::ScannerKeystrokeGuard& PopupKeyboardFormFieldState::scannerGuard() {
    if (!_scannerGuard) {
        ui::ScannerGuardHost host;
        host.readValue = [this] { return _controller ? toCaretValueForField(_controller->value()) : ui::TextEditingValue{}; };
        host.typeHeldCharacter = [this](const QString& text) { typeHeldCharacter(text); };
        host.restoreValue = [this](const ui::TextEditingValue& value) { restoreValue(fromCaretValueForField(value)); };
        host.onScanBlocked = [this] { logScanBlocked(); };
        _scannerGuard = std::make_unique<ui::ScannerKeystrokeGuard>(
            std::move(host), ui::ScannerGuardSettings{},
            std::make_unique<ClockGuardReleaseTimer>(KeyboardEnvironment::instance().clock()));
    }
    return *_scannerGuard;
}

bool PopupKeyboardFormFieldState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _keyTarget && !_disposed && guardsScannerInput() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        return scannerGuard().handleKeyEvent(*static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

void PopupKeyboardFormFieldState::notifyChanged() {
    try {
        if (!_controller) throw std::runtime_error("the text controller was used after being disposed");
        const QString text = _controller->text();
        if (_onChanged) _onChanged(text);
        Q_EMIT changed(text);
    } catch (const std::exception& e) {
        KeyboardEnvironment::instance().log().info(std::string("Ignoring error on disposed PopupKeyboardFormField controller: ") +
                                                   e.what());
    } catch (...) {
        KeyboardEnvironment::instance().log().info("Ignoring error on disposed PopupKeyboardFormField controller: unknown error");
    }
}

void PopupKeyboardFormFieldState::removeFocus() {
    _hasFocus = false;
    Q_EMIT unfocusRequested();
}

void PopupKeyboardFormFieldState::focusChanged(bool hasFocus) {
    if (_disposed) return;
    Q_EMIT focusChanging(hasFocus);
    _hasFocus = hasFocus;
    const bool onScreen = onScreenKeyboard();
    if (hasFocus) {
        if (onScreen && !_numeric) {
            openPopupKeyboard();
        } else if (_controller && _lastCommitted.isEmpty() && _controller->text().isEmpty()) {
            _controller->clear();
        }
        return;
    }
    if (_scannerGuard) _scannerGuard->release();
    setKeyboardShowing(false);
    if (!onScreen && _controller) {
        const QString text = _controller->text();
        // Left empty: the last committed text comes back; a new text stays.
        if (text != _lastCommitted && text.isEmpty()) _controller->setTextWithoutSelection(_lastCommitted);
    }
}

void PopupKeyboardFormFieldState::tapped() {
    if (_disposed) return;
    if (onScreenKeyboard()) {
        if (_numeric) {
            if (!_hasFocus) Q_EMIT focusRequested();
        } else if (_hasFocus) {
            openPopupKeyboard();
        } else {
            Q_EMIT focusRequested();
        }
    }
}

void PopupKeyboardFormFieldState::tappedOutside() {
    if (_disposed) return;
    if (!_keyboardShowing && _hasFocus) removeFocus();
    Q_EMIT tapOutsideNotified();
}

void PopupKeyboardFormFieldState::submittedFromKeyboard() {
    if (_disposed || !_controller) return;
    _lastCommitted = _controller->text();
    Q_EMIT fieldSubmitted(_lastCommitted);
    if (!onScreenKeyboard() && _unfocusOnSubmit) removeFocus();
}

void PopupKeyboardFormFieldState::openPopupKeyboard() {
    if (_keyboardShowing || _disposed) return;
    if (_clearInitialOnFirstInput && _controller) _controller->selectAll();
    setKeyboardShowing(true);
    PopupKeyboardRequest request;
    request.controller = _controller;
    request.type = _numeric ? PopupKeyboardType::numeric : PopupKeyboardType::alphanumeric;
    request.owner = this;
    request.inputFormatters = _formatterObjects;
    request.clearInitialOnFirstInput = _clearInitialOnFirstInput;
    request.actionLabel = keyboardActionLabel();
    QPointer<PopupKeyboardFormFieldState> self(this);
    request.onSubmit = [self] {
        if (self) self->keyboardSubmit();
    };
    request.onChange = [self](const QString&) {
        if (!self || self->_disposed) return;
        if (!self->_hasFocus) Q_EMIT self->focusRequested();
        self->notifyChanged();
    };
    request.onClose = [self] {
        if (!self) return;
        self->setKeyboardShowing(false);
        if (!self->_disposed && self->_hasFocus) self->removeFocus();
        if (!self->_disposed) Q_EMIT self->tapOutsideNotified();
    };
    _popupKeyboard->open(std::move(request));
}

void PopupKeyboardFormFieldState::keyboardSubmit() {
    if (!_disposed && _controller) {
        _lastCommitted = _controller->text();
        Q_EMIT fieldSubmitted(_lastCommitted);
        if (_textInputAction == QLatin1String("next")) {
            // The next field opens its own drawer, which replaces this one.
            Q_EMIT focusNextRequested();
            return;
        }
    }
    _popupKeyboard->close();
}

void PopupKeyboardFormFieldState::systemEdit(const QString& text, int selectionStart, int selectionEnd) {
    if (_disposed || !_controller) return;
    const TextEditingValue before = _controller->value();
    TextEditingValue next = applyInputFormatters(_chain, before, TextEditingValue{text, selectionStart, selectionEnd});
    if (_maxLength >= 0) next = LengthLimitingInputFormatter(_maxLength).formatEditUpdate(before, next);
    _controller->setValue(next);
    if (next.text != before.text) notifyChanged();
}

void PopupKeyboardFormFieldState::numericPopoverShown() {
    _popupKeyboard->close();
    setKeyboardShowing(true);
}

void PopupKeyboardFormFieldState::numericPopoverHidden() {
    setKeyboardShowing(false);
    if (_disposed) return;
    if (_hasFocus) removeFocus();
    Q_EMIT tapOutsideNotified();
}

void PopupKeyboardFormFieldState::numericInput() {
    if (_disposed) return;
    if (!_hasFocus) Q_EMIT focusRequested();
    notifyChanged();
}

void PopupKeyboardFormFieldState::typeHeldCharacter(const QString& text) {
    if (_disposed || !_controller) return;
    const TextEditingValue before = _controller->value();
    TextEditingValue current = before;
    if (current.selectionBase < 0) current = TextEditingValue::withCaret(current.text, static_cast<int>(current.text.size()));
    auto inserted = ui::CaretTextEditor::insert(toCaretValueForField(current), text);
    if (!inserted) return;
    TextEditingValue next = applyInputFormatters(_chain, before, fromCaretValueForField(*inserted));
    if (_maxLength >= 0) next = LengthLimitingInputFormatter(_maxLength).formatEditUpdate(before, next);
    _controller->setValue(next);
    if (next.text != before.text) notifyChanged();
}

void PopupKeyboardFormFieldState::restoreValue(const TextEditingValue& value) {
    if (_disposed || !_controller) return;
    const QString before = _controller->text();
    _controller->setValue(value);
    if (value.text != before) notifyChanged();
}

void PopupKeyboardFormFieldState::logScanBlocked() {
    std::string line(kScanBlockedLog);
    line.append(1, '"').append(_label.toStdString()).append(1, '"');
    KeyboardEnvironment::instance().log().info(line);
}

void PopupKeyboardFormFieldState::dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_popupKeyboard) _popupKeyboard->closeIfOwnedBy(this);
    if (_scannerGuard) _scannerGuard->dispose();
    setKeyTarget(nullptr);
}

}  // namespace brelo
