import QtQuick
import Brelo.Ui

// One day of the range calendar, 40 high: the band behind range days, a filled circle on the
// range's first and last day, today in bold, disabled days dimmed and deaf to taps.
Item {
    id: cell
    property string date: ""
    property int day: 0
    property bool inRange: false
    property bool isStart: false
    property bool isEnd: false
    property bool isToday: false
    property bool isDisabled: false
    signal tapped(string date)

    readonly property bool isEndPoint: isStart || isEnd
    readonly property bool isSingleDay: isStart && isEnd
    implicitHeight: 40

    CalendarDayBand {
        anchors.fill: parent
        visible: !cell.isDisabled && !cell.isSingleDay
        isStart: cell.isStart
        isEnd: cell.isEnd
        inRange: cell.inRange
        // The primary colour at 30 % over the sheet's surface, made opaque so that the strips
        // of neighbouring days can overlap without a darker seam.
        color: Qt.tint(Theme.colors.surface, Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.3))
    }
    Rectangle {
        objectName: "calendarEndPoint"
        visible: cell.isEndPoint
        width: 34
        height: 34
        radius: 17
        anchors.centerIn: parent
        color: Theme.colors.primary
    }
    Text {
        objectName: "calendarDayNumber"
        anchors.centerIn: parent
        text: cell.day
        font.family: Theme.fontFamily
        font.pixelSize: 14 * Theme.textScale
        font.weight: cell.isEndPoint ? Font.DemiBold : cell.isToday ? Font.Bold : Font.Normal
        color: cell.isEndPoint ? Theme.colors.onPrimary
             : cell.isDisabled ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.38)
             : Theme.colors.onSurface
    }
    TapHandler {
        enabled: !cell.isDisabled
        onTapped: cell.tapped(cell.date)
    }
    HoverHandler {
        enabled: !cell.isDisabled
        cursorShape: Qt.PointingHandCursor
    }
}
