import QtQuick
import Brelo.Ui

// A grid tile drawn as a small stack of cards (a group of tiles): two darker cards show as
// 4-high bands under the front card, which holds the content.
Item {
    id: root
    property color tileColor: Theme.colors.primaryContainer
    property real darkenStep: 0.05
    default property alias content: front.data
    signal tapped()

    implicitWidth: 160
    implicitHeight: 100

    Rectangle {
        objectName: "backCard"
        width: root.width; height: 100
        y: root.height - height
        radius: 12
        color: Theme.darken(root.tileColor, 2 * root.darkenStep)
    }
    Rectangle {
        objectName: "middleCard"
        width: root.width; height: 100
        y: root.height - height - 4
        radius: 12
        color: Theme.darken(root.tileColor, root.darkenStep)
    }
    Rectangle {
        id: front
        objectName: "frontCard"
        width: root.width
        height: root.height - 8
        radius: 12
        color: root.tileColor
        clip: true
    }
    Rectangle {
        objectName: "tileRipple"
        anchors.fill: parent
        radius: 8
        color: Theme.colors.onSurface
        opacity: tap.pressed ? 0.1 : 0
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    TapHandler { id: tap; onTapped: root.tapped() }
}
