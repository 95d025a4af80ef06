import QtQuick
import Brelo.Ui

// The queue card of the sync status table: a "Queue" header, a rule, then the content.
Rectangle {
    id: root
    default property alias content: body.data
    implicitHeight: header.height + 1 + body.childrenRect.height
    radius: 12
    clip: true
    color: Theme.dark ? Theme.colors.surfaceContainer : Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.cardOutline
    Column {
        width: root.width
        Item {
            id: header
            width: parent.width
            height: headerRow.implicitHeight + 32
            Row {
                id: headerRow
                x: 16; y: 16
                spacing: 12
                Icon { code: 0xE627; size: 20; color: Theme.colors.primary }
                Text {
                    objectName: "queueTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Queue"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.colors.primary
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.colors.outlineVariant }
        Item { id: body; width: parent.width; height: childrenRect.height }
    }
}
