#include "app/utils/date_time_converter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace brelo {

namespace {

std::string writeDate(const QDate& date, const QTime& time) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.year(), date.month(), date.day(), time.hour(),
                       time.minute(), time.second());
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

std::string DateTimeConverter::toIsoUtcString(const QDateTime& time) {
    const QDateTime utc = time.toUTC();
    return writeDate(utc.date(), utc.time()) + fmt::format(".{:03}Z", utc.time().msec());
}

std::string DateTimeConverter::toIsoUtcString(std::int64_t micros) {
    return toIsoUtcString(QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000), QTimeZone::utc()));
}

std::string DateTimeConverter::toIsoWithOffset(const QDateTime& time, const QTimeZone& localZone) {
    const QDateTime local = time.toTimeZone(localZone);
    const int offset = local.offsetFromUtc();
    const int magnitude = std::abs(offset);
    return writeDate(local.date(), local.time()) +
           fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', magnitude / 3600, magnitude % 3600 / 60);
}

QDateTime addMonthsNoOverflow(const QDateTime& time, int months) {
    const QDate date = time.date();
    const long long index = static_cast<long long>(date.year()) * 12 + (date.month() - 1) + months;
    const auto year = static_cast<int>(floorDiv(index, 12));
    const auto month = static_cast<int>(index - static_cast<long long>(year) * 12) + 1;
    const int day = std::min(date.day(), QDate(year, month, 1).daysInMonth());
    // The fields are those `time` shows in its own zone, read again as local time (so across a
    // change of summer time the hour stays and the offset follows the local zone).
    const QDate target(year, month, day);
    const QDateTime local(target, time.time(), Qt::LocalTime);
    if (local.isValid()) return local;
    // A wall-clock time the local zone skips (the hour lost when summer time starts) is read
    // with the offset of the day before, so it lands as far past the change as it was meant
    // to be: 02:30 on a day that jumps from 02:00 to 03:00 becomes 03:30.
    const int offsetBefore = QDateTime(target.addDays(-1), QTime(12, 0), Qt::LocalTime).offsetFromUtc();
    return QDateTime(target, time.time(), Qt::OffsetFromUTC, offsetBefore).toLocalTime();
}

}  // namespace brelo
