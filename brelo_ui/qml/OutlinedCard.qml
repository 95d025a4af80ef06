import QtQuick
import Brelo.Ui

// A card with a 1-wide outline drawn over its content.
Item {
    id: root
    property color color: "transparent"
    property color borderColor: Theme.colors.outlineVariant
    property real margin: 0
    property bool clipContent: false
    default property alias content: body.data
    implicitWidth: body.childrenRect.width + 2 * margin
    implicitHeight: body.childrenRect.height + 2 * margin

    Rectangle {
        id: fill
        anchors.fill: parent
        anchors.margins: root.margin
        radius: 12
        color: root.color
        clip: root.clipContent
        Item { id: body; anchors.fill: parent }
    }
    Rectangle {
        objectName: "cardOutline"
        anchors.fill: fill
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: root.borderColor
    }
}
