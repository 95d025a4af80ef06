#pragma once

// The input rules the application's fields are built with, and their QML form: an
// `InputFormatter { kind: "maxAbsoluteValue"; limit: 20 }` in a field's `inputFormatters`.

#include "app/utils/input_formatters.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace brelo {

using FormatterChain = std::vector<std::shared_ptr<const TextInputFormatter>>;

// The objects a QML value holds: a QML list, a JavaScript array or a C++ list of objects.
QList<QObject*> objectListFrom(const QVariant& value);

// Keeps an edit whose whole text matches the pattern (the empty text included when the
// pattern allows it); any other edit is refused.
class PatternInputFormatter final : public TextInputFormatter {
public:
    explicit PatternInputFormatter(const QString& pattern);
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    QRegularExpression _pattern;
};

// Digits only.
std::shared_ptr<const TextInputFormatter> digitsOnlyFormatter();

// Amounts by measure: an optional "-" when negatives are allowed, digits, and, with
// `decimals` above 0, an optional "." followed by at most that many digits. The empty text
// passes; anything else keeps the previous value.
std::shared_ptr<const TextInputFormatter> fractionalQuantityFormatter(int decimals, bool allowNegative);

// At most `maxLength` UTF-16 code units; a longer text is cut to the limit.
class LengthLimitingInputFormatter final : public TextInputFormatter {
public:
    explicit LengthLimitingInputFormatter(int maxLength) : _maxLength(maxLength) {}
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    int _maxLength;
};

class InputFormatter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "pattern", "digitsOnly", "fractionalQuantity", "maxAbsoluteValue", "maxQuantity",
    // "lengthLimit".
    Q_PROPERTY(QString kind MEMBER _kind)
    Q_PROPERTY(QString pattern MEMBER _pattern)
    Q_PROPERTY(int limit MEMBER _limit)
    Q_PROPERTY(int decimals MEMBER _decimals)
    Q_PROPERTY(bool allowNegative MEMBER _allowNegative)

public:
    explicit InputFormatter(QObject* parent = nullptr) : QObject(parent) {}
    // None for an unknown kind.
    std::shared_ptr<const TextInputFormatter> formatter() const;

    // The rules of a QML list of InputFormatter objects, in order (other objects are skipped).
    static FormatterChain chainOf(const QList<QObject*>& objects);

private:
    QString _kind;
    QString _pattern;
    int _limit = 0;
    int _decimals = 0;
    bool _allowNegative = false;
};

}  // namespace brelo
