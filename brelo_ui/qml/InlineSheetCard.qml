import QtQuick
import Brelo.Ui

// Sheet content shown as a card on a full screen.
Item {
    id: root
    property real maxWidth: 480
    default property alias content: card.data
    implicitHeight: card.height + 48

    Rectangle {
        id: card
        y: 24
        width: Math.min(root.width - 80, root.maxWidth)
        height: childrenRect.height
        anchors.horizontalCenter: parent.horizontalCenter
        radius: 10
        color: Theme.colors.surface
        clip: true
    }
}
