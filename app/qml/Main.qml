import QtQuick
import Brelo.Ui

// The root screen of the till.
Rectangle {
    id: root
    objectName: "appRoot"
    color: "#f5f5f7"

    Text {
        objectName: "appTitle"
        anchors.centerIn: parent
        text: "Brelo POS"
        color: Theme.colors.onSurface
        font.family: Theme.fontFamily
        font.pixelSize: 32
        font.weight: Font.DemiBold
    }
}
