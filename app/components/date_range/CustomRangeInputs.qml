import QtQuick
import Brelo.Ui

// The custom range's two days as read-only boxes (yyyy-MM-dd, or the hint "YYYY-MM-DD");
// the days themselves are picked on the calendar.
Row {
    id: inputs
    property string rangeStart: ""
    property string rangeEnd: ""
    spacing: 4

    component DateBox: Rectangle {
        property string value: ""
        width: (inputs.width - 26) / 2
        height: 40
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outline
        Text {
            objectName: "dateBoxText"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: parent.value !== "" ? parent.value : "YYYY-MM-DD"
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            color: parent.value !== "" ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
        }
    }

    DateBox { objectName: "rangeStartBox"; value: inputs.rangeStart }
    Icon {
        anchors.verticalCenter: parent.verticalCenter
        code: 0xE5C8
        size: 18
        color: Theme.colors.onSurfaceVariant
    }
    DateBox { objectName: "rangeEndBox"; value: inputs.rangeEnd }
}
