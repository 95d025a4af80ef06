#include "brelo_ui/components/caret_text_editor.h"

#include <QtCore/QVariantMap>

namespace brelo::ui {

namespace {

// The selection to edit: the value's own when both ends are set, else a caret at the end.
struct CaretRange {
    int start;
    int end;
};

CaretRange caretRangeOf(const TextEditingValue& value) {
    const int length = static_cast<int>(value.text.size());
    if (value.start() >= 0 && value.end() >= 0) {
        return {std::min(value.start(), length), std::min(value.end(), length)};
    }
    return {length, length};
}

TextEditingValue caretRemoveRange(const QString& text, int start, int end) {
    QString out = text;
    out.remove(start, end - start);
    return {out, start, start};
}

TextEditingValue caretValueFromMap(const QVariantMap& map) {
    return {map.value(QStringLiteral("text")).toString(),
            map.value(QStringLiteral("selectionStart"), -1).toInt(),
            map.value(QStringLiteral("selectionEnd"), -1).toInt()};
}

QVariant caretValueToVariant(const std::optional<TextEditingValue>& value) {
    if (!value) return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("text"), value->text},
                       {QStringLiteral("selectionStart"), value->start()},
                       {QStringLiteral("selectionEnd"), value->end()}};
}

}  // namespace

std::optional<TextEditingValue> CaretTextEditor::insert(const TextEditingValue& value, const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const CaretRange range = caretRangeOf(value);
    QString out = value.text;
    out.replace(range.start, range.end - range.start, text);
    const int caret = range.start + static_cast<int>(text.size());
    return TextEditingValue{out, caret, caret};
}

std::optional<TextEditingValue> CaretTextEditor::backspace(const TextEditingValue& value) {
    const CaretRange range = caretRangeOf(value);
    if (range.start != range.end) return caretRemoveRange(value.text, range.start, range.end);
    if (range.start == 0) return std::nullopt;
    const char16_t unit = value.text.at(range.start - 1).unicode();
    // Half of a surrogate pair: the character outside the basic plane goes as a whole.
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    const int from = surrogate ? std::max(0, range.start - 2) : range.start - 1;
    return caretRemoveRange(value.text, from, range.start);
}

std::optional<TextEditingValue> CaretTextEditor::backspaceWord(const TextEditingValue& value) {
    const CaretRange range = caretRangeOf(value);
    if (range.start != range.end) return caretRemoveRange(value.text, range.start, range.end);
    if (range.start == 0) return std::nullopt;
    QString before = value.text.left(range.start);
    while (!before.isEmpty() && before.back().isSpace()) before.chop(1);
    // Only the space character ends a word (a tab does not).
    const int space = static_cast<int>(before.lastIndexOf(QChar(u' ')));
    return caretRemoveRange(value.text, space + 1, range.start);
}

QVariant CaretTextEditor::insert(const QVariantMap& value, const QString& text) const {
    return caretValueToVariant(insert(caretValueFromMap(value), text));
}

QVariant CaretTextEditor::backspace(const QVariantMap& value) const {
    return caretValueToVariant(backspace(caretValueFromMap(value)));
}

QVariant CaretTextEditor::backspaceWord(const QVariantMap& value) const {
    return caretValueToVariant(backspaceWord(caretValueFromMap(value)));
}

}  // namespace brelo::ui
