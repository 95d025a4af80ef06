#pragma once

// The one on-screen keyboard that floats above the whole application. Opening shows a numeric
// or alphanumeric drawer (the root screen's keyboard host draws what this service holds),
// tells the keyboard state holder the drawer's height and remembers who opened it; only one
// keyboard exists at a time. The text controller, callbacks and formatters belong to the
// opener and are only handed to the drawer.

#include "app/components/form_field/field_input_formatters.h"
#include "app/components/keyboard/keyboard_bloc.h"
#include "app/components/keyboard/text_editing_controller.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brelo {

enum class PopupKeyboardType { numeric, alphanumeric };
// "PopupKeyboardType.numeric" / "PopupKeyboardType.alphanumeric".
QString popupKeyboardTypeText(PopupKeyboardType type);

struct PopupKeyboardRequest {
    QPointer<TextEditingController> controller;
    PopupKeyboardType type = PopupKeyboardType::alphanumeric;
    std::function<void()> onClose;
    std::function<void(const QString&)> onChange;
    std::optional<QString> actionLabel;
    bool clearInitialOnFirstInput = false;
    // The formatters as the drawer applies them (QML objects of type InputFormatter).
    QList<QObject*> inputFormatters;
    std::function<void()> onSubmit;
    // The field that opened the keyboard; none for any other opener.
    const void* owner = nullptr;
    bool showCloseButton = true;
};

class PopupKeyboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The service registry makes the one popup keyboard.")
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY panelChanged)
    // "numeric" or "alphanumeric" while a panel is shown, else empty.
    Q_PROPERTY(QString panelType READ panelType NOTIFY panelChanged)
    Q_PROPERTY(brelo::TextEditingController* controller READ controller NOTIFY panelChanged)
    Q_PROPERTY(QVariant inputFormatters READ inputFormattersVariant NOTIFY panelChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY panelChanged)
    Q_PROPERTY(bool showCloseButton READ showCloseButton NOTIFY panelChanged)
    // Counts the panels shown: a new panel is a new drawer, even of the same type.
    Q_PROPERTY(int panelSerial READ panelSerial NOTIFY panelChanged)

public:
    explicit PopupKeyboard(QObject* parent = nullptr);
    ~PopupKeyboard() override;

    // The keyboard state holder of the application root, told about every opening and closing.
    void attachKeyboardBloc(std::shared_ptr<KeyboardBloc> bloc) { _rootBloc = std::move(bloc); }
    // The root overlay's screen, which sizes the drawer.
    Q_INVOKABLE void setScreen(double width, double height, double bottomInset);

    void open(PopupKeyboardRequest request);
    void openNumericKeyboardPopup(PopupKeyboardRequest request);
    void openAlphaNumericKeyboardPopup(PopupKeyboardRequest request);
    // Closes the keyboard, whoever opened it.
    Q_INVOKABLE void close();
    // Closes only when `owner` opened the keyboard shown.
    void closeIfOwnedBy(const void* owner);

    // The height sent for a drawer of this type on the current screen.
    double drawerHeight(PopupKeyboardType type) const;

    bool panelShown() const { return _panel.has_value(); }
    QString panelType() const;
    TextEditingController* controller() const { return _panel ? _panel->controller.data() : nullptr; }
    QList<QObject*> inputFormatters() const { return _panel ? _panel->inputFormatters : QList<QObject*>(); }
    QVariant inputFormattersVariant() const { return QVariant::fromValue(inputFormatters()); }
    QString actionLabel() const { return _panel && _panel->actionLabel ? *_panel->actionLabel : QString(); }
    bool showCloseButton() const { return _panel && _panel->showCloseButton; }
    int panelSerial() const { return _serial; }
    const void* owner() const { return _owner; }

    // What the drawer reports: a change of the text, and its Return key.
    Q_INVOKABLE void panelTextChanged(const QString& text);
    Q_INVOKABLE void panelSubmit();

Q_SIGNALS:
    void panelChanged();

private:
    void removePanel();

    std::optional<PopupKeyboardRequest> _panel;
    std::shared_ptr<KeyboardBloc> _rootBloc;
    std::shared_ptr<KeyboardBloc> _toldBloc;
    KeyboardBloc::Subscription _panelListener;
    const void* _owner = nullptr;
    int _serial = 0;
    double _screenWidth = 0;
    double _screenHeight = 0;
    double _bottomInset = 0;
};

}  // namespace brelo
