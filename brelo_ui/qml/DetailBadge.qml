import QtQuick
import Brelo.Ui

// A small pill with an optional symbol and a short text.
Rectangle {
    id: root
    property color fillColor: Theme.colors.secondaryContainer
    property color contentColor: Theme.colors.onSecondaryContainer
    property string text: ""
    property int icon: 0

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: fillColor

    Row {
        id: row
        x: 8
        y: 4
        spacing: 4
        Icon {
            visible: root.icon !== 0
            code: root.icon
            size: 12
            color: root.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "badgeText"
            text: root.text
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: root.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
