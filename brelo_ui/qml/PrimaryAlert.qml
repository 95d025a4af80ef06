import QtQuick
import Brelo.Ui

// An inline message box in a tone's container colours. alertTone: info, danger, warning,
// success.
Rectangle {
    id: root
    property string message: ""
    property string alertTone: "info"
    property real padding: 8
    readonly property var family: Theme.family(alertTone === "danger" ? "error" : alertTone)

    implicitWidth: label.implicitWidth + 2 * padding
    implicitHeight: label.implicitHeight + 2 * padding
    radius: 6
    color: family.toneContainer

    Text {
        id: label
        objectName: "alertText"
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        text: root.message
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        color: root.family.onToneContainer
    }
}
