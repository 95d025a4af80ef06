import QtQuick
import Brelo.Ui

// Swaps `sourceComponent` for another: the old child fades and shrinks away along `axis`
// (Qt.Horizontal or Qt.Vertical) while the new one fades and grows in, both stacked at
// `alignment` (Qt alignment flags), the new one on top. With `scaleFrom` below 1 each child
// also scales between `scaleFrom` and 1 about `alignment`. No component is an empty child of
// no size, so showing and hiding animate too. The switcher is as large as the largest child
// in flight, so a leaving child shrinks away instead of being cut off.
Item {
    id: root
    property Component sourceComponent: null
    property int axis: Qt.Vertical
    property int alignment: Qt.AlignCenter
    property int duration: 180
    property real scaleFrom: 1
    readonly property int _ms: Theme.motionDuration(duration)
    property Item _current: null
    // Where children sit in each direction: 0 at the start, 0.5 centred, 1 at the end.
    readonly property real _alignX: (alignment & Qt.AlignLeft) ? 0 : (alignment & Qt.AlignRight) ? 1 : 0.5
    readonly property real _alignY: (alignment & Qt.AlignTop) ? 0 : (alignment & Qt.AlignBottom) ? 1 : 0.5

    // Measured by the children themselves whenever one of them changes size, joins or
    // leaves: a binding over `children` does not reliably see a child's later size changes.
    implicitWidth: 0
    implicitHeight: 0
    function _measure() {
        let w = 0, h = 0
        for (let i = 0; i < children.length; ++i) {
            w = Math.max(w, children[i].width)
            h = Math.max(h, children[i].height)
        }
        implicitWidth = w
        implicitHeight = h
    }

    function _easeOutCubic(x) { return 1 - Math.pow(1 - x, 3) }
    function _easeInCubic(x) { return x * x * x }
    function _easeOutBack(x) {
        const s = 1.70158
        return 1 + (s + 1) * Math.pow(x - 1, 3) + s * Math.pow(x - 1, 2)
    }

    Component {
        id: slot
        Item {
            id: s
            objectName: "switcherChild"
            property Component component: null
            property bool leaving: false
            // The switcher's animation for this child: 1 shown, 0 gone, linear in time.
            property real progress: 0
            // The scale's curve while leaving, once the child had fully come in; a child
            // leaving half-way in keeps the curve it came in with, so it never jumps.
            property bool scaleOut: false
            // Fade and size: ease-out cubic, retraced when running backwards.
            readonly property real sizeFactor: root._easeOutCubic(progress)
            readonly property real scaleValue: root.scaleFrom < 1
                ? root.scaleFrom + (1 - root.scaleFrom) * (scaleOut ? root._easeInCubic(progress) : root._easeOutBack(progress))
                : 1
            width: root.axis === Qt.Horizontal ? loader.implicitWidth * sizeFactor : loader.implicitWidth
            height: root.axis === Qt.Vertical ? loader.implicitHeight * sizeFactor : loader.implicitHeight
            x: (root.width - width) * root._alignX
            y: (root.height - height) * root._alignY
            clip: true
            opacity: sizeFactor
            onWidthChanged: root._measure()
            onHeightChanged: root._measure()
            transform: Scale {
                origin.x: s.width * root._alignX
                origin.y: s.height * root._alignY
                xScale: s.scaleValue
                yScale: s.scaleValue
            }
            Loader {
                id: loader
                sourceComponent: s.component
                x: root.axis === Qt.Horizontal ? (s.width - width) * root._alignX : 0
                y: root.axis === Qt.Vertical ? (s.height - height) * root._alignY : 0
            }
            NumberAnimation {
                id: anim
                target: s
                property: "progress"
                easing.type: Easing.Linear
                onFinished: if (s.leaving) s.drop()
            }
            // Out of the stack at once (so it no longer counts for the size), then deleted.
            function drop() {
                progress = 0
                parent = null
                root._measure()
                destroy()
            }
            function enter() {
                if (root._ms === 0) { progress = 1; return }
                anim.from = 0; anim.to = 1; anim.duration = root._ms; anim.restart()
            }
            function leave() {
                leaving = true
                scaleOut = !anim.running
                anim.stop()
                if (root._ms === 0 || progress === 0) { drop(); return }
                anim.from = progress; anim.to = 0; anim.duration = Math.round(root._ms * progress); anim.restart()
            }
        }
    }

    function _switch() {
        if (_current) _current.leave()
        _current = sourceComponent ? slot.createObject(root, { component: sourceComponent }) : null
        if (_current) _current.enter()
        _measure()
    }
    onSourceComponentChanged: _switch()
    Component.onCompleted: _switch()
}
