#pragma once

// The edited text of a field with its selection, shared by the field on screen, the
// on-screen keyboards and the code that owns the field's value. Offsets count UTF-16 code
// units, as QString and the text inputs do; -1 means no selection.

#include "app/utils/input_formatters.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

namespace brelo {

class TextEditingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)

public:
    explicit TextEditingController(QObject* parent = nullptr) : QObject(parent) {}
    explicit TextEditingController(const QString& text, QObject* parent = nullptr);

    QString text() const { return _value.text; }
    int selectionStart() const { return std::min(_value.selectionBase, _value.selectionExtent); }
    int selectionEnd() const { return std::max(_value.selectionBase, _value.selectionExtent); }
    const TextEditingValue& value() const { return _value; }

    // Replaces the text and puts the caret at its end.
    void setText(const QString& text);
    void setValue(const TextEditingValue& value);

    // Selects [start, end); a collapsed range is the caret. Offsets are clamped to the text.
    Q_INVOKABLE void setSelection(int start, int end);
    Q_INVOKABLE void selectAll() { setSelection(0, static_cast<int>(_value.text.size())); }
    // The value a text input on screen reports.
    Q_INVOKABLE void setTextAndSelection(const QString& text, int start, int end) {
        setValue(TextEditingValue{text, start, end});
    }
    // Empty text, caret at the start.
    Q_INVOKABLE void clear() { setValue(TextEditingValue::withCaret(QString(), 0)); }
    // The text with no selection (what a field is given when its value is set from outside).
    void setTextWithoutSelection(const QString& text) { setValue(TextEditingValue{text, -1, -1}); }

Q_SIGNALS:
    void textChanged();
    void selectionChanged();
    // Any change of text or selection.
    void valueChanged();

private:
    TextEditingValue _value;
};

}  // namespace brelo
