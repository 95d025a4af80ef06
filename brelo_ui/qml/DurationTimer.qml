import QtQuick
import Brelo.Ui

// The time elapsed since `start`, refreshed every second.
Text {
    id: root
    property date start: new Date()
    // Where the current time comes from (tests pass their own).
    property var now: function() { return new Date() }
    property int ticks: 0

    font.family: Theme.fontFamily
    color: Theme.colors.onSurface
    text: { ticks; return Theme.elapsedLabel(start, now()) }

    Timer {
        objectName: "durationTick"
        interval: 1000
        repeat: true
        running: true
        onTriggered: root.ticks++
    }
}
