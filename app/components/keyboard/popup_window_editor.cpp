#include "app/components/keyboard/popup_window_editor.h"

#include "app/components/keyboard/keyboard_environment.h"
#include "app/utils/log_sink.h"
#include "brelo_ui/components/caret_text_editor.h"

namespace brelo {

namespace {

ui::TextEditingValue toCaretValueForEditor(const TextEditingValue& v) {
    return ui::TextEditingValue{v.text, v.selectionBase, v.selectionExtent};
}

TextEditingValue fromCaretValueForEditor(const ui::TextEditingValue& v) {
    return TextEditingValue{v.text, v.base, v.extent};
}

}  // namespace

PopupWindowEditor::PopupWindowEditor(QObject* parent) : QObject(parent) {}

void PopupWindowEditor::setController(TextEditingController* controller) {
    if (_controller == controller) return;
    _controller = controller;
    _hadController = controller != nullptr;
    Q_EMIT controllerChanged();
}

void PopupWindowEditor::setInputFormatters(const QList<QObject*>& objects) {
    _formatterObjects = objects;
    _chain = InputFormatter::chainOf(objects);
}

std::optional<TextEditingValue> PopupWindowEditor::valueAfter(const TextEditingValue& current,
                                                              const OnScreenKeyboardKey& key,
                                                              const std::optional<QString>& typed) const {
    using Action = OnScreenKeyboardKeyAction;
    const ui::TextEditingValue value = toCaretValueForEditor(current);
    std::optional<ui::TextEditingValue> next;
    if (key.isAction(Action::Backspace) || (_numeric && key.isAction(Action::WordBackspace))) {
        next = ui::CaretTextEditor::backspace(value);
    } else if (key.isAction(Action::WordBackspace)) {
        next = ui::CaretTextEditor::backspaceWord(value);
    } else if (_numeric) {
        // The pad's own text; action keys type nothing.
        next = ui::CaretTextEditor::insert(value, key.keyType == OnScreenKeyboardKeyType::Action ? QString()
                                                                                                : key.text.value_or(QString()));
    } else if (key.isAction(Action::Space)) {
        next = ui::CaretTextEditor::insert(value, QStringLiteral(" "));
    } else {
        // Return types nothing: it only submits, even in a field of several lines.
        next = ui::CaretTextEditor::insert(value, typed.value_or(QString()));
    }
    if (!next) return std::nullopt;
    return fromCaretValueForEditor(*next);
}

void PopupWindowEditor::applyKey(const OnScreenKeyboardKey& key, const std::optional<QString>& typed) {
    if (!_shown) return;
    const char* window = _numeric ? "NumericPopupWindow" : "AlphaNumericPopupWindow";
    LogSink& log = _log ? *_log : KeyboardEnvironment::instance().log();
    if (!_controller) {
        if (_hadController) {
            log.info(std::string("Ignoring error on disposed ") + window +
                     " controller: the text controller was used after being disposed");
        }
        return;
    }
    const TextEditingValue before = _controller->value();
    auto next = valueAfter(before, key, typed);
    if (!next) return;
    const TextEditingValue formatted = applyInputFormatters(_chain, before, *next);
    _controller->setValue(formatted);
    Q_EMIT changed(_controller ? _controller->text() : QString());
}

void PopupWindowEditor::applyKey(const QVariantMap& key, const QVariant& typed) {
    std::optional<QString> text;
    if (typed.isValid() && !typed.isNull()) text = typed.toString();
    applyKey(OnScreenKeyboardKey::fromVariant(key), text);
}

}  // namespace brelo
