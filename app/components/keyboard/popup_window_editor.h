#pragma once

// Applies the key presses of an on-screen keyboard to a text controller, as the numeric and
// alphanumeric popup windows do: through the caret editor and the field's input formatters.

#include "app/components/form_field/field_input_formatters.h"
#include "app/components/keyboard/on_screen_keyboard.h"
#include "app/components/keyboard/text_editing_controller.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brelo {

class LogSink;

class PopupWindowEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brelo::TextEditingController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool numeric MEMBER _numeric)
    Q_PROPERTY(bool shown MEMBER _shown)
    Q_PROPERTY(QVariant inputFormatters READ inputFormattersVariant WRITE setInputFormattersVariant)

public:
    explicit PopupWindowEditor(QObject* parent = nullptr);

    TextEditingController* controller() const { return _controller.data(); }
    void setController(TextEditingController* controller);
    QList<QObject*> inputFormatters() const { return _formatterObjects; }
    void setInputFormatters(const QList<QObject*>& objects);
    QVariant inputFormattersVariant() const { return QVariant::fromValue(inputFormatters()); }
    void setInputFormattersVariant(const QVariant& value) { setInputFormatters(objectListFrom(value)); }
    void setFormatters(FormatterChain chain) { _chain = std::move(chain); }
    void setNumeric(bool numeric) { _numeric = numeric; }
    void setShown(bool shown) { _shown = shown; }
    // Where the failures of a gone controller are written (the environment's log by default).
    void setLog(LogSink* log) { _log = log; }

    // The new value a key gives, or none when the text stays as it is.
    std::optional<TextEditingValue> valueAfter(const TextEditingValue& current, const OnScreenKeyboardKey& key,
                                               const std::optional<QString>& typed) const;
    void applyKey(const OnScreenKeyboardKey& key, const std::optional<QString>& typed);
    Q_INVOKABLE void applyKey(const QVariantMap& key, const QVariant& typed);

Q_SIGNALS:
    // After each change the window made, with the new text.
    void changed(const QString& text);
    void controllerChanged();

private:
    QPointer<TextEditingController> _controller;
    bool _hadController = false;
    bool _numeric = false;
    bool _shown = true;
    QList<QObject*> _formatterObjects;
    FormatterChain _chain;
    LogSink* _log = nullptr;
};

}  // namespace brelo
