#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <cstdint>
#include <string>

namespace brelo {

struct DateTimeConverter {
    // "2025-03-07T08:05:03.120Z": UTC to the millisecond (finer parts are dropped).
    static std::string toIsoUtcString(const QDateTime& time);
    static std::string toIsoUtcString(std::int64_t micros);
    // "2025-07-01T10:30:00+02:00": the time in `localZone` to the second, with that zone's
    // offset at that moment ("+00:00" for UTC).
    static std::string toIsoWithOffset(const QDateTime& time, const QTimeZone& localZone);
};

// `months` calendar months after `time` (before it when negative), the day clamped to the
// target month's last day: 31 January + 1 = 28 or 29 February. The result is a local
// date-time with the time of day `time` shows in its own zone (a UTC 10:00 gives local 10:00);
// a time of day the local zone skips on the target day is moved past the skipped hour.
QDateTime addMonthsNoOverflow(const QDateTime& time, int months);

}  // namespace brelo
