import QtQuick
import Brelo.Ui

// The docked surface of an on-screen keyboard across the bottom of its parent: an elevated
// card padded 16 left, top and right and by the drawer's bottom padding below, around the
// keyboard (its child).
Item {
    id: root
    objectName: "onScreenKeyboardOverlay"
    // The display's bottom system inset.
    property real bottomInset: 0
    readonly property real bottomPadding: OnScreenKeyboardMetrics.drawerBottomPadding(bottomInset)
    default property alias keyboard: slot.data

    anchors { left: parent ? parent.left : undefined; right: parent ? parent.right : undefined
              bottom: parent ? parent.bottom : undefined }
    height: 16 + slot.childrenRect.height + bottomPadding

    // Elevation: a soft band above the card (no shader effects).
    Repeater {
        model: 3
        Rectangle {
            x: 0
            y: -(index + 1) * 2
            width: root.width
            height: 24
            radius: 12
            color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, [0.08, 0.05, 0.03][index])
        }
    }
    Rectangle {
        id: card
        objectName: "keyboardOverlayCard"
        anchors.fill: parent
        radius: 12
        clip: true
        color: Theme.dark ? Theme.colors.surfaceContainerLowest : Theme.colors.surfaceContainerHigh
        // Square bottom corners: the card runs off the screen's edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
        Item {
            id: slot
            objectName: "keyboardOverlaySlot"
            x: 16
            y: 16
            width: parent.width - 32
            height: parent.height - 16 - root.bottomPadding
        }
    }
}
