#include "app/services/cron_pattern.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace brelo {

namespace {

int parseNumber(const std::string& text, const std::string& pattern) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 2) {
        throw std::invalid_argument("Malformed cron pattern \"" + pattern + "\"");
    }
    return std::stoi(text);
}

// Sets the bits of one field; answers whether the field restricts anything ("*" does not).
template <std::size_t N>
bool parseField(const std::string& field, int low, int high, std::bitset<N>& bits, const std::string& pattern) {
    bool restricted = false;
    std::stringstream parts(field);
    std::string part;
    while (std::getline(parts, part, ',')) {
        int step = 1;
        if (const auto slash = part.find('/'); slash != std::string::npos) {
            step = parseNumber(part.substr(slash + 1), pattern);
            if (step <= 0) throw std::invalid_argument("Malformed cron pattern \"" + pattern + "\"");
            part = part.substr(0, slash);
        }
        int from = low;
        int to = high;
        if (part == "*") {
            restricted = restricted || step != 1;
        } else {
            restricted = true;
            if (const auto dash = part.find('-'); dash != std::string::npos) {
                from = parseNumber(part.substr(0, dash), pattern);
                to = parseNumber(part.substr(dash + 1), pattern);
            } else {
                from = parseNumber(part, pattern);
                to = step == 1 ? from : high;
            }
        }
        if (from < low || to > high || from > to) throw std::invalid_argument("Malformed cron pattern \"" + pattern + "\"");
        for (int value = from; value <= to; value += step) bits.set(static_cast<std::size_t>(value));
    }
    if (part.empty() && field.empty()) throw std::invalid_argument("Malformed cron pattern \"" + pattern + "\"");
    return restricted;
}

}  // namespace

CronPattern::CronPattern(const std::string& text) : _text(text) {
    std::stringstream stream(text);
    std::vector<std::string> fields;
    std::string field;
    while (stream >> field) fields.push_back(field);
    if (fields.size() != 5) throw std::invalid_argument("Malformed cron pattern \"" + text + "\"");
    parseField(fields[0], 0, 59, _minutes, text);
    parseField(fields[1], 0, 23, _hours, text);
    _dayRestricted = parseField(fields[2], 1, 31, _days, text);
    parseField(fields[3], 1, 12, _months, text);
    _weekdayRestricted = parseField(fields[4], 0, 7, _weekdays, text);
    if (_weekdays.test(7)) _weekdays.set(0);
}

bool CronPattern::matches(const QDateTime& localTime) const {
    const QTime time = localTime.time();
    const QDate date = localTime.date();
    if (!_minutes.test(static_cast<std::size_t>(time.minute())) || !_hours.test(static_cast<std::size_t>(time.hour())) ||
        !_months.test(static_cast<std::size_t>(date.month()))) {
        return false;
    }
    const bool dayMatches = _days.test(static_cast<std::size_t>(date.day()));
    const bool weekdayMatches = _weekdays.test(static_cast<std::size_t>(date.dayOfWeek() % 7));
    if (_dayRestricted && _weekdayRestricted) return dayMatches || weekdayMatches;
    return dayMatches && weekdayMatches;
}

}  // namespace brelo
