import QtQuick
import Brelo.App

// The category's controls (last-N controls, or the custom range's boxes) above the calendar
// of one or two months. The next arrow is offered only before the current month.
Column {
    id: pane
    required property DateRangePickerViewModel viewModel
    property bool twoMonths: false

    readonly property int category: viewModel.category
    readonly property bool hasControls: category === 2 || category === 5

    Loader {
        objectName: "paneControls"
        width: pane.width
        active: pane.hasControls
        visible: active
        sourceComponent: pane.category === 2 ? lastControls : customInputs
    }
    Item { width: 1; height: pane.hasControls ? 16 : 0 }
    RangeCalendar {
        objectName: "rangeCalendar"
        width: pane.width
        months: { pane.viewModel.displayedMonth; return pane.viewModel.calendarMonths(pane.twoMonths) }
        rangeStart: pane.viewModel.rangeStart
        rangeEnd: pane.viewModel.rangeEnd
        firstDate: pane.viewModel.firstDate
        lastDate: pane.viewModel.lastDate
        today: pane.viewModel.today
        hasPrevious: true
        hasNext: pane.viewModel.canGoNext
        onDaySelected: date => pane.viewModel.selectDay(date)
        onPrevious: pane.viewModel.stepMonth(-1)
        onNext: pane.viewModel.stepMonth(1)
    }

    Component {
        id: lastControls
        LastPeriodControls {
            count: pane.viewModel.lastCount
            unit: pane.viewModel.lastUnit
            includeToday: pane.viewModel.includeToday
            unitLabels: pane.viewModel.lastUnitLabels
            onCountEdited: n => pane.viewModel.setLastCount(n)
            onUnitEdited: u => pane.viewModel.setLastUnit(u)
            onIncludeTodayEdited: v => pane.viewModel.setIncludeToday(v)
        }
    }
    Component {
        id: customInputs
        CustomRangeInputs {
            rangeStart: pane.viewModel.rangeStart
            rangeEnd: pane.viewModel.rangeEnd
        }
    }
}
