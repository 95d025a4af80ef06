import QtQuick
import Brelo.Ui

// The grip between two panes: widens while hovered or dragged; reports horizontal drags.
Item {
    id: root
    property real thickness: 4
    property real hitWidth: 4
    property bool hovered: hover.hovered
    property bool dragging: false
    readonly property bool active: hovered || dragging
    signal dragUpdate(real dx)
    signal dragEnd()

    implicitWidth: hitWidth

    Rectangle {
        id: grip
        objectName: "dragGrip"
        anchors.centerIn: parent
        width: root.active ? 8 : 4
        height: root.active ? 60 : 50
        radius: 16
        color: Theme.colors.onSurfaceVariant
        Behavior on width { NumberAnimation { duration: Theme.motionDuration(200) } }
        Behavior on height { NumberAnimation { duration: Theme.motionDuration(200) } }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.SplitHCursor
    }
    DragHandler {
        id: drag
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        dragThreshold: 0
        property real _lastX: 0
        onActiveChanged: {
            if (active) {
                _lastX = translation.x
                root.dragging = true
            } else {
                root.dragging = false
                root.dragEnd()
            }
        }
        onTranslationChanged: {
            if (!active) return
            const dx = translation.x - _lastX
            _lastX = translation.x
            if (dx !== 0) root.dragUpdate(dx)
        }
    }
}
