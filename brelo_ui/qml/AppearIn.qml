import QtQuick
import Brelo.Ui

// Fades its content in while sliding it from `offset` (in units of its own size) into
// place, once, when first shown.
Item {
    id: root
    property point offset: Qt.point(0, 0.1)
    property int duration: 240
    property real progress: 0
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: root.width
        height: root.height
        opacity: root.progress
        x: root.offset.x * root.width * (1 - root.progress)
        y: root.offset.y * root.height * (1 - root.progress)
    }
    NumberAnimation on progress {
        id: appear
        from: 0; to: 1
        duration: Theme.motionDuration(root.duration)
        easing.type: Easing.OutCubic
    }
    Component.onCompleted: if (Theme.motionDuration(root.duration) === 0) { appear.stop(); root.progress = 1 }
}
