#pragma once

// The rules of the note sheet and of the contact section: the note a sheet returns and the
// e-mail address check.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brelo {

// The customers subsystem's e-mail check, as the contact section uses it.
struct EmailValidator {
    // An empty or blank text: "Email address is required" when required, else no error; a
    // text that is not an address: "Please enter a valid email address".
    static std::optional<QString> validate(const QString& text, bool required);
};

class NoteSheetRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit NoteSheetRules(QObject* parent = nullptr) : QObject(parent) {}
    // What "Save note" returns: the text without surrounding blanks (possibly empty).
    Q_INVOKABLE static QString savedNote(const QString& text) { return text.trimmed(); }
    // The e-mail field's error text, or the empty text when there is none.
    Q_INVOKABLE static QString emailError(const QString& text, bool required) {
        return EmailValidator::validate(text, required).value_or(QString());
    }
};

}  // namespace brelo
