#include "app/components/form_field/field_input_formatters.h"

#include <QtCore/QSequentialIterable>
#include <QtQml/QJSValue>
#include <QtQml/QQmlListReference>

namespace brelo {

QList<QObject*> objectListFrom(const QVariant& value) {
    QList<QObject*> objects;
    if (!value.isValid() || value.isNull()) return objects;
    if (value.metaType() == QMetaType::fromType<QQmlListReference>()) {
        const auto list = value.value<QQmlListReference>();
        for (qsizetype i = 0; i < list.count(); ++i) objects.push_back(list.at(i));
        return objects;
    }
    if (value.metaType() == QMetaType::fromType<QJSValue>()) return objectListFrom(value.value<QJSValue>().toVariant());
    if (value.metaType() == QMetaType::fromType<QList<QObject*>>()) return value.value<QList<QObject*>>();
    if (value.canConvert<QVariantList>()) {
        for (const QVariant& item : value.value<QSequentialIterable>()) {
            if (auto* object = item.value<QObject*>()) objects.push_back(object);
        }
    }
    return objects;
}

PatternInputFormatter::PatternInputFormatter(const QString& pattern) : _pattern(pattern) {}

TextEditingValue PatternInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                         const TextEditingValue& newValue) const {
    const auto match = _pattern.match(newValue.text);
    if (match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == newValue.text.size()) return newValue;
    return oldValue;
}

std::shared_ptr<const TextInputFormatter> digitsOnlyFormatter() {
    static const auto rule = std::make_shared<PatternInputFormatter>(QStringLiteral("^[0-9]*$"));
    return rule;
}

std::shared_ptr<const TextInputFormatter> fractionalQuantityFormatter(int decimals, bool allowNegative) {
    QString pattern = QStringLiteral("^");
    if (allowNegative) pattern += QStringLiteral("-?");
    pattern += QStringLiteral("[0-9]*");
    if (decimals > 0) pattern += QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals);
    pattern += QStringLiteral("$");
    return std::make_shared<PatternInputFormatter>(pattern);
}

TextEditingValue LengthLimitingInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                const TextEditingValue& newValue) const {
    if (_maxLength < 0 || newValue.text.size() <= _maxLength) return newValue;
    TextEditingValue cut = newValue;
    cut.text = newValue.text.left(_maxLength);
    cut.selectionBase = std::min(cut.selectionBase, _maxLength);
    cut.selectionExtent = std::min(cut.selectionExtent, _maxLength);
    return cut;
}

std::shared_ptr<const TextInputFormatter> InputFormatter::formatter() const {
    if (_kind == QLatin1String("pattern")) return std::make_shared<PatternInputFormatter>(_pattern);
    if (_kind == QLatin1String("digitsOnly")) return digitsOnlyFormatter();
    if (_kind == QLatin1String("fractionalQuantity")) return fractionalQuantityFormatter(_decimals, _allowNegative);
    if (_kind == QLatin1String("maxAbsoluteValue")) return std::make_shared<MaxAbsoluteValueInputFormatter>(_limit);
    if (_kind == QLatin1String("maxQuantity")) return std::make_shared<MaxQuantityInputFormatter>(_limit);
    if (_kind == QLatin1String("lengthLimit")) return std::make_shared<LengthLimitingInputFormatter>(static_cast<int>(_limit));
    return nullptr;
}

FormatterChain InputFormatter::chainOf(const QList<QObject*>& objects) {
    FormatterChain chain;
    for (QObject* object : objects) {
        if (auto* formatterItem = qobject_cast<InputFormatter*>(object)) {
            if (auto rule = formatterItem->formatter()) chain.push_back(std::move(rule));
        }
    }
    return chain;
}

}  // namespace brelo
