#pragma once

// The rules of the quantity selector (a count with minus and plus, or a measured amount with
// decimals and a unit) and of the compact quantity stepper (a whole number from min to max).
// The QML components draw them and report the user's actions here.

#include "app/components/form_field/field_input_formatters.h"
#include "app/components/keyboard/text_editing_controller.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brelo {

class QuantitySelectorRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The unit, as the caller resolved it.
    Q_PROPERTY(bool soldByMeasure READ soldByMeasure WRITE setSoldByMeasure NOTIFY rulesChanged)
    Q_PROPERTY(int precision READ precision WRITE setPrecision NOTIFY rulesChanged)
    // "weight", "volume", "item", "custom" or "" (none).
    Q_PROPERTY(QString unitType READ unitType WRITE setUnitType NOTIFY rulesChanged)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY rulesChanged)
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY rulesChanged)
    Q_PROPERTY(bool ownBaseUnit READ ownBaseUnit WRITE setOwnBaseUnit NOTIFY rulesChanged)
    Q_PROPERTY(QString label MEMBER _label NOTIFY rulesChanged)
    Q_PROPERTY(bool allowNegative MEMBER _allowNegative NOTIFY rulesChanged)
    // 0: no limit.
    Q_PROPERTY(int maxAbsoluteValue READ maxAbsoluteValueOrZero WRITE setMaxAbsoluteValue NOTIFY rulesChanged)
    Q_PROPERTY(int maxQuantity READ maxQuantityOrZero WRITE setMaxQuantity NOTIFY rulesChanged)
    Q_PROPERTY(bool shownAsMeasure READ shownAsMeasure NOTIFY rulesChanged)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY rulesChanged)
    Q_PROPERTY(QString suffixText READ suffixText NOTIFY rulesChanged)
    Q_PROPERTY(bool decimalKeyboard READ decimalKeyboard NOTIFY rulesChanged)
    // The formatters as the field takes them.
    Q_PROPERTY(QList<QObject*> formatterObjects READ formatterObjects NOTIFY rulesChanged)

public:
    explicit QuantitySelectorRules(QObject* parent = nullptr) : QObject(parent) {}

    void setUnit(const ordering::ResolvedQuantityUnit& unit);
    const ordering::ResolvedQuantityUnit& unit() const { return _unit; }
    void setLabel(const QString& label) { _label = label; }
    void setAllowNegative(bool on) { _allowNegative = on; }
    void setMaxAbsoluteValue(std::optional<qint64> limit) { _maxAbsoluteValue = limit; }
    void setMaxQuantity(std::optional<qint64> limit) { _maxQuantity = limit; }

    bool soldByMeasure() const { return _unit.isSoldByMeasure; }
    void setSoldByMeasure(bool on);
    int precision() const { return static_cast<int>(_unit.precision); }
    void setPrecision(int precision);
    QString unitType() const;
    void setUnitType(const QString& type);
    QString symbol() const { return QString::fromStdString(_unit.symbol.value_or("")); }
    void setSymbol(const QString& symbol);
    QString identifier() const { return QString::fromStdString(_unit.identifier.value_or("")); }
    void setIdentifier(const QString& identifier);
    bool ownBaseUnit() const { return _unit.isOwnBaseUnit; }
    void setOwnBaseUnit(bool on);
    int maxAbsoluteValueOrZero() const { return static_cast<int>(_maxAbsoluteValue.value_or(0)); }
    void setMaxAbsoluteValue(int limit) { _maxAbsoluteValue = limit > 0 ? std::optional<qint64>(limit) : std::nullopt; }
    int maxQuantityOrZero() const { return static_cast<int>(_maxQuantity.value_or(0)); }
    void setMaxQuantity(int limit) { _maxQuantity = limit > 0 ? std::optional<qint64>(limit) : std::nullopt; }

    bool shownAsMeasure() const { return _unit.isShownAsMeasure(); }
    // `label`; else "Weight", "Volume" or "Amount" for a measure; else "Quantity".
    QString fieldLabel() const;
    QString suffixText() const;
    bool decimalKeyboard() const { return _unit.isSoldByMeasure && _unit.precision > 0; }

    FormatterChain formatters() const;
    // Whether a typed text would be kept (passing every rule).
    Q_INVOKABLE bool accepts(const QString& previous, const QString& typed) const;
    // The text after a step of ±1 from `current`, or none when the step is refused.
    std::optional<QString> stepped(const QString& current, int step) const;
    // A step of the buttons or a swipe applied to `controller`: answers "increment",
    // "decrement" or "" when nothing changed.
    Q_INVOKABLE QString step(brelo::TextEditingController* controller, int step) const;
    QList<QObject*> formatterObjects();
    // The selector's focus handling, before the field's: gaining the focus with the
    // on-screen keyboard off empties the field (typing replaces the quantity; leaving without
    // typing restores it); losing it tells the application.
    Q_INVOKABLE void focusChanging(brelo::TextEditingController* controller, bool hasFocus) const;

Q_SIGNALS:
    void rulesChanged();

private:
    QList<QObject*> _formatterObjects;
    QString _formatterKey;
    ordering::ResolvedQuantityUnit _unit = ordering::ResolvedQuantityUnit::plain();
    QString _label;
    bool _allowNegative = false;
    std::optional<qint64> _maxAbsoluteValue;
    std::optional<qint64> _maxQuantity;
};

class QuantityStepperRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int min MEMBER _min NOTIFY rulesChanged)
    Q_PROPERTY(int max MEMBER _max NOTIFY rulesChanged)
    Q_PROPERTY(QList<QObject*> formatterObjects READ formatterObjects NOTIFY rulesChanged)

public:
    explicit QuantityStepperRules(QObject* parent = nullptr) : QObject(parent) {}
    QuantityStepperRules(int min, int max) : _min(min), _max(max) {}

    // The controller's text as an integer, or `min` when it is none.
    Q_INVOKABLE int valueOf(const QString& text) const;
    Q_INVOKABLE bool canDecrease(const QString& text) const { return _min < valueOf(text); }
    Q_INVOKABLE bool canIncrease(const QString& text) const { return valueOf(text) < _max; }
    int clamp(int value) const { return value < _min ? _min : value > _max ? _max : value; }
    FormatterChain formatters() const;
    Q_INVOKABLE bool accepts(const QString& previous, const QString& typed) const;
    // A typed text reports its integer (below `min` too); anything else reports nothing.
    static std::optional<int> typedValue(const QString& text);
    // Sets the controller to `value` (its text only when it differs) and answers the value
    // to report.
    Q_INVOKABLE int set(brelo::TextEditingController* controller, int value) const;
    Q_INVOKABLE int step(brelo::TextEditingController* controller, int step) const;
    // Leaving the field: the clamped value (an empty or unreadable text becomes `min`).
    Q_INVOKABLE int leave(brelo::TextEditingController* controller) const;
    QList<QObject*> formatterObjects();
    // Gaining the focus selects the whole text; losing it sets the clamped value (answered)
    // and tells the application. Answers -1 when gaining.
    Q_INVOKABLE int focusChanging(brelo::TextEditingController* controller, bool hasFocus) const;

Q_SIGNALS:
    void rulesChanged();

private:
    QList<QObject*> _formatterObjects;
    int _formatterMax = -1;
    int _min = 0;
    int _max = 0;
};

}  // namespace brelo
