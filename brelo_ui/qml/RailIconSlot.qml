import QtQuick
import Brelo.Ui

// The 44 by 44 icon cell of the navigation rail, the notification bell and the device-status
// island. Any change of the symbol, its fill or its colour cross-fades the old symbol out and
// the new one in; a change of `statusColor` scales the new status dot in and the old one out.
// `filled` asks for the symbol's filled variant (the bundled symbol font draws the outlined
// one only).
Item {
    id: slot
    property int icon: 0
    // A colour, or null for the on-surface-variant colour.
    property var color: null
    property bool filled: false
    // A colour, or null for no dot.
    property var statusColor: null

    // How often the symbol and the dot played their transition.
    readonly property int symbolSwitches: symbolSwitcher.switches
    readonly property int statusSwitches: statusSwitcher.switches

    readonly property color _symbolColor: color !== null && color !== undefined ? Qt.lighter(color, 1.0) : Theme.colors.onSurfaceVariant
    readonly property int _duration: Theme.motionDuration(180)

    implicitWidth: 44
    implicitHeight: 44

    // Holds the shown and the leaving value of an identity, and plays the transition on
    // every change of it.
    component FreshKeySwitcher: QtObject {
        id: sw
        property var identity
        property var current
        property var previous
        property int switches: 0
        property real progress: 1
        property int duration: 0
        property bool _started: false
        readonly property NumberAnimation _anim: NumberAnimation {
            target: sw
            property: "progress"
            from: 0
            to: 1
            duration: sw.duration
        }
        Component.onCompleted: { current = identity; _started = true }
        function _same(a, b) { return JSON.stringify(a) === JSON.stringify(b) }
        onIdentityChanged: {
            if (!_started) { current = identity; _started = true; return }
            if (_same(identity, current)) return
            previous = current
            current = identity
            ++switches
            _anim.stop()
            if (duration > 0) { progress = 0; _anim.start() } else progress = 1
        }
    }

    FreshKeySwitcher {
        id: symbolSwitcher
        duration: slot._duration
        identity: ({ icon: slot.icon, filled: slot.filled, color: String(slot._symbolColor) })
    }
    FreshKeySwitcher {
        id: statusSwitcher
        duration: slot._duration
        identity: slot.statusColor !== null && slot.statusColor !== undefined ? String(Qt.lighter(slot.statusColor, 1.0)) : ""
    }

    Icon {
        objectName: "railSymbolLeaving"
        anchors.centerIn: parent
        visible: opacity > 0 && symbolSwitcher.previous !== undefined
        size: 24
        code: symbolSwitcher.previous ? symbolSwitcher.previous.icon : 0
        color: symbolSwitcher.previous ? symbolSwitcher.previous.color : "transparent"
        opacity: 1 - symbolSwitcher.progress
    }
    Icon {
        objectName: "railSymbol"
        anchors.centerIn: parent
        size: 24
        code: symbolSwitcher.current ? symbolSwitcher.current.icon : slot.icon
        color: symbolSwitcher.current ? symbolSwitcher.current.color : slot._symbolColor
        opacity: _easeOutCubic(symbolSwitcher.progress)
        function _easeOutCubic(t) { return 1 - Math.pow(1 - t, 3) }
    }

    Rectangle {
        objectName: "railStatusLeaving"
        x: parent.width - 8 - width
        y: 8
        width: 8
        height: 8
        radius: 4
        visible: statusSwitcher.previous !== undefined && statusSwitcher.previous !== "" && scale > 0
        color: statusSwitcher.previous ? statusSwitcher.previous : "transparent"
        scale: 1 - statusSwitcher.progress
    }
    Rectangle {
        objectName: "railStatusDot"
        x: parent.width - 8 - width
        y: 8
        width: 8
        height: 8
        radius: 4
        visible: statusSwitcher.current !== undefined && statusSwitcher.current !== ""
        color: statusSwitcher.current ? statusSwitcher.current : "transparent"
        scale: _easeOutBack(statusSwitcher.progress)
        function _easeOutBack(t) {
            const c1 = 1.70158, c3 = c1 + 1
            return 1 + c3 * Math.pow(t - 1, 3) + c1 * Math.pow(t - 1, 2)
        }
    }
}
