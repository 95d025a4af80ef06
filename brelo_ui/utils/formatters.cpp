#include "brelo_ui/utils/formatters.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <cstdlib>

namespace brelo::ui {

namespace {

QString daysHoursMinutes(long long days, long long hours, long long minutes, const QString& none) {
    QStringList parts;
    if (days > 0) parts << QStringLiteral("%1d").arg(days);
    if (hours > 0) parts << QStringLiteral("%1h").arg(hours);
    if (minutes > 0) parts << QStringLiteral("%1m").arg(minutes);
    return parts.isEmpty() ? none : parts.join(QLatin1Char(' '));
}

}  // namespace

namespace DateChecker {

QString formattedDate(const QDateTime& value) { return value.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }

QString formattedDateTime(const QDateTime& value) {
    return value.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString formattedDateTimeSeconds(const QDateTime& value) {
    return value.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString formattedTime(const QDateTime& value) {
    return QLocale().toString(value.toLocalTime().time(), QLocale::ShortFormat);
}

bool isToday(const QDateTime& value, const QDate& today) { return value.date() == today; }

QString elapsedDurationString(const QDateTime& a, const QDateTime& b) {
    const long long ms = std::llabs(a.msecsTo(b));
    const long long totalMinutes = ms / 60'000;
    const long long totalHours = totalMinutes / 60;
    const long long days = totalHours / 24;
    return daysHoursMinutes(days, totalHours - days * 24, totalMinutes - totalHours * 60, QStringLiteral("0s"));
}

}  // namespace DateChecker

QString elapsedDurationString(std::chrono::milliseconds elapsed, const QDateTime& start) {
    using namespace std::chrono;
    if (elapsed < minutes(1)) return QStringLiteral("< 1m");
    if (elapsed >= hours(24)) return DateChecker::formattedDate(start);
    const long long totalMinutes = duration_cast<minutes>(elapsed).count();
    return daysHoursMinutes(0, totalMinutes / 60, totalMinutes % 60, QString());
}

CustomCurrencyInputFormatter::CustomCurrencyInputFormatter(double maxValue, QString symbol)
    : _maxValue(maxValue), _symbol(std::move(symbol)) {}

TextEditingValue CustomCurrencyInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                const TextEditingValue& newValue) const {
    if (newValue.text.isEmpty()) {
        return {_symbol, static_cast<int>(_symbol.size()), static_cast<int>(_symbol.size())};
    }
    TextEditingValue value = newValue;
    if (!value.text.startsWith(_symbol)) {
        value.text = _symbol + value.text;
        const int caret = newValue.selectionEnd + 1;
        value.selectionStart = value.selectionEnd = caret;
    }
    if (value.selectionStart < 1) return oldValue;

    static const QRegularExpression amount(QStringLiteral("^[0-9]*\\.?[0-9]{0,2}"));
    QString number = value.text.mid(1);
    if (!number.isEmpty()) number = amount.match(number).captured(0);
    bool ok = false;
    const double parsed = number.toDouble(&ok);
    if (ok && parsed > _maxValue) return oldValue;
    const QString text = _symbol + number;
    return {text, static_cast<int>(text.size()), static_cast<int>(text.size())};
}

FractionalQuantityInputFormatter::FractionalQuantityInputFormatter(int decimals, bool allowNegative) {
    QString p = QStringLiteral("^");
    if (allowNegative) p += QStringLiteral("-?");
    p += QStringLiteral("[0-9]*");
    if (decimals > 0) p += QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals);
    p += QStringLiteral("$");
    _pattern = QRegularExpression(p);
}

TextEditingValue FractionalQuantityInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                    const TextEditingValue& newValue) const {
    if (newValue.text.isEmpty() || _pattern.match(newValue.text).hasMatch()) return newValue;
    return oldValue;
}

}  // namespace brelo::ui
