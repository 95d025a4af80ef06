#pragma once

// The date-range picker's state holder: one model, changed by one event per control of the
// sheet. "Now" is fixed when the picker opens and is not refreshed while it is open.

#include "app/components/date_range/date_range_rules.h"
#include "app/utils/bloc.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brelo {

struct DateRangePickerModel {
    QDateTime now;
    DateRangePickerCategory category = DateRangePickerCategory::customRange;
    int lastCount = 7;
    LastUnit lastUnit = LastUnit::days;
    bool includeToday = true;
    QDate displayedMonth;  // a first day of a month
    bool selectingStart = true;
    std::optional<DateRange> range;
    std::optional<std::string> presetLabel;

    // In custom range, showing the month of the range's end (or of now without a range).
    static DateRangePickerModel initial(const std::optional<DateRange>& range, const QDateTime& now);

    // "" without a range; the preset's name, else the range's dates.
    std::string label() const;
    std::optional<DateRangeSelectionResult> result() const;
    std::vector<QuarterPeriod> quarters() const { return QuarterPeriod::recentCompleted(now); }
    // 1 January five years back: the earliest day that can be picked.
    QDate firstDate() const { return QDate(now.date().year() - 5, 1, 1); }
    // Today: the latest day that can be picked.
    QDate lastDate() const { return now.date(); }
    bool canGoNext() const { return displayedMonth < CalendarUtils::firstOfMonth(now.date()); }
    // [month before, displayed month] for two months; [displayed month] for one.
    std::vector<QDate> calendarMonths(bool twoMonths) const;

    bool operator==(const DateRangePickerModel&) const = default;
};

struct DateRangePickerState {
    DateRangePickerModel model;
    bool operator==(const DateRangePickerState&) const = default;
};

struct DateRangePickerCategorySelected {
    DateRangePickerCategory category;
    bool operator==(const DateRangePickerCategorySelected&) const = default;
};
struct DateRangePickerLastCountChanged {
    int count;
    bool operator==(const DateRangePickerLastCountChanged&) const = default;
};
struct DateRangePickerLastUnitChanged {
    LastUnit unit;
    bool operator==(const DateRangePickerLastUnitChanged&) const = default;
};
struct DateRangePickerIncludeTodayToggled {
    bool value;
    bool operator==(const DateRangePickerIncludeTodayToggled&) const = default;
};
struct DateRangePickerPeriodToDateSelected {
    PeriodToDateOption option;
    bool operator==(const DateRangePickerPeriodToDateSelected&) const = default;
};
struct DateRangePickerQuarterSelected {
    QuarterPeriod quarter;
    bool operator==(const DateRangePickerQuarterSelected&) const = default;
};
struct DateRangePickerDaySelected {
    QDate date;
    bool operator==(const DateRangePickerDaySelected&) const = default;
};
struct DateRangePickerMonthStepped {
    int delta;
    bool operator==(const DateRangePickerMonthStepped&) const = default;
};

using DateRangePickerEvent =
    std::variant<DateRangePickerCategorySelected, DateRangePickerLastCountChanged, DateRangePickerLastUnitChanged,
                 DateRangePickerIncludeTodayToggled, DateRangePickerPeriodToDateSelected, DateRangePickerQuarterSelected,
                 DateRangePickerDaySelected, DateRangePickerMonthStepped>;

class DateRangePickerBloc : public Bloc<DateRangePickerEvent, DateRangePickerState> {
public:
    DateRangePickerBloc(const std::optional<DateRange>& range, const QDateTime& now);

private:
    using Handled = QCoro::Task<void>;
    Handled _onCategorySelected(const DateRangePickerCategorySelected& e, Emitter& emit);
    Handled _onLastCountChanged(const DateRangePickerLastCountChanged& e, Emitter& emit);
    Handled _onLastUnitChanged(const DateRangePickerLastUnitChanged& e, Emitter& emit);
    Handled _onIncludeTodayToggled(const DateRangePickerIncludeTodayToggled& e, Emitter& emit);
    Handled _onPeriodToDateSelected(const DateRangePickerPeriodToDateSelected& e, Emitter& emit);
    Handled _onQuarterSelected(const DateRangePickerQuarterSelected& e, Emitter& emit);
    Handled _onDaySelected(const DateRangePickerDaySelected& e, Emitter& emit);
    Handled _onMonthStepped(const DateRangePickerMonthStepped& e, Emitter& emit);
};

}  // namespace brelo
