import QtQuick
import Brelo.App

// One month of the range calendar: its title with the arrows given, the weekday initials and
// six weeks of seven days.
Column {
    id: view
    property string month: ""
    property string rangeStart: ""
    property string rangeEnd: ""
    property string firstDate: ""
    property string lastDate: ""
    property string today: ""
    property bool hasPrevious: false
    property bool hasNext: false
    signal daySelected(string date)
    signal previous()
    signal next()

    readonly property var cells: RangeCalendarGrid.cells(month, rangeStart, rangeEnd, firstDate, lastDate, today)

    CalendarMonthTitle {
        width: view.width
        title: RangeCalendarGrid.monthTitle(view.month)
        hasPrevious: view.hasPrevious
        hasNext: view.hasNext
        onPrevious: view.previous()
        onNext: view.next()
    }
    Item { width: 1; height: 4 }
    CalendarWeekdayHeader { width: view.width }
    Item { width: 1; height: 4 }
    Grid {
        objectName: "calendarGrid"
        columns: 7
        width: view.width
        Repeater {
            model: view.cells
            delegate: Loader {
                required property var modelData
                width: view.width / 7
                height: 40
                sourceComponent: modelData.empty ? blank : dayCell
                Component {
                    id: blank
                    Item { objectName: "calendarBlank" }
                }
                Component {
                    id: dayCell
                    CalendarDayCell {
                        objectName: "calendarDay_" + modelData.date
                        date: modelData.date
                        day: modelData.day
                        inRange: modelData.inRange
                        isStart: modelData.isStart
                        isEnd: modelData.isEnd
                        isToday: modelData.isToday
                        isDisabled: modelData.isDisabled
                        onTapped: date => view.daySelected(date)
                    }
                }
            }
        }
    }
}
