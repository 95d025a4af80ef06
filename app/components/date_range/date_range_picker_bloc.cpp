#include "app/components/date_range/date_range_picker_bloc.h"

#include <algorithm>

namespace brelo {

namespace {

// The model showing a preset: its range and name, the month of its end, a fresh tap cycle.
DateRangePickerState preset(DateRangePickerModel model, const DateRange& range, std::string label) {
    model.range = range;
    model.presetLabel = std::move(label);
    model.displayedMonth = CalendarUtils::firstOfMonth(range.end);
    model.selectingStart = true;
    return {std::move(model)};
}

DateRangePickerState recomputeLast(const DateRangePickerModel& model) {
    return preset(model, DateRangePickerResolver::last(model.lastCount, model.includeToday, model.now, model.lastUnit),
                  DateRangePickerResolver::lastLabel(model.lastCount, model.lastUnit));
}

}  // namespace

DateRangePickerModel DateRangePickerModel::initial(const std::optional<DateRange>& range, const QDateTime& now) {
    DateRangePickerModel model;
    model.now = now;
    model.range = range;
    model.displayedMonth = CalendarUtils::firstOfMonth(range ? range->end : now.date());
    return model;
}

std::string DateRangePickerModel::label() const {
    if (!range) return {};
    return presetLabel ? *presetLabel : DateRangeLabel::format(*range);
}

std::optional<DateRangeSelectionResult> DateRangePickerModel::result() const {
    if (!range) return std::nullopt;
    return DateRangeSelectionResult{*range, label()};
}

std::vector<QDate> DateRangePickerModel::calendarMonths(bool twoMonths) const {
    if (twoMonths) return {CalendarUtils::addMonths(displayedMonth, -1), displayedMonth};
    return {displayedMonth};
}

DateRangePickerBloc::DateRangePickerBloc(const std::optional<DateRange>& range, const QDateTime& now)
    : Bloc(DateRangePickerState{DateRangePickerModel::initial(range, now)}) {
    on<DateRangePickerCategorySelected>([this](const auto& e, Emitter& emit) { return _onCategorySelected(e, emit); },
                                        RunMode::Sequential);
    on<DateRangePickerLastCountChanged>([this](const auto& e, Emitter& emit) { return _onLastCountChanged(e, emit); },
                                        RunMode::Sequential);
    on<DateRangePickerLastUnitChanged>([this](const auto& e, Emitter& emit) { return _onLastUnitChanged(e, emit); },
                                       RunMode::Sequential);
    on<DateRangePickerIncludeTodayToggled>(
        [this](const auto& e, Emitter& emit) { return _onIncludeTodayToggled(e, emit); }, RunMode::Sequential);
    on<DateRangePickerPeriodToDateSelected>(
        [this](const auto& e, Emitter& emit) { return _onPeriodToDateSelected(e, emit); }, RunMode::Sequential);
    on<DateRangePickerQuarterSelected>([this](const auto& e, Emitter& emit) { return _onQuarterSelected(e, emit); },
                                       RunMode::Sequential);
    on<DateRangePickerDaySelected>([this](const auto& e, Emitter& emit) { return _onDaySelected(e, emit); },
                                   RunMode::Sequential);
    on<DateRangePickerMonthStepped>([this](const auto& e, Emitter& emit) { return _onMonthStepped(e, emit); },
                                    RunMode::Sequential);
}

QCoro::Task<void> DateRangePickerBloc::_onCategorySelected(const DateRangePickerCategorySelected& e, Emitter& emit) {
    DateRangePickerModel model = state().model;
    model.category = e.category;
    switch (e.category) {
    case DateRangePickerCategory::today:
        emit(preset(model, DateRangePickerResolver::today(model.now), "Today"));
        break;
    case DateRangePickerCategory::yesterday:
        emit(preset(model, DateRangePickerResolver::yesterday(model.now), "Yesterday"));
        break;
    case DateRangePickerCategory::last: emit(recomputeLast(model)); break;
    case DateRangePickerCategory::periodToDate:
    case DateRangePickerCategory::quarters: emit({model}); break;
    case DateRangePickerCategory::customRange:
        model.presetLabel.reset();
        emit({model});
        break;
    }
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onLastCountChanged(const DateRangePickerLastCountChanged& e, Emitter& emit) {
    DateRangePickerModel model = state().model;
    model.lastCount = std::max(1, e.count);
    emit(recomputeLast(model));
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onLastUnitChanged(const DateRangePickerLastUnitChanged& e, Emitter& emit) {
    DateRangePickerModel model = state().model;
    model.lastUnit = e.unit;
    emit(recomputeLast(model));
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onIncludeTodayToggled(const DateRangePickerIncludeTodayToggled& e,
                                                              Emitter& emit) {
    DateRangePickerModel model = state().model;
    model.includeToday = e.value;
    emit(recomputeLast(model));
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onPeriodToDateSelected(const DateRangePickerPeriodToDateSelected& e,
                                                               Emitter& emit) {
    const DateRangePickerModel& model = state().model;
    emit(preset(model, DateRangePickerResolver::periodToDate(e.option, model.now), periodToDateLabel(e.option)));
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onQuarterSelected(const DateRangePickerQuarterSelected& e, Emitter& emit) {
    emit(preset(state().model, e.quarter.range(), e.quarter.label()));
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onDaySelected(const DateRangePickerDaySelected& e, Emitter& emit) {
    DateRangePickerModel model = state().model;
    if (!model.selectingStart && model.range) {
        const QDate anchor = model.range->start;
        model.range = DateRange{std::min(anchor, e.date), std::max(anchor, e.date)};
        model.selectingStart = true;
    } else {
        model.range = DateRange{e.date, e.date};
        model.selectingStart = false;
    }
    model.category = DateRangePickerCategory::customRange;
    model.presetLabel.reset();
    emit({model});
    co_return;
}

QCoro::Task<void> DateRangePickerBloc::_onMonthStepped(const DateRangePickerMonthStepped& e, Emitter& emit) {
    DateRangePickerModel model = state().model;
    if (e.delta > 0 && !model.canGoNext()) co_return;
    model.displayedMonth = CalendarUtils::addMonths(model.displayedMonth, e.delta);
    emit({model});
}

}  // namespace brelo
