#pragma once

// Editing rules of the on-screen keyboards: how a key changes a field's text and caret.
// Offsets count UTF-16 code units, as QString and the text fields do.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brelo::ui {

// A field's text with its selection; a collapsed selection is the caret. A negative offset
// means the field has no selection.
struct TextEditingValue {
    QString text;
    int base = -1;
    int extent = -1;

    int start() const { return base < extent ? base : extent; }
    int end() const { return base < extent ? extent : base; }
    bool operator==(const TextEditingValue&) const = default;
};

// The functions answer the new value, or none when the field stays as it is.
class CaretTextEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CaretTextEditor(QObject* parent = nullptr) : QObject(parent) {}

    static std::optional<TextEditingValue> insert(const TextEditingValue& value, const QString& text);
    static std::optional<TextEditingValue> backspace(const TextEditingValue& value);
    static std::optional<TextEditingValue> backspaceWord(const TextEditingValue& value);

    // QML forms: a value is {text, selectionStart, selectionEnd}; null stands for none.
    Q_INVOKABLE QVariant insert(const QVariantMap& value, const QString& text) const;
    Q_INVOKABLE QVariant backspace(const QVariantMap& value) const;
    Q_INVOKABLE QVariant backspaceWord(const QVariantMap& value) const;
};

}  // namespace brelo::ui
