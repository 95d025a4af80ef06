import QtQuick
import Brelo.Ui

// The frame of the production centres settings: a faint 1-wide outline with corners of 12,
// the content clipped to them.
Rectangle {
    id: root
    default property alias content: body.data
    implicitHeight: body.childrenRect.height
    radius: 12
    color: "transparent"
    clip: true
    Item { id: body; anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.12)
    }
}
