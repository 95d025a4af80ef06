#include "app/components/quantity/quantity_rules.h"

#include "app/components/keyboard/keyboard_environment.h"

#include <cstdlib>

namespace brelo {

namespace {

std::optional<long long> quantityWholeNumber(const QString& text) {
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

InputFormatter* quantityFormatterObject(QObject* parent, const char* kind, qint64 limit = 0, const QString& pattern = {},
                                int decimals = 0, bool allowNegative = false) {
    auto* object = new InputFormatter(parent);
    object->setProperty("kind", QString::fromLatin1(kind));
    object->setProperty("limit", static_cast<int>(limit));
    object->setProperty("pattern", pattern);
    object->setProperty("decimals", decimals);
    object->setProperty("allowNegative", allowNegative);
    return object;
}

}  // namespace

void QuantitySelectorRules::setUnit(const ordering::ResolvedQuantityUnit& unit) {
    _unit = unit;
    Q_EMIT rulesChanged();
}

void QuantitySelectorRules::setSoldByMeasure(bool on) {
    _unit.isSoldByMeasure = on;
    Q_EMIT rulesChanged();
}

void QuantitySelectorRules::setPrecision(int precision) {
    _unit.precision = precision;
    Q_EMIT rulesChanged();
}

QString QuantitySelectorRules::unitType() const {
    if (!_unit.unitType) return {};
    switch (*_unit.unitType) {
    case MeasurementUnitTypeEnum::weight: return QStringLiteral("weight");
    case MeasurementUnitTypeEnum::volume: return QStringLiteral("volume");
    case MeasurementUnitTypeEnum::item: return QStringLiteral("item");
    case MeasurementUnitTypeEnum::custom: return QStringLiteral("custom");
    }
    return {};
}

void QuantitySelectorRules::setUnitType(const QString& type) {
    if (type == QLatin1String("weight")) _unit.unitType = MeasurementUnitTypeEnum::weight;
    else if (type == QLatin1String("volume")) _unit.unitType = MeasurementUnitTypeEnum::volume;
    else if (type == QLatin1String("item")) _unit.unitType = MeasurementUnitTypeEnum::item;
    else if (type == QLatin1String("custom")) _unit.unitType = MeasurementUnitTypeEnum::custom;
    else _unit.unitType.reset();
    Q_EMIT rulesChanged();
}

void QuantitySelectorRules::setSymbol(const QString& symbol) {
    _unit.symbol = symbol.isEmpty() ? std::nullopt : std::optional(symbol.toStdString());
    Q_EMIT rulesChanged();
}

void QuantitySelectorRules::setIdentifier(const QString& identifier) {
    _unit.identifier = identifier.isEmpty() ? std::nullopt : std::optional(identifier.toStdString());
    Q_EMIT rulesChanged();
}

void QuantitySelectorRules::setOwnBaseUnit(bool on) {
    _unit.isOwnBaseUnit = on;
    Q_EMIT rulesChanged();
}

QString QuantitySelectorRules::fieldLabel() const {
    if (!_label.isEmpty()) return _label;
    if (shownAsMeasure()) return QString::fromStdString(_unit.amountLabel());
    return QStringLiteral("Quantity");
}

QString QuantitySelectorRules::suffixText() const {
    if (!shownAsMeasure()) return {};
    if (_unit.symbol) return QString::fromStdString(*_unit.symbol);
    return QString::fromStdString(_unit.identifier.value_or(""));
}

FormatterChain QuantitySelectorRules::formatters() const {
    FormatterChain chain;
    if (_unit.isSoldByMeasure) {
        chain.push_back(fractionalQuantityFormatter(static_cast<int>(std::max<std::int64_t>(0, _unit.precision)), _allowNegative));
        if (_maxQuantity) chain.push_back(std::make_shared<MaxQuantityInputFormatter>(*_maxQuantity));
        return chain;
    }
    chain.push_back(std::make_shared<PatternInputFormatter>(_allowNegative ? QStringLiteral("^-?[1-9]?[0-9]*$")
                                                                           : QStringLiteral("^[1-9]?[0-9]*$")));
    if (_maxAbsoluteValue) chain.push_back(std::make_shared<MaxAbsoluteValueInputFormatter>(*_maxAbsoluteValue));
    if (_maxQuantity) chain.push_back(std::make_shared<MaxQuantityInputFormatter>(*_maxQuantity));
    return chain;
}

bool QuantitySelectorRules::accepts(const QString& previous, const QString& typed) const {
    const TextEditingValue before = TextEditingValue::withCaret(previous, static_cast<int>(previous.size()));
    const TextEditingValue after = TextEditingValue::withCaret(typed, static_cast<int>(typed.size()));
    return applyInputFormatters(formatters(), before, after).text == typed;
}

std::optional<QString> QuantitySelectorRules::stepped(const QString& current, int step) const {
    const long long now = quantityWholeNumber(current).value_or(0);
    const long long next = now + step;
    if (!_allowNegative && next <= 0) return std::nullopt;
    // A step that does not grow the absolute value is never past a limit.
    const bool grows = std::llabs(now) < std::llabs(next);
    if (grows && ((_maxAbsoluteValue && *_maxAbsoluteValue < std::llabs(next)) ||
                  (_maxQuantity && *_maxQuantity < std::llabs(next)))) {
        return std::nullopt;
    }
    return QString::number(next);
}

QString QuantitySelectorRules::step(TextEditingController* controller, int step) const {
    if (!controller) return {};
    const auto next = stepped(controller->text(), step);
    if (!next) return {};
    controller->setText(*next);
    return step < 1 ? QStringLiteral("decrement") : QStringLiteral("increment");
}

int QuantityStepperRules::valueOf(const QString& text) const {
    return typedValue(text).value_or(_min);
}

std::optional<int> QuantityStepperRules::typedValue(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

FormatterChain QuantityStepperRules::formatters() const {
    return {digitsOnlyFormatter(), std::make_shared<MaxAbsoluteValueInputFormatter>(_max)};
}

bool QuantityStepperRules::accepts(const QString& previous, const QString& typed) const {
    const TextEditingValue before = TextEditingValue::withCaret(previous, static_cast<int>(previous.size()));
    const TextEditingValue after = TextEditingValue::withCaret(typed, static_cast<int>(typed.size()));
    return applyInputFormatters(formatters(), before, after).text == typed;
}

int QuantityStepperRules::set(TextEditingController* controller, int value) const {
    if (controller && controller->text() != QString::number(value)) controller->setTextWithoutSelection(QString::number(value));
    return value;
}

int QuantityStepperRules::step(TextEditingController* controller, int step) const {
    return set(controller, clamp(valueOf(controller ? controller->text() : QString()) + step));
}

int QuantityStepperRules::leave(TextEditingController* controller) const {
    return set(controller, clamp(valueOf(controller ? controller->text() : QString())));
}

}  // namespace brelo

namespace brelo {

QList<QObject*> QuantitySelectorRules::formatterObjects() {
    // The objects stay while the rules stay (fields keep them).
    const QString key = QStringLiteral("%1/%2/%3/%4/%5").arg(_unit.isSoldByMeasure).arg(_unit.precision).arg(_allowNegative)
                            .arg(_maxAbsoluteValue.value_or(-1)).arg(_maxQuantity.value_or(-1));
    if (key == _formatterKey && !_formatterObjects.isEmpty()) return _formatterObjects;
    _formatterKey = key;
    qDeleteAll(_formatterObjects);
    _formatterObjects.clear();
    if (_unit.isSoldByMeasure) {
        _formatterObjects.push_back(quantityFormatterObject(this, "fractionalQuantity", 0, {},
                                                    static_cast<int>(std::max<std::int64_t>(0, _unit.precision)), _allowNegative));
    } else {
        _formatterObjects.push_back(quantityFormatterObject(this, "pattern", 0,
                                                    _allowNegative ? QStringLiteral("^-?[1-9]?[0-9]*$")
                                                                   : QStringLiteral("^[1-9]?[0-9]*$")));
        if (_maxAbsoluteValue) _formatterObjects.push_back(quantityFormatterObject(this, "maxAbsoluteValue", *_maxAbsoluteValue));
    }
    if (_maxQuantity) _formatterObjects.push_back(quantityFormatterObject(this, "maxQuantity", *_maxQuantity));
    return _formatterObjects;
}

void QuantitySelectorRules::focusChanging(TextEditingController* controller, bool hasFocus) const {
    KeyboardEnvironment& environment = KeyboardEnvironment::instance();
    if (hasFocus) {
        if (!environment.keyboardVisibleNow() && controller) controller->clear();
        return;
    }
    environment.focusEvents().inputLostFocus();
}

QList<QObject*> QuantityStepperRules::formatterObjects() {
    if (_formatterMax == _max && !_formatterObjects.isEmpty()) return _formatterObjects;
    _formatterMax = _max;
    qDeleteAll(_formatterObjects);
    _formatterObjects.clear();
    _formatterObjects.push_back(quantityFormatterObject(this, "digitsOnly"));
    _formatterObjects.push_back(quantityFormatterObject(this, "maxAbsoluteValue", _max));
    return _formatterObjects;
}

int QuantityStepperRules::focusChanging(TextEditingController* controller, bool hasFocus) const {
    if (hasFocus) {
        if (controller) controller->selectAll();
        return -1;
    }
    const int value = leave(controller);
    KeyboardEnvironment::instance().focusEvents().inputLostFocus();
    return value;
}

}  // namespace brelo
