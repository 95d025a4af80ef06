#include "app/components/date_range/date_range_rules.h"

#include <algorithm>
#include <cstdint>

namespace brelo {

namespace {

constexpr std::array<const char*, 12> kMonthAbbreviations{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};

QDate todayOf(const QDateTime& now) { return now.date(); }

// "5 Mar" or "5 Mar 2025".
std::string dayText(QDate date, bool withYear) {
    std::string text = std::to_string(date.day()) + " " + CalendarUtils::monthAbbreviation(date.month());
    if (withYear) text += " " + std::to_string(date.year());
    return text;
}

// Floor division, for month numbers below 1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::string categoryLabel(DateRangePickerCategory category) {
    switch (category) {
    case DateRangePickerCategory::today: return "Today";
    case DateRangePickerCategory::yesterday: return "Yesterday";
    case DateRangePickerCategory::last: return "Last";
    case DateRangePickerCategory::periodToDate: return "Period to date";
    case DateRangePickerCategory::quarters: return "Quarters";
    case DateRangePickerCategory::customRange: return "Custom range";
    }
    return {};
}

std::string lastUnitNoun(LastUnit unit, int count) {
    std::string noun;
    switch (unit) {
    case LastUnit::days: noun = "day"; break;
    case LastUnit::weeks: noun = "week"; break;
    case LastUnit::months: noun = "month"; break;
    case LastUnit::quarters: noun = "quarter"; break;
    case LastUnit::years: noun = "year"; break;
    }
    return count == 1 ? noun : noun + "s";
}

std::string lastUnitLabel(LastUnit unit) {
    switch (unit) {
    case LastUnit::days: return "Days";
    case LastUnit::weeks: return "Weeks";
    case LastUnit::months: return "Months";
    case LastUnit::quarters: return "Quarters";
    case LastUnit::years: return "Years";
    }
    return {};
}

std::string periodToDateLabel(PeriodToDateOption option) {
    switch (option) {
    case PeriodToDateOption::week: return "Week to date";
    case PeriodToDateOption::month: return "Month to date";
    case PeriodToDateOption::quarter: return "Quarter to date";
    case PeriodToDateOption::year: return "Year to date";
    }
    return {};
}

std::string QuarterPeriod::label() const {
    return "Q" + std::to_string(quarter) + " " + std::to_string(year);
}

DateRange QuarterPeriod::range() const {
    const int firstMonth = 3 * quarter - 2;
    const QDate start(year, firstMonth, 1);
    // Day 0 of the month after the quarter: the last day of its last month.
    const QDate end = CalendarUtils::normalisedDate(year, 3 * quarter + 1, 0);
    return {start, end};
}

QuarterPeriod QuarterPeriod::of(QDate date) {
    return {date.year(), (date.month() - 1) / 3 + 1};
}

std::vector<QuarterPeriod> QuarterPeriod::recentCompleted(const QDateTime& now) {
    std::vector<QuarterPeriod> out;
    QuarterPeriod q = of(todayOf(now));
    for (int i = 0; i < 4; ++i) {
        q = q.quarter == 1 ? QuarterPeriod{q.year - 1, 4} : QuarterPeriod{q.year, q.quarter - 1};
        out.push_back(q);
    }
    return out;
}

namespace DateRangePickerResolver {

DateRange today(const QDateTime& now) {
    const QDate d = todayOf(now);
    return {d, d};
}

DateRange yesterday(const QDateTime& now) {
    const QDate d = todayOf(now).addDays(-1);
    return {d, d};
}

DateRange last(int count, bool includeToday, const QDateTime& now, LastUnit unit) {
    const QDate t = todayOf(now);
    const std::int64_t n = count;
    QDate start;
    switch (unit) {
    case LastUnit::days: start = t.addDays(-n); break;
    case LastUnit::weeks: start = t.addDays(-7 * n); break;
    case LastUnit::months: start = CalendarUtils::normalisedDate(t.year(), t.month() - n, t.day()); break;
    case LastUnit::quarters: start = CalendarUtils::normalisedDate(t.year(), t.month() - 3 * n, t.day()); break;
    case LastUnit::years: start = CalendarUtils::normalisedDate(t.year() - n, t.month(), t.day()); break;
    }
    const QDate end = includeToday ? t : t.addDays(-1);
    return {start, end};
}

std::string lastLabel(int count, LastUnit unit) {
    return "Last " + std::to_string(count) + " " + lastUnitNoun(unit, count);
}

DateRange periodToDate(PeriodToDateOption option, const QDateTime& now) {
    const QDate t = todayOf(now);
    switch (option) {
    case PeriodToDateOption::week: return {t.addDays(-(t.dayOfWeek() - 1)), t};  // Monday = 1
    case PeriodToDateOption::month: return {CalendarUtils::firstOfMonth(t), t};
    case PeriodToDateOption::quarter: return {QuarterPeriod::of(t).range().start, t};
    case PeriodToDateOption::year: return {QDate(t.year(), 1, 1), t};
    }
    return {t, t};
}

}  // namespace DateRangePickerResolver

namespace DateRangeLabel {

std::string format(const DateRange& range) {
    if (range.start == range.end) return dayText(range.start, true);
    if (range.start.year() == range.end.year()) {
        return dayText(range.start, false) + " \u2013 " + dayText(range.end, true);
    }
    return dayText(range.start, true) + " \u2013 " + dayText(range.end, true);
}

}  // namespace DateRangeLabel

namespace CalendarUtils {

QDate firstOfMonth(QDate date) { return QDate(date.year(), date.month(), 1); }

QDate addMonths(QDate date, int n) { return normalisedDate(date.year(), date.month() + n, 1); }

int daysInMonth(int year, int month) { return normalisedDate(year, month + 1, 0).day(); }

QDate normalisedDate(std::int64_t year, std::int64_t month, int day) {
    const std::int64_t monthIndex = year * 12 + (month - 1);
    const std::int64_t y = floorDiv(monthIndex, 12);
    const int m = static_cast<int>(monthIndex - y * 12) + 1;
    // QDate has no year 0; the calendar's astronomical years are kept clear of it by the
    // ranges the picker works in (five years back at most for anything selectable).
    const int clampedYear = static_cast<int>(std::clamp<std::int64_t>(y, -999999, 999999));
    const QDate first(clampedYear == 0 ? -1 : clampedYear, m, 1);
    return first.addDays(static_cast<qint64>(day) - 1);
}

std::array<std::optional<QDate>, 42> monthCells(QDate month) {
    std::array<std::optional<QDate>, 42> cells{};
    const QDate first = firstOfMonth(month);
    const int leading = first.dayOfWeek() % 7;  // Sunday = 0 … Saturday = 6
    const int days = first.daysInMonth();
    for (int i = 0; i < days; ++i) cells[static_cast<std::size_t>(leading + i)] = first.addDays(i);
    return cells;
}

std::string monthTitle(QDate month) {
    return std::string(kMonthNames[static_cast<std::size_t>(month.month() - 1)]) + " " + std::to_string(month.year());
}

std::string monthAbbreviation(int month) {
    return kMonthAbbreviations[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)];
}

}  // namespace CalendarUtils

namespace RangeCalendarRules {

CalendarDayState dayState(QDate date, const std::optional<DateRange>& range, QDate firstDate, QDate lastDate,
                          QDate today) {
    CalendarDayState s;
    s.date = date;
    s.isDisabled = date < firstDate || date > lastDate;
    if (range) {
        s.inRange = date >= range->start && date <= range->end;
        s.isStart = date == range->start;
        s.isEnd = date == range->end;
    }
    s.isToday = date == today;
    return s;
}

}  // namespace RangeCalendarRules

}  // namespace brelo
