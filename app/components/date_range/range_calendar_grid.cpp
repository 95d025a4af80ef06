#include "app/components/date_range/range_calendar_grid.h"

#include "app/components/date_range/date_range_picker_view_model.h"
#include "app/components/date_range/date_range_rules.h"

namespace brelo {

QVariantList RangeCalendarGrid::cells(const QString& month, const QString& rangeStart, const QString& rangeEnd,
                                      const QString& firstDate, const QString& lastDate, const QString& today) {
    const QDate m = DateRangePickerViewModel::parseIsoDate(month);
    if (!m.isValid()) return {};
    std::optional<DateRange> range;
    const QDate start = DateRangePickerViewModel::parseIsoDate(rangeStart);
    const QDate end = DateRangePickerViewModel::parseIsoDate(rangeEnd);
    if (start.isValid() && end.isValid()) range = DateRange{start, end};
    QDate first = DateRangePickerViewModel::parseIsoDate(firstDate);
    QDate last = DateRangePickerViewModel::parseIsoDate(lastDate);
    if (!first.isValid()) first = QDate(-4713, 1, 2);  // no lower limit
    if (!last.isValid()) last = QDate(9999, 12, 31);
    const QDate t = DateRangePickerViewModel::parseIsoDate(today);

    QVariantList out;
    for (const std::optional<QDate>& cell : CalendarUtils::monthCells(m)) {
        if (!cell) {
            out.push_back(QVariantMap{{QStringLiteral("empty"), true}});
            continue;
        }
        const CalendarDayState s = RangeCalendarRules::dayState(*cell, range, first, last, t);
        out.push_back(QVariantMap{{QStringLiteral("empty"), false},
                                  {QStringLiteral("date"), DateRangePickerViewModel::isoDate(*cell)},
                                  {QStringLiteral("day"), cell->day()},
                                  {QStringLiteral("inRange"), s.inRange},
                                  {QStringLiteral("isStart"), s.isStart},
                                  {QStringLiteral("isEnd"), s.isEnd},
                                  {QStringLiteral("isToday"), s.isToday},
                                  {QStringLiteral("isDisabled"), s.isDisabled}});
    }
    return out;
}

QString RangeCalendarGrid::monthTitle(const QString& month) {
    const QDate m = DateRangePickerViewModel::parseIsoDate(month);
    return m.isValid() ? QString::fromStdString(CalendarUtils::monthTitle(m)) : QString();
}

}  // namespace brelo
