#include "app/components/keyboard/text_editing_controller.h"

#include <algorithm>

namespace brelo {

TextEditingController::TextEditingController(const QString& text, QObject* parent) : QObject(parent) {
    _value = TextEditingValue::withCaret(text, static_cast<int>(text.size()));
}

void TextEditingController::setText(const QString& text) {
    setValue(TextEditingValue::withCaret(text, static_cast<int>(text.size())));
}

void TextEditingController::setValue(const TextEditingValue& value) {
    if (value == _value) return;
    const bool textChange = value.text != _value.text;
    const bool selectionChange =
        value.selectionBase != _value.selectionBase || value.selectionExtent != _value.selectionExtent;
    _value = value;
    if (textChange) Q_EMIT textChanged();
    if (selectionChange) Q_EMIT selectionChanged();
    Q_EMIT valueChanged();
}

void TextEditingController::setSelection(int start, int end) {
    const int size = static_cast<int>(_value.text.size());
    TextEditingValue next = _value;
    next.selectionBase = std::clamp(start, 0, size);
    next.selectionExtent = std::clamp(end, 0, size);
    setValue(next);
}

}  // namespace brelo
