import QtQuick
import Brelo.Ui

// A hint above a dual pane: a touch icon and the text on a tinted rounded box.
Rectangle {
    id: root
    property string text: ""
    radius: 8
    color: Theme.colors.surfaceContainerHigh
    implicitHeight: Math.max(18, label.implicitHeight) + 24
    Icon {
        id: icon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        code: 0xE913  // touch_app
        size: 18
        color: Theme.colors.onSurfaceVariant
    }
    Text {
        id: label
        objectName: "dualPaneInstructionText"
        x: icon.x + icon.width + 8
        width: root.width - x - 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }
}
