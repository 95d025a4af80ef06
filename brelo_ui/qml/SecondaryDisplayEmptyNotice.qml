import QtQuick
import Brelo.Ui

// The secondary display page when no monitor is reported; `dark` picks the theme it is
// drawn in (the active one unless given).
Rectangle {
    id: root
    property bool dark: Theme.dark
    implicitHeight: message.implicitHeight + 32
    radius: 8
    color: Theme.schemeColor("surfaceContainerHighest", dark)
    Text {
        id: message
        objectName: "noticeMessage"
        x: 16; y: 16
        width: root.width - 32
        wrapMode: Text.Wrap
        text: "No displays reported. Connect a second monitor and set Windows display settings to \"Extend these displays\"."
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.schemeColor("onSurfaceVariant", root.dark)
    }
}
