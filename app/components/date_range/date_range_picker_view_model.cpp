#include "app/components/date_range/date_range_picker_view_model.h"

#include <algorithm>

namespace brelo {

DateRangePickerViewModel::DateRangePickerViewModel(QObject* parent) : QObject(parent) {}

DateRangePickerViewModel::DateRangePickerViewModel(std::shared_ptr<DateRangePickerBloc> bloc, QObject* parent)
    : QObject(parent) {
    attach(std::move(bloc));
}

DateRangePickerViewModel::~DateRangePickerViewModel() {
    _subscription.reset();
    if (_ownsBloc && _bloc) _bloc->close();
}

void DateRangePickerViewModel::componentComplete() {
    if (_bloc) return;
    const QDate start = parseIsoDate(_initialStart);
    const QDate end = parseIsoDate(_initialEnd);
    std::optional<DateRange> range;
    if (start.isValid() && end.isValid()) range = DateRange{std::min(start, end), std::max(start, end)};
    QDateTime now = _nowText.isEmpty() ? QDateTime() : QDateTime::fromString(_nowText, Qt::ISODate);
    if (!now.isValid()) now = QDateTime::currentDateTime();
    _ownsBloc = true;
    attach(std::make_shared<DateRangePickerBloc>(range, now));
}

void DateRangePickerViewModel::attach(std::shared_ptr<DateRangePickerBloc> bloc) {
    _bloc = std::move(bloc);
    _model = _bloc->state().model;
    _subscription = _bloc->listen([this](const DateRangePickerState& next) {
        if (next.model == _model) return;
        _model = next.model;
        Q_EMIT modelChanged();
    });
    Q_EMIT modelChanged();
}

void DateRangePickerViewModel::send(DateRangePickerEvent event) {
    if (!_bloc || _bloc->isClosed()) return;
    _bloc->add(std::move(event));
}

QString DateRangePickerViewModel::isoDate(QDate date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate DateRangePickerViewModel::parseIsoDate(const QString& text) {
    if (text.isEmpty()) return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString DateRangePickerViewModel::displayedMonth() const { return isoDate(_model.displayedMonth); }
QString DateRangePickerViewModel::rangeStart() const { return _model.range ? isoDate(_model.range->start) : QString(); }
QString DateRangePickerViewModel::rangeEnd() const { return _model.range ? isoDate(_model.range->end) : QString(); }
QString DateRangePickerViewModel::firstDate() const { return _model.now.isValid() ? isoDate(_model.firstDate()) : QString(); }
QString DateRangePickerViewModel::lastDate() const { return isoDate(_model.lastDate()); }
QString DateRangePickerViewModel::today() const { return isoDate(_model.now.date()); }

QStringList DateRangePickerViewModel::quarterLabels() const {
    QStringList out;
    if (!_model.now.isValid()) return out;
    for (const QuarterPeriod& q : _model.quarters()) out << QString::fromStdString(q.label());
    return out;
}

QStringList DateRangePickerViewModel::categoryLabels() {
    QStringList out;
    for (DateRangePickerCategory c : kDateRangePickerCategories) out << QString::fromStdString(categoryLabel(c));
    return out;
}

QStringList DateRangePickerViewModel::periodToDateLabels() {
    QStringList out;
    for (PeriodToDateOption o : kPeriodToDateOptions) out << QString::fromStdString(periodToDateLabel(o));
    return out;
}

QStringList DateRangePickerViewModel::lastUnitLabels() {
    QStringList out;
    for (LastUnit u : kLastUnits) out << QString::fromStdString(lastUnitLabel(u));
    return out;
}

QStringList DateRangePickerViewModel::calendarMonths(bool twoMonths) const {
    QStringList out;
    if (!_model.displayedMonth.isValid()) return out;
    for (QDate month : _model.calendarMonths(twoMonths)) out << isoDate(month);
    return out;
}

QVariantMap DateRangePickerViewModel::result() const {
    const std::optional<DateRangeSelectionResult> r = _model.result();
    if (!r) return {};
    return {{QStringLiteral("start"), isoDate(r->range.start)},
            {QStringLiteral("end"), isoDate(r->range.end)},
            {QStringLiteral("label"), QString::fromStdString(r->label)}};
}

void DateRangePickerViewModel::selectCategory(int category) {
    if (category < 0 || category >= static_cast<int>(kDateRangePickerCategories.size())) return;
    send(DateRangePickerCategorySelected{kDateRangePickerCategories[static_cast<std::size_t>(category)]});
}

void DateRangePickerViewModel::setLastCount(int count) { send(DateRangePickerLastCountChanged{count}); }

void DateRangePickerViewModel::setLastUnit(int unit) {
    if (unit < 0 || unit >= static_cast<int>(kLastUnits.size())) return;
    send(DateRangePickerLastUnitChanged{kLastUnits[static_cast<std::size_t>(unit)]});
}

void DateRangePickerViewModel::setIncludeToday(bool value) { send(DateRangePickerIncludeTodayToggled{value}); }

void DateRangePickerViewModel::selectPeriodToDate(int option) {
    if (option < 0 || option >= static_cast<int>(kPeriodToDateOptions.size())) return;
    send(DateRangePickerPeriodToDateSelected{kPeriodToDateOptions[static_cast<std::size_t>(option)]});
}

void DateRangePickerViewModel::selectQuarter(int index) {
    const std::vector<QuarterPeriod> quarters = _model.quarters();
    if (index < 0 || index >= static_cast<int>(quarters.size())) return;
    send(DateRangePickerQuarterSelected{quarters[static_cast<std::size_t>(index)]});
}

void DateRangePickerViewModel::selectDay(const QString& date) {
    const QDate d = parseIsoDate(date);
    if (!d.isValid()) return;
    send(DateRangePickerDaySelected{d});
}

void DateRangePickerViewModel::stepMonth(int delta) { send(DateRangePickerMonthStepped{delta}); }

}  // namespace brelo
