import QtQuick
import Brelo.Ui

// The row of dots over a PIN pad: `total` dots, the first `filledCount` filled.
Item {
    id: root
    property int filledCount: 0
    property int total: 4
    implicitWidth: row.implicitWidth
    implicitHeight: 14

    Row {
        id: row
        anchors.centerIn: parent
        Repeater {
            model: Math.max(0, root.total)
            Item {
                width: 14 + 16
                height: 14
                Rectangle {
                    objectName: "pinSphere"
                    readonly property bool filled: index < root.filledCount
                    x: 8
                    width: 14
                    height: 14
                    radius: 7
                    border.width: 2
                    border.color: Theme.colors.onSurface
                    color: filled ? Theme.colors.onSurface : "transparent"
                }
            }
        }
    }
}
