import QtQuick

// The root screen of the till.
Rectangle {
    id: root
    objectName: "appRoot"
    color: "#f5f5f7"

    Text {
        objectName: "appTitle"
        anchors.centerIn: parent
        text: "Brelo POS"
        color: "#1c1b1f"
        font.pixelSize: 32
        font.weight: Font.DemiBold
    }
}
