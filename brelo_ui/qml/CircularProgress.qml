import QtQuick
import Brelo.Ui

// An indeterminate circular progress ring with round caps.
Canvas {
    id: ring
    property color color: Theme.colors.primary
    property real strokeWidth: 3
    property real angle: 0
    implicitWidth: 40
    implicitHeight: 40
    onColorChanged: requestPaint()
    onAngleChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.lineWidth = strokeWidth
        ctx.lineCap = "round"
        ctx.strokeStyle = color
        const r = Math.min(width, height) / 2 - strokeWidth / 2
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, r, angle, angle + Math.PI * 1.5)
        ctx.stroke()
    }
    NumberAnimation on angle {
        running: ring.visible
        from: 0; to: Math.PI * 2
        duration: 1000
        loops: Animation.Infinite
    }
}
