import QtQuick
import Brelo.Ui

// The weekday initials over the month grid; weeks start on Sunday.
Row {
    id: header
    readonly property var labels: ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"]
    Repeater {
        model: header.labels
        delegate: Text {
            required property string modelData
            width: header.width / 7
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            font.family: Theme.fontFamily
            font.pixelSize: 12 * Theme.textScale
            font.weight: Font.Medium
            color: Theme.textSecondary
        }
    }
}
