#pragma once

// How the till writes dates, times and elapsed durations, and the input filters of money
// and quantity fields.

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <chrono>

namespace brelo::ui {

namespace DateChecker {
QString formattedDate(const QDateTime& value);             // dd/MM/yyyy, local time
QString formattedDateTime(const QDateTime& value);         // dd/MM/yyyy HH:mm
QString formattedDateTimeSeconds(const QDateTime& value);  // dd/MM/yyyy HH:mm:ss
QString formattedTime(const QDateTime& value);             // the locale's hour and minute
// The value's own calendar date (as held, not converted) equals today's local date.
bool isToday(const QDateTime& value, const QDate& today = QDate::currentDate());
// The absolute difference as "1d 5m", "2h 3m" or "0s".
QString elapsedDurationString(const QDateTime& a, const QDateTime& b);
}  // namespace DateChecker

// The short label of a running duration that started at `start`: "< 1m", "1h 20m", or
// the start date from one day on.
QString elapsedDurationString(std::chrono::milliseconds elapsed, const QDateTime& start);

// A text field's value: its text and its selection (-1 for none).
struct TextEditingValue {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;
    bool operator==(const TextEditingValue&) const = default;
};

// Money amounts behind a currency symbol: digits, one point, two decimals, at most
// `maxValue`.
class CustomCurrencyInputFormatter {
public:
    CustomCurrencyInputFormatter(double maxValue, QString symbol);
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const;

private:
    double _maxValue;
    QString _symbol;
};

// Quantities with at most `decimals` decimals and, when allowed, a leading minus.
class FractionalQuantityInputFormatter {
public:
    FractionalQuantityInputFormatter(int decimals, bool allowNegative);
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const;
    const QRegularExpression& pattern() const { return _pattern; }

private:
    QRegularExpression _pattern;
};

}  // namespace brelo::ui
