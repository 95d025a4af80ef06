import QtQuick
import Brelo.Ui

// Lets an ordinary vertical mouse wheel move a horizontal strip. The strip is the wrapper's
// content; `flickable` names the one that scrolls (the given one, else the first Flickable
// among the children). Wheel events with a horizontal part (trackpads, tilted wheels) are
// left to the strip; a vertical step clamps to the strip's range.
Item {
    id: wrapper
    property Flickable flickable: null
    default property alias content: holder.data
    readonly property Flickable target: flickable ? flickable : _firstFlickable()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function _firstFlickable() {
        for (let i = 0; i < holder.children.length; ++i)
            if (holder.children[i] instanceof Flickable) return holder.children[i]
        return null
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    MouseArea {
        objectName: "wheelCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const f = wrapper.target
            if (!f) { wheel.accepted = false; return }
            const start = f.originX
            const end = f.originX + Math.max(0, f.contentWidth - f.width)
            const next = WheelScrolling.wheelTarget(f.contentX, start, end, wheel.angleDelta.x, wheel.angleDelta.y,
                                                    wheel.pixelDelta.x, wheel.pixelDelta.y)
            if (next === undefined) {
                wheel.accepted = wheel.angleDelta.x === 0 && wheel.pixelDelta.x === 0
                return
            }
            f.cancelFlick()
            f.contentX = next
            wheel.accepted = true
        }
    }
}
