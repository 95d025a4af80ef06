#pragma once

// The date rules of the date-range picker: ranges of whole local calendar days, the presets
// (today, yesterday, last N units, period to date, completed quarters), the labels that name
// a range, and the calendar arithmetic of the month grid. Everything is a pure function of a
// given "now"; month texts are English whatever the system locale says.

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

// A period of whole days; both days are included.
struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

enum class DateRangePickerCategory { today, yesterday, last, periodToDate, quarters, customRange };
inline constexpr std::array<DateRangePickerCategory, 6> kDateRangePickerCategories{
    DateRangePickerCategory::today,        DateRangePickerCategory::yesterday, DateRangePickerCategory::last,
    DateRangePickerCategory::periodToDate, DateRangePickerCategory::quarters,  DateRangePickerCategory::customRange};
// "Today", "Yesterday", "Last", "Period to date", "Quarters", "Custom range".
std::string categoryLabel(DateRangePickerCategory category);

enum class LastUnit { days, weeks, months, quarters, years };
inline constexpr std::array<LastUnit, 5> kLastUnits{LastUnit::days, LastUnit::weeks, LastUnit::months,
                                                    LastUnit::quarters, LastUnit::years};
// "day", "week", … with "s" unless the count is exactly 1.
std::string lastUnitNoun(LastUnit unit, int count);
// "Days", "Weeks", "Months", "Quarters", "Years".
std::string lastUnitLabel(LastUnit unit);

enum class PeriodToDateOption { week, month, quarter, year };
inline constexpr std::array<PeriodToDateOption, 4> kPeriodToDateOptions{
    PeriodToDateOption::week, PeriodToDateOption::month, PeriodToDateOption::quarter, PeriodToDateOption::year};
// "Week to date", "Month to date", "Quarter to date", "Year to date".
std::string periodToDateLabel(PeriodToDateOption option);

struct QuarterPeriod {
    int year = 0;
    int quarter = 1;  // 1 to 4

    // "Q3 2024".
    std::string label() const;
    // From the first day of the quarter's first month to the last day of its last month.
    DateRange range() const;
    static QuarterPeriod of(QDate date);
    // The four quarters before the one holding `now`, most recent first.
    static std::vector<QuarterPeriod> recentCompleted(const QDateTime& now);

    bool operator==(const QuarterPeriod&) const = default;
};

// What the picker answers: the range and the text that names it.
struct DateRangeSelectionResult {
    DateRange range;
    std::string label;
    bool operator==(const DateRangeSelectionResult&) const = default;
};

namespace DateRangePickerResolver {

DateRange today(const QDateTime& now);
DateRange yesterday(const QDateTime& now);
// From `count` units before today to today (or to yesterday without today). Month and year
// steps keep the day number and let the calendar roll it over (31 May − 3 months = 3 March).
DateRange last(int count, bool includeToday, const QDateTime& now, LastUnit unit);
// "Last 7 days", "Last 1 week".
std::string lastLabel(int count, LastUnit unit);
// From the start of the week (Monday), month, quarter or year up to today.
DateRange periodToDate(PeriodToDateOption option, const QDateTime& now);

}  // namespace DateRangePickerResolver

namespace DateRangeLabel {

// "5 Mar 2025"; "3 Mar – 9 Mar 2025" within a year; "15 Dec 2024 – 10 Jan 2025" across years.
std::string format(const DateRange& range);

}  // namespace DateRangeLabel

namespace CalendarUtils {

QDate firstOfMonth(QDate date);
// The first day of the month `n` months after the date's month (n may be negative).
QDate addMonths(QDate date, int n);
int daysInMonth(int year, int month);
// The date with this year, month and day number, rolled over by the calendar: month numbers
// outside 1 to 12 move into neighbouring years, day numbers past the month's end into the
// following month(s).
QDate normalisedDate(std::int64_t year, std::int64_t month, int day);
// The 42 cells of a month grid whose weeks start on Sunday: blanks before the first day,
// the days in order, blanks up to 42.
std::array<std::optional<QDate>, 42> monthCells(QDate month);
// "March 2025".
std::string monthTitle(QDate month);
// "Mar".
std::string monthAbbreviation(int month);

}  // namespace CalendarUtils

// How one day of the calendar is drawn.
struct CalendarDayState {
    QDate date;
    bool inRange = false;
    bool isStart = false;
    bool isEnd = false;
    bool isToday = false;
    bool isDisabled = false;
    bool operator==(const CalendarDayState&) const = default;
};

namespace RangeCalendarRules {

CalendarDayState dayState(QDate date, const std::optional<DateRange>& range, QDate firstDate, QDate lastDate,
                          QDate today);

}  // namespace RangeCalendarRules

}  // namespace brelo
