#include "app/utils/input_formatters.h"

#include "app/kernel/price_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <optional>

namespace brelo {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isDigitOrPoint(QChar c) { return isDigit(c) || c == QLatin1Char('.'); }

std::optional<double> readDouble(const QString& text) { return parseDouble(text.toStdString()); }

// An optional sign and digits only; nullopt for anything else or beyond 64 bits.
std::optional<long long> readWhole(const QString& text) {
    int at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+'))) ++at;
    if (at == text.size()) return std::nullopt;
    for (int i = at; i < text.size(); ++i) {
        if (!isDigit(text[i])) return std::nullopt;
    }
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

TextEditingValue applyInputFormatters(const std::vector<std::shared_ptr<const TextInputFormatter>>& chain,
                                      const TextEditingValue& oldValue, const TextEditingValue& newValue) {
    TextEditingValue value = newValue;
    for (const auto& formatter : chain) value = formatter->formatEditUpdate(oldValue, value);
    return value;
}

TextEditingValue AmountInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                        const TextEditingValue& newValue) const {
    const QString& edited = newValue.text;
    QString digits;
    for (QChar c : edited) {
        if (isDigitOrPoint(c)) digits.append(c);
    }
    const QStringList pieces = digits.split(QLatin1Char('.'));
    if (pieces.size() > 2) return oldValue;
    if (pieces.size() == 2 && pieces[1].size() > 2) return oldValue;
    if (!digits.isEmpty() && digits != QLatin1String(".")) {
        const std::optional<double> amount = readDouble(digits);
        if (!amount || *amount > kLimit) return oldValue;
    }

    const auto count = [](const QString& text, char c) { return text.count(QLatin1Char(c)); };
    bool negative;
    if (count(edited, '+') > count(oldValue.text, '+')) {
        negative = false;
    } else if (count(edited, '-') > count(oldValue.text, '-')) {
        negative = true;
    } else {
        negative = edited.contains(QLatin1Char('-'));
    }
    const QString sign = _allowNegative && negative ? QStringLiteral("-") : QString();

    const int p = newValue.selectionBase < 0 || newValue.selectionExtent < 0
                      ? static_cast<int>(edited.size())
                      : std::clamp(newValue.selectionBase, 0, static_cast<int>(edited.size()));
    int caret = static_cast<int>(sign.size());
    for (int i = 0; i < p; ++i) {
        if (isDigitOrPoint(edited[i])) ++caret;
    }
    return TextEditingValue::withCaret(sign + digits, caret);
}

TextEditingValue CurrencyInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                          const TextEditingValue& newValue) const {
    if (newValue.text.isEmpty()) return newValue;
    QString kept;
    for (QChar c : newValue.text) {
        if (isDigitOrPoint(c)) kept.append(c);
    }
    if (kept.count(QLatin1Char('.')) >= 2) return oldValue;
    const std::optional<double> value = readDouble(kept);
    if (!value || *value > _maxValue) return oldValue;
    return newValue;
}

TextEditingValue DecimalTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                             const TextEditingValue& newValue) const {
    const QString& text = newValue.text;
    int at = 0;
    while (at < text.size() && isDigit(text[at])) ++at;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        ++at;
        int decimals = 0;
        while (at < text.size() && isDigit(text[at])) ++at, ++decimals;
        if (decimals > 2) return oldValue;
    }
    return at == text.size() ? newValue : oldValue;
}

TextEditingValue MaxAbsoluteValueInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                  const TextEditingValue& newValue) const {
    if (newValue.text.isEmpty() || newValue.text == QLatin1String("-")) return newValue;
    const std::optional<long long> value = readWhole(newValue.text);
    if (!value || *value == std::numeric_limits<long long>::min() || std::llabs(*value) > _maxValue) return oldValue;
    return newValue;
}

TextEditingValue MaxQuantityInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                             const TextEditingValue& newValue) const {
    const std::optional<double> value = readDouble(newValue.text);
    if (!value) return newValue;
    return std::fabs(*value) > static_cast<double>(_maxQuantity) ? oldValue : newValue;
}

TextEditingValue ScaleFactorInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                             const TextEditingValue& newValue) const {
    const QString& text = newValue.text;
    if (text.isEmpty()) return newValue;
    const std::optional<double> value = readDouble(text);
    if (!value || *value < 0 || *value > 1) return oldValue;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && text.size() - point - 1 > 2) return oldValue;
    return newValue;
}

TextEditingValue NonZeroIntegerInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                const TextEditingValue& newValue) const {
    const QString& text = newValue.text;
    if (text.isEmpty()) return newValue;
    if (_allowNegative && text == QLatin1String("-")) return newValue;
    const bool minus = _allowNegative && text.startsWith(QLatin1Char('-'));
    const int start = minus ? 1 : 0;
    if (start == text.size()) return oldValue;
    for (int i = start; i < text.size(); ++i) {
        if (!isDigit(text[i])) return oldValue;
    }
    int firstNonZero = start;
    while (firstNonZero < text.size() && text[firstNonZero] == QLatin1Char('0')) ++firstNonZero;
    if (firstNonZero == text.size()) {
        return minus ? TextEditingValue::withCaret(QStringLiteral("-"), 1) : TextEditingValue::withCaret(QString(), 0);
    }
    const QString result = (minus ? QStringLiteral("-") : QString()) + text.mid(firstNonZero);
    return TextEditingValue::withCaret(result, static_cast<int>(result.size()));
}

}  // namespace brelo
