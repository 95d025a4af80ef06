import QtQuick
import Brelo.Ui

// Three dots leading in turn over a repeating 700 ms cycle.
Row {
    id: root
    property real t: 0
    readonly property int activeDot: ((Math.floor(t * 3) % 3) + 3) % 3
    Repeater {
        model: 3
        Item {
            width: 13
            height: 8
            DotWidget {
                anchors.centerIn: parent
                scale: index === root.activeDot ? 1.5 : 1
                opacity: index === root.activeDot ? 1 : 0.5
            }
        }
    }
    NumberAnimation on t {
        from: 0; to: 1; duration: 700; loops: Animation.Infinite
        running: root.visible
    }
}
