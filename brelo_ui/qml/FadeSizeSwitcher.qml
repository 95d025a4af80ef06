import QtQuick
import Brelo.Ui

// Swaps `sourceComponent` for another with a fade and a size change along `axis`
// (Qt.Horizontal or Qt.Vertical), optionally scaling from `scaleFrom`; none shrinks away.
Item {
    id: root
    property Component sourceComponent: null
    property int axis: Qt.Vertical
    property int duration: 180
    property real scaleFrom: 1
    readonly property int _ms: Theme.motionDuration(duration)
    property Item _current: null

    clip: true
    implicitWidth: _current ? _current.implicitWidth * (axis === Qt.Horizontal ? _current.progress : 1) : 0
    implicitHeight: _current ? _current.implicitHeight * (axis === Qt.Vertical ? _current.progress : 1) : 0

    Component {
        id: slot
        Item {
            id: s
            property real progress: 0
            property Component component: null
            property bool leaving: false
            implicitWidth: loader.implicitWidth
            implicitHeight: loader.implicitHeight
            width: implicitWidth
            height: implicitHeight
            anchors.centerIn: parent
            opacity: progress
            scale: root.scaleFrom < 1 ? root.scaleFrom + (1 - root.scaleFrom) * progress : 1
            Loader { id: loader; sourceComponent: s.component }
            NumberAnimation on progress {
                id: anim
                running: false
                duration: root._ms
                easing.type: s.leaving ? Easing.InCubic : (root.scaleFrom < 1 ? Easing.OutBack : Easing.OutCubic)
                onFinished: if (s.leaving) s.destroy()
            }
            function enter() {
                if (root._ms === 0) { progress = 1; return }
                anim.from = 0; anim.to = 1; anim.restart()
            }
            function leave() {
                leaving = true
                if (root._ms === 0) { destroy(); return }
                anim.from = progress; anim.to = 0; anim.restart()
            }
        }
    }

    function _switch() {
        if (_current) _current.leave()
        _current = sourceComponent ? slot.createObject(root, { component: sourceComponent }) : null
        if (_current) _current.enter()
    }
    onSourceComponentChanged: _switch()
    Component.onCompleted: _switch()
}
