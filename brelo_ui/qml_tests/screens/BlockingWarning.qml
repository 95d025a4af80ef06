import QtQuick
import Brelo.Ui

// The warning over a service screen.
Rectangle {
    id: scene
    color: Theme.applicationBackground
    Column {
        x: 24; y: 24
        spacing: 12
        Repeater {
            model: ["Table 4 · 2 guests", "Table 7 · 5 guests", "Bar · 1 guest"]
            Rectangle {
                width: 360; height: 64; radius: 12
                color: Theme.colors.surfaceContainerLow
                Text {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: Theme.colors.onSurface
                }
            }
        }
    }
    Component.onCompleted: Sheets.showBlockingWarning(scene)
}
