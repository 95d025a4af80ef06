#pragma once

#include <QtCore/QDateTime>

#include <bitset>
#include <string>

namespace brelo {

// A standard five-field cron pattern (minute, hour, day of month, month, day of week) with
// "*", numbers, lists ("1,5"), ranges ("1-5") and steps ("*/15", "0-30/10"). Day of week
// runs 0..6 from Sunday (7 is Sunday too). When both day fields are restricted, a day
// matching either one matches, as cron does.
class CronPattern {
public:
    // Throws std::invalid_argument for a malformed pattern.
    explicit CronPattern(const std::string& text);

    // Whether the minute of `localTime` (its own zone) matches.
    bool matches(const QDateTime& localTime) const;
    const std::string& text() const { return _text; }

private:
    std::string _text;
    std::bitset<60> _minutes;
    std::bitset<24> _hours;
    std::bitset<32> _days;
    std::bitset<13> _months;
    std::bitset<8> _weekdays;
    bool _dayRestricted = false;
    bool _weekdayRestricted = false;
};

}  // namespace brelo
