#pragma once

// The behaviour of the application's one text field (PopupKeyboardFormField.qml draws it):
// where its input comes from (the on-screen keyboard drawer or numeric popover when the
// configuration switches them on, else the hardware and system keyboards), the scanner guard
// that keeps barcode bursts out of number fields, the restore of the last committed text when
// the field is left empty, and select-all when the drawer opens.

#include "app/components/form_field/field_input_formatters.h"
#include "app/components/keyboard/text_editing_controller.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace brelo {

class Clock;
class LogSink;
class PopupKeyboard;
namespace ui {
class ScannerKeystrokeGuard;
}

class PopupKeyboardFormFieldState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brelo::TextEditingController* controller READ controller WRITE setController NOTIFY controllerChanged)
    // "numeric" or "alphanumeric".
    Q_PROPERTY(QString popupKeyboardType READ popupKeyboardType WRITE setPopupKeyboardType)
    Q_PROPERTY(QVariant inputFormatters READ inputFormattersVariant WRITE setInputFormattersVariant)
    Q_PROPERTY(bool clearInitialOnFirstInput MEMBER _clearInitialOnFirstInput)
    Q_PROPERTY(bool unfocusOnSubmit MEMBER _unfocusOnSubmit)
    // "", "done", "search", "next".
    Q_PROPERTY(QString textInputAction MEMBER _textInputAction)
    Q_PROPERTY(QString label MEMBER _label)
    Q_PROPERTY(int maxLength MEMBER _maxLength)
    Q_PROPERTY(bool readOnly MEMBER _readOnly)
    Q_PROPERTY(bool enabled MEMBER _enabled)
    // The text input whose key events the scanner guard sees first.
    Q_PROPERTY(QObject* keyTarget READ keyTarget WRITE setKeyTarget)
    Q_PROPERTY(bool keyboardShowing READ keyboardShowing NOTIFY keyboardShowingChanged)
    Q_PROPERTY(QString keyboardActionLabel READ keyboardActionLabel CONSTANT)

public:
    static constexpr const char* kScanBlockedLog = "PopupKeyboardFormField :: kept a barcode scan out of number field ";

    explicit PopupKeyboardFormFieldState(QObject* parent = nullptr);
    ~PopupKeyboardFormFieldState() override;

    TextEditingController* controller() const { return _controller.data(); }
    void setController(TextEditingController* controller);
    QString popupKeyboardType() const { return _numeric ? QStringLiteral("numeric") : QStringLiteral("alphanumeric"); }
    void setPopupKeyboardType(const QString& type) { _numeric = type == QLatin1String("numeric"); }
    bool numeric() const { return _numeric; }
    QList<QObject*> inputFormatters() const { return _formatterObjects; }
    void setInputFormatters(const QList<QObject*>& objects);
    QVariant inputFormattersVariant() const { return QVariant::fromValue(inputFormatters()); }
    void setInputFormattersVariant(const QVariant& value) { setInputFormatters(objectListFrom(value)); }
    void setFormatters(FormatterChain chain) { _chain = std::move(chain); }
    QObject* keyTarget() const { return _keyTarget.data(); }
    void setKeyTarget(QObject* target);
    void setOptions(bool clearInitialOnFirstInput, bool unfocusOnSubmit, const QString& textInputAction);
    void setLabel(const QString& label) { _label = label; }
    void setMaxLength(int maxLength) { _maxLength = maxLength; }
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    // C++ callers' change callback; what it throws is logged and goes no further.
    void setOnChanged(std::function<void(const QString&)> onChanged) { _onChanged = std::move(onChanged); }

    bool keyboardShowing() const { return _keyboardShowing; }
    QString keyboardActionLabel() const;
    const QString& lastCommittedText() const { return _lastCommitted; }
    // Whether the scanner guard sees this field's keys.
    bool guardsScannerInput() const { return _numeric && !_readOnly && _enabled; }
    // The configuration's on-screen keyboard switch, read now.
    Q_INVOKABLE bool onScreenKeyboard() const;

    // What the field on screen reports.
    Q_INVOKABLE void focusChanged(bool hasFocus);
    Q_INVOKABLE void tapped();
    Q_INVOKABLE void tappedOutside();
    // Submit from the system or hardware keyboard.
    Q_INVOKABLE void submittedFromKeyboard();
    // The text input's own edit (hardware or system keyboard), through the formatters; the
    // controller takes the result and the input follows it.
    Q_INVOKABLE void systemEdit(const QString& text, int selectionStart, int selectionEnd);
    Q_INVOKABLE void numericPopoverShown();
    Q_INVOKABLE void numericPopoverHidden();
    Q_INVOKABLE void numericInput();
    // The field leaves the screen: its drawer goes with it, held keys are dropped.
    Q_INVOKABLE void dispose();

    // Opens the alphanumeric drawer for this field (a no-op while one is showing).
    void openPopupKeyboard();
    // The drawer's Return key.
    void keyboardSubmit();

Q_SIGNALS:
    // Before the field's own handling of a focus change (components built on the field do
    // theirs first).
    void focusChanging(bool hasFocus);
    void changed(const QString& text);
    void fieldSubmitted(const QString& text);
    // The field on screen acts on these.
    void focusRequested();
    void unfocusRequested();
    void focusNextRequested();
    void tapOutsideNotified();
    void keyboardShowingChanged();
    void controllerChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::ScannerKeystrokeGuard& scannerGuard();
    void notifyChanged();
    void setKeyboardShowing(bool showing);
    void typeHeldCharacter(const QString& text);
    void restoreValue(const TextEditingValue& value);
    void logScanBlocked();
    void removeFocus();

    QPointer<TextEditingController> _controller;
    bool _numeric = false;
    QList<QObject*> _formatterObjects;
    FormatterChain _chain;
    bool _clearInitialOnFirstInput = true;
    bool _unfocusOnSubmit = true;
    QString _textInputAction;
    QString _label;
    int _maxLength = -1;
    bool _readOnly = false;
    bool _enabled = true;
    QPointer<QObject> _keyTarget;
    std::function<void(const QString&)> _onChanged;

    QString _lastCommitted;
    bool _hasFocus = false;
    bool _keyboardShowing = false;
    bool _disposed = false;
    std::unique_ptr<ui::ScannerKeystrokeGuard> _scannerGuard;
    std::shared_ptr<PopupKeyboard> _popupKeyboard;
};

}  // namespace brelo
