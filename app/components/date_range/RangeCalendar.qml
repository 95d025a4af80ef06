import QtQuick

// The month calendar of the date-range picker: one month with both arrows, or two months side
// by side (16 apart) with the previous arrow on the left one and the next arrow on the right
// one. It holds no state: every tap and arrow goes back to the caller.
Item {
    id: calendar
    // "yyyy-MM-dd" first days of the months shown (one or two).
    property var months: []
    property string rangeStart: ""
    property string rangeEnd: ""
    property string firstDate: ""
    property string lastDate: ""
    property string today: ""
    property bool hasPrevious: true
    property bool hasNext: true
    signal daySelected(string date)
    signal previous()
    signal next()

    readonly property bool twoMonths: months.length > 1
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: 16
        Repeater {
            model: calendar.months
            delegate: CalendarMonthView {
                required property string modelData
                required property int index
                objectName: "calendarMonth" + index
                width: calendar.twoMonths ? (calendar.width - 16) / 2 : calendar.width
                month: modelData
                rangeStart: calendar.rangeStart
                rangeEnd: calendar.rangeEnd
                firstDate: calendar.firstDate
                lastDate: calendar.lastDate
                today: calendar.today
                hasPrevious: calendar.hasPrevious && index === 0
                hasNext: calendar.hasNext && index === calendar.months.length - 1
                onDaySelected: date => calendar.daySelected(date)
                onPrevious: calendar.previous()
                onNext: calendar.next()
            }
        }
    }
}
